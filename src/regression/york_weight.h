// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gmpxx.h>

namespace regression {

// York's weight of a point at the slope b, the errors of x and y
// uncorrelated: W = 1/(u(y)² + b²·u(x)²). Exact, as each u is a double;
// u(y) > 0.
inline mpq_class yorkWeight(const mpq_class& slope, double ux, double uy) {
    const mpq_class vx = mpq_class(ux) * ux, vy = mpq_class(uy) * uy;
    return 1 / mpq_class(vy + slope * slope * vx);
}

} // namespace regression
