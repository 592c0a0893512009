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
