// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "balls.h"
#include "fit_result.h"
#include "wide_math.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <gmpxx.h>

#include <optional>

// Numbers at 50 significant digits, for the results that are not rational
// in the data (quantiles, probabilities): worked out at 50 digits, then
// rounded once like the exact ones.
namespace regression {

using Wide = boost::multiprecision::cpp_bin_float_50;

// The exact value at 50 significant digits.
Wide wide(const ExactValue& v);

// A 50-digit number as the exact rational it is (a binary fraction).
mpq_class rational(const Wide& value);

// The 18 significant digits of `value`, rounded to nearest.
points::SignificantDigits digitsOf(const Wide& value);

// P(χ²_ν ≥ chi2) for ν = `degrees` (>= 1) degrees of freedom, at 50 digits.
Wide chiSquaredTail(const ExactValue& chi2, long long degrees);

// The same tail in 113-bit floats, as a ball: the finite sums below, taken
// with the quad-precision library's e^-x and erfc. The radius bounds the
// roundings of the sum and of x, each term's share of them and an error of
// 2^-100 allowed for each of the library's two functions (they are good to
// a few units of the last of 113 bits). For chi2 >= 0 and up to 1000
// degrees, while χ²/2 <= 10000 (e^-x a normal float); none elsewhere.
std::optional<balls::Ball> quickTail(const mpq_class& chi2, long long degrees);
// The same of a 113-bit float within 2^-111 of chi2, taken as it is.
std::optional<balls::Ball> quickTail(balls::Quad chi2, long long degrees);

// p = P(χ²_ν ≥ chi2) (chi2 >= 0) rounded once, to the double and to 18
// digits: from quickTail() where its ball rounds alike throughout, else
// from the 50 digits of chiSquaredTail(). Either way `exact` holds the
// value the rounding was made from.
FitResult tailRounded(const mpq_class& chi2, long long degrees);

} // namespace regression
