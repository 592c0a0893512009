// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fit_result.h"

#include <gmpxx.h>

// Exact values of the fit, rounded once: a non-negative rational, or the
// square root of one, to the nearest double and to the 18 digits of the
// digit rule. Ties go to even in both.
namespace regression {

// Enough digits that arithmetic at 50 digits on them is as good as on the
// exact values, for every text it rounds to 18 digits.
inline constexpr int wideDigits = 45;

// The double nearest to v = num / den · 2^power (num >= 0, den > 0) or, when
// `root`, to the square root of v; `negative` gives the sign (0 stays +0).
// Only the double: no digits are worked out, and no fraction is reduced.
FitResult nearestDouble(const mpz_class& num, const mpz_class& den, long power, bool root,
                        bool negative = false);

// `value` (>= 0) or, when `root`, its square root, with its digits too.
FitResult roundExact(const mpq_class& value, bool root, bool negative = false);

} // namespace regression
