// SPDX-License-Identifier: GPL-3.0-or-later
#include "extended.h"

#include "exceptions.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace platform {

namespace {
// Halfway between DBL_MAX and 2^1024: from here on a value rounds to infinity.
constexpr Extended doubleOverflowThreshold = 0x1.fffffffffffff8p1023L;
} // namespace

double storeDouble(Extended value) {
    if (std::isnan(value))
        throw EInvalidOp();
    if (std::fabs(value) >= doubleOverflowThreshold)
        throw EOverflow();
    return static_cast<double>(value);
}

Extended divide(Extended a, Extended b) {
    if (b == 0) {
        if (a == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    const Extended q = a / b;
    if (std::isinf(q))
        throw EOverflow();
    return q;
}

Extended squareRoot(Extended value) {
    if (value < 0)
        throw EInvalidOp();
    return std::sqrt(value);
}

std::int64_t roundToInt64(Extended value) {
    // 2^63 is exact in Extended; anything at or beyond it does not fit.
    constexpr Extended limit = 9223372036854775808.0L;
    const Extended r = std::nearbyint(value); // the default mode: to nearest, ties to even
    if (!(r < limit && r >= -limit))
        throw EInvalidOp();
    return static_cast<std::int64_t>(r);
}

std::int32_t pixelCoordinate(std::int32_t origin, int sign, Extended value) {
    const std::int64_t r = roundToInt64(value);
    // |r| < 2^63 and |origin| < 2^31: saturate before the sum can overflow.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    const std::int64_t offset = r > hi * 2 ? hi * 2 : (r < lo * 2 ? lo * 2 : r);
    const std::int64_t p = sign >= 0 ? origin + offset : origin - offset;
    return static_cast<std::int32_t>(p > hi ? hi : (p < lo ? lo : p));
}

} // namespace platform
