// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fit_result.h"

#include <gmpxx.h>

#include <optional>

// Exact values of the fit, rounded once: a non-negative rational, or the
// square root of one, to the nearest double and to the 18 digits of the
// digit rule. Ties go to even in both.
namespace regression {

// The double nearest to v = num / den · 2^power (num >= 0, den > 0) or, when
// `root`, to the square root of v; `negative` gives the sign (0 stays +0).
// Only the double: no digits are worked out, and no fraction is reduced.
FitResult nearestDouble(const mpz_class& num, const mpz_class& den, long power, bool root,
                        bool negative = false);

// `value` (>= 0) or, when `root`, its square root, with its digits and its
// exact value too. Subnormal and smaller values get the exact value's digits
// like any other.
FitResult roundExact(const mpq_class& value, bool root, bool negative = false);

// Whether every value from low to high (0 < low <= high, each num / den ·
// 2^power, den > 0, unreduced) or, when `root`, its square root rounds as
// `rounded` does, `rounded` being roundExact's of one of them: to the same
// double and the same 18 digits. Found by comparing the ends with the
// bounds of the two cells that round so, none of them rounded; nullopt for
// a `rounded` whose cells this does not place (0, the digits of a power of
// ten, which may be written in two ways, a double beyond 2^1020 or below
// 2^-1000).
std::optional<bool> roundsAlike(const FitResult& rounded, const mpz_class& lowNum,
                                const mpz_class& lowDen, const mpz_class& highNum,
                                const mpz_class& highDen, long power, bool root);

// `count` significant digits of v, correctly rounded (ties to even).
points::SignificantDigits significantDigits(const ExactValue& v, int count);

// The exponent e of v's leading digit as the digit rule counts it:
// |v| in [10^(e-1), 10^e). v must not be 0.
int leadingExponent(const ExactValue& v);

// |v| / 10^place as an integer: rounded up, or to nearest with ties to even.
enum class Toward { Up, NearestEven };
mpz_class magnitudeAt(const ExactValue& v, long place, Toward toward);

} // namespace regression
