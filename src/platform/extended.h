// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>

// Checked extended-precision arithmetic.
//
// Intermediate results are x87 extended reals (64-bit significand, round to
// nearest even). Every operation that could leave the real numbers goes
// through one of these helpers, which raise EInvalidOp, EZeroDivide or
// EOverflow instead of producing NaN or infinity, so no code depends on the
// floating-point environment's flags.
namespace platform {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must have the x87 64-bit significand");

// Rounds to the nearest double (ties to even); EOverflow when the result
// would be infinite. Results below the normal range become subnormal or 0.
double storeDouble(Extended value);

// a / b; EInvalidOp for 0/0, EZeroDivide for a non-zero a over 0.
Extended divide(Extended a, Extended b);

// EInvalidOp for a negative argument (-0 gives -0).
Extended squareRoot(Extended value);

// Nearest integer, halves to the even neighbour; EInvalidOp when the result
// does not fit a 64-bit signed integer.
std::int64_t roundToInt64(Extended value);

// A pixel coordinate: roundToInt64, then offset by origin and saturated to
// the 32-bit range, since only extreme data leaves it.
std::int32_t pixelCoordinate(std::int32_t origin, int sign, Extended value);

} // namespace platform
