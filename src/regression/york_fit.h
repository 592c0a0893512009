// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "weighted_fit.h"

#include <span>

namespace regression {

// York's best straight line y = b x + a for errors in both variables
// (York, Evensen, Martínez López and De Basabe Delgado, 2004), the errors of
// x and y uncorrelated. Inputs: the points with u(x) >= 0 and u(y) > 0 (each
// a double, so each variance is an exact rational). With
// W = 1/(u(y)² + b² u(x)²), the W-weighted means X̄, Ȳ, U = x − X̄,
// V = y − Ȳ and β = W (U u(y)² + b V u(x)²), the slope is the root of
// g(b) = ΣWβV − b ΣWβU near the fixed point of b = ΣWβV / ΣWβU; the
// intercept a = Ȳ − b X̄; the errors are those of that paper, with the
// adjusted x = X̄ + β and their W-mean x̄: u(b)² = 1/ΣW(x − x̄)²,
// u(a)² = 1/ΣW + x̄² u(b)², cov(a, b) = −x̄ u(b)²; S = ΣW(y − b x − a)²,
// ν = n − 2, p = P(χ²_ν ≥ S) and the scaled errors × sqrt(S/ν).
// Outputs: an UncertainFit (method York, A = b, B = a, no r).
// Rounding: the slope is iterated at 50 digits, then bracketed by two
// rationals at which g, evaluated exactly, has opposite signs, and the
// bracket is halved until both ends round to the same 18 digits: every
// digit of b is proven. The other results are the exact rationals (or
// roots) at the bracket's midpoint, within 10^-32 of the root relative to
// it, rounded once.
// EInvalidOp when n < 3, when every x is equal or when the slope is not
// bracketed.
UncertainFit fitYork(std::span<const double> xs, std::span<const double> ys,
                     std::span<const double> uxs, std::span<const double> uys);

} // namespace regression
