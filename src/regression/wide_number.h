// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fit_result.h"
#include "wide_math.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <gmpxx.h>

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

} // namespace regression
