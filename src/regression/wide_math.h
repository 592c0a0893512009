// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Boost.Math at 50 digits, included before any of its distributions.
// Boost.Math warms its 50-digit incomplete gamma, inverse error function,
// error function, log-gamma, log1p, expm1 and factorial table up in static
// constructors, which cost every start of both programs time before main
// (the window's milliseconds, each --fit a tenth of one); each function sets
// up its own constants on its first call all the same, with the same values. Every file of the fit
// that uses a distribution has these before it (through wide_number.h), so all see the one
// specialization.
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

namespace boost::math::detail {
template <class Policy> struct igamma_initializer<multiprecision::cpp_bin_float_50, Policy> {
    static void force_instantiate() {}
};
template <class Policy> struct erf_inv_initializer<multiprecision::cpp_bin_float_50, Policy> {
    static void force_instantiate() {}
};
template <class Policy> struct lgamma_initializer<multiprecision::cpp_bin_float_50, Policy> {
    static void force_instantiate() {}
};
template <class Policy, class Tag>
struct erf_initializer<multiprecision::cpp_bin_float_50, Policy, Tag> {
    static void force_instantiate() {}
};
template <class Policy, class Tag>
struct log1p_initializer<multiprecision::cpp_bin_float_50, Policy, Tag> {
    static void force_instantiate() {}
};
template <class Policy, class Tag>
struct expm1_initializer<multiprecision::cpp_bin_float_50, Policy, Tag> {
    static void force_instantiate() {}
};
} // namespace boost::math::detail

namespace boost::math {
template <> struct unchecked_factorial_initializer<multiprecision::cpp_bin_float_50> {
    static void force_instantiate() {}
};
} // namespace boost::math
