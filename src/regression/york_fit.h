// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "weighted_fit.h"

#include <functional>
#include <span>

namespace regression {

// One point of York's fit: its coordinates and their uncertainties, u(x) >= 0
// and u(y) > 0, each a finite double (so each variance is an exact rational).
struct YorkPoint {
    double x, y, ux, uy;
};

// The points of a fit that can be gone over as often as the fit needs, in
// the same order each time, a block at a time: a file spooled once, or
// points held in memory.
class YorkPoints {
public:
    virtual ~YorkPoints() = default;
    virtual long long count() const = 0;
    virtual void pass(const std::function<void(std::span<const YorkPoint>)>& block) const = 0;
};

// York's best straight line y = b x + a for errors in both variables
// (York, Evensen, Martínez López and De Basabe Delgado, 2004), the errors of
// x and y uncorrelated. With W = 1/(u(y)² + b² u(x)²), the W-weighted means
// X̄, Ȳ, U = x − X̄, V = y − Ȳ and β = W (U u(y)² + b V u(x)²), the slope is
// the root of g(b) = ΣWβV − b ΣWβU near the fixed point of
// b = ΣWβV / ΣWβU; the intercept a = Ȳ − b X̄; the errors are those of that
// paper, with the adjusted x = X̄ + β and their W-mean x̄:
// u(b)² = 1/ΣW(x − x̄)², u(a)² = 1/ΣW + x̄² u(b)², cov(a, b) = −x̄ u(b)²;
// S = ΣW(y − b x − a)², ν = n − 2, p = P(χ²_ν ≥ S) and the scaled errors
// × sqrt(S/ν). Outputs: an UncertainFit (method York, A = b, B = a, no r).
//
// Memory does not grow with the number of points (but on the exact route
// below, kept to exactLimit points for that reason): each pass over them
// adds a fixed set of sums. The fixed point is iterated in hardware floats and
// its root located by a Newton step in double-double numbers; then g is
// evaluated in balls carrying a rigorous bound of every error (rounding and,
// for the results, the width of the slope's bracket), at two slopes where
// its proven signs differ, every slope's sums in one pass: first in
// double-double balls (about 106 bits, with fused multiply-adds where the
// processor has them), and where those cannot prove every digit, again in
// 113-bit floats. The bracket is narrowed until
// both its ends round to the same double and 18 digits, and every other
// result, enclosed over the whole bracket, rounds to one double and one set
// of 18 digits: every digit shown is proven. S is enclosed from the
// bracket's lower end, where it is stationary (dS/db = −2g); p from the
// tail at S's middle, in 113-bit floats, its ball widened by half S's width
// (for ν >= 2 the χ² density is below 1/2), else from the tails at both
// ends of S rounding alike (tailRounded() in wide_number.h). Where 113 bits
// cannot prove it (a result exactly at a rounding boundary, such as an
// intercept of exactly 0), a fit of up to exactLimit points is done again
// in exact rationals, the results rounding alike at both ends of the
// bracket; its cost grows about as the square of the points (a second and
// some hundreds of MB at 1,000), so a larger such fit is refused instead.
// EInvalidOp when n < 3, when every x is equal, when the slope is not
// bracketed or when its digits cannot be proven.
inline constexpr long long exactLimit = 500;
UncertainFit fitYork(const YorkPoints& points);
UncertainFit fitYork(std::span<const double> xs, std::span<const double> ys,
                     std::span<const double> uxs, std::span<const double> uys);

} // namespace regression
