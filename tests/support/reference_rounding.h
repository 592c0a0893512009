// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The double nearest to a value known to thousands of bits, ties to even:
// the reference the fit's doubles are checked against.
#include <gmpxx.h>

#include <bit>
#include <cmath>
#include <cstdint>

inline double nearestTo(const mpf_class& v) {
    const double toward = v.get_d(); // truncated towards zero
    const double away = std::nextafter(toward, sgn(v) < 0 ? -INFINITY : INFINITY);
    const mpf_class middle = (mpf_class(toward, 4000) + mpf_class(away, 4000)) / 2;
    const int side = cmp(abs(v), abs(middle));
    if (side > 0 || (side == 0 && (std::bit_cast<std::uint64_t>(toward) & 1)))
        return away;
    return toward;
}

#include "points/number_text.h"

#include <string>

// The first `count` significant digits of v known to far more than them,
// rounded to nearest: the reference of the digit rule's 18 digits, which
// the tests then cut as the program's texts do. A tie would need the 20
// digits after the last to be 5 and zeros: none of the tests' values has one.
inline points::SignificantDigits referenceDigits(const mpf_class& v, int count) {
    mp_exp_t exponent = 0;
    std::string text = v.get_str(exponent, 10, count + 20);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    text.resize(count + 20, '0');
    std::string digits = text.substr(0, count);
    if (text[count] >= '5') {
        int at = count - 1;
        while (at >= 0 && digits[at] == '9')
            digits[at--] = '0';
        if (at < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[at];
        }
    }
    return {digits, static_cast<int>(exponent), negative};
}
