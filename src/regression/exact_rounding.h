// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "points/number_text.h"

#include <gmpxx.h>

// Exact values of the fit, rounded once: a non-negative rational, or the
// square root of one, to the nearest double and to the 18 digits of the
// digit rule. Ties go to even in both.
namespace regression {

struct Rounded {
    double nearest = 0;               // subnormal or 0 below the double range
    bool beyondRange = false;         // above the largest double once rounded
    points::SignificantDigits digits; // 18 significant digits of the exact value
    points::SignificantDigits wide;   // wideDigits of them, for further exact-enough arithmetic
};

// Enough digits that arithmetic at 50 digits on them is as good as on the
// exact values, for every text it rounds to 18 digits.
inline constexpr int wideDigits = 45;

// `value` (>= 0) or, when `root`, its square root; `negative` gives the sign.
Rounded roundExact(const mpq_class& value, bool root, bool negative = false);

} // namespace regression
