// SPDX-License-Identifier: GPL-3.0-or-later
#include "polish_count.h"

namespace points {

// Joins a count to the noun form chosen from its last digits.
std::string polishCount(long long n, const std::string& one, const std::string& few,
                        const std::string& many) {
    const long long last = n % 10, lastTwo = n % 100;
    // 22 ends in 2 and takes `few`; 12 does too, but its last two digits rule it out.
    const bool isFew = last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14);
    return std::to_string(n) + " " + (n == 1 ? one : isFew ? few : many);
}

} // namespace points
