// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace points {

// A count with its noun in the Polish form the count takes: `one` for 1,
// `few` for 2-4 and 22-24, 32-34 ... (but not 12-14), `many` otherwise:
// "1 wiersz", "3 wiersze", "12 wierszy".
std::string polishCount(long long n, const std::string& one, const std::string& few,
                        const std::string& many);

} // namespace points
