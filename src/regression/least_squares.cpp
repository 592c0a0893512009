// SPDX-License-Identifier: GPL-3.0-or-later
#include "least_squares.h"

#include "balls.h"
#include "exact_rounding.h"
#include "exact_sums.h"

#include "platform/exceptions.h"

#include <gmpxx.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <vector>

namespace regression {

namespace {

// v = num / den · 2^power, rounded once; num may be negative, den > 0.
FitResult exactResult(const mpz_class& num, const mpz_class& den, long power, bool root,
                      bool withDigits) {
    // The sign is taken off first, so that a root can carry one: num = -4, den = 1, power = 0 with
    // `root` gives -2.
    const bool negative = sgn(num) < 0;
    const mpz_class magnitude = abs(num);
    if (!withDigits)
        return nearestDouble(magnitude, den, power, root, negative);
    mpq_class q(magnitude, den);
    // GMP's rational arithmetic expects lowest terms, which the constructor from two integers does
    // not provide.
    q.canonicalize();
    q = timesTwoTo(q, power);
    return roundExact(q, root, negative);
}

// The exact sums with n times the centred sums, in the integers' scales.
struct CentredSums {
    BigSums s;
    mpz_class Nxx, Nxy, Nyy;
};

CentredSums centred(BigSums s) {
    CentredSums c{std::move(s), {}, {}, {}};
    const BigSums& e = c.s;
    // Multiplying by n instead of dividing by it keeps these integers: x = 0, 1, 2 gives 3 · 5 - 3
    // · 3 = 6, three times the centred sum 2.
    c.Nxx = e.n * e.SXX - e.SX * e.SX;
    c.Nxy = e.n * e.SXY - e.SX * e.SY;
    c.Nyy = e.n * e.SYY - e.SY * e.SY;
    return c;
}

LineSums sumsOf(std::span<const double> xs, std::span<const double> ys) {
    assert(xs.size() == ys.size());
    LineSums sums;
    // The length of xs drives the loop, so ys must have at least as many values.
    for (std::size_t i = 0; i < xs.size(); ++i)
        sums.add(xs[i], ys[i]);
    return sums;
}

} // namespace

double FitResult::value() const {
    if (beyondRange)
        throw platform::EOverflow();
    return nearest;
}

NoFit whyNoFit(const LineSums& sums) {
    // Tested first, because with no points both sides of the next comparison are 0 and would read
    // as equal x. A single point does end there: 1 · x² = x · x.
    if (sums.count() == 0)
        return NoFit::NoPoints;
    const BigSums e = sums.exact();
    if (e.n * e.SXX == e.SX * e.SX)
        return NoFit::EqualX;
    if (sums.count() == 2)
        return NoFit::TwoPoints;
    return NoFit::None;
}

std::optional<LineFit> provenFit(const LineSums& sums) {
    using balls::PairBall;
    const std::optional<LineSums::Near> near = sums.near();
    if (!near || near->n < 3)
        return std::nullopt;
    const auto ball = [](LineSums::NearValue v) {
        // The radius grows with the leading part, 2^-104 of it; n and n - 2 enter with radius 0.
        return PairBall{balls::Pair(v.hi, v.lo), std::abs(v.hi) * 0x1p-104};
    };
    const PairBall n{balls::Pair(near->n), 0}, SXX = ball(near->SXX), Nxx = ball(near->Nxx),
                                               Nxy = ball(near->Nxy), Nyy = ball(near->Nyy),
                                               R = ball(near->R);
    const long ex = near->xScale, ey = near->yScale;
    const PairBall inverseNxx = balls::reciprocal(Nxx), nMinus2{balls::Pair(near->n - 2), 0};
    // With Nxx = n Cxx this comes to n s², so dividing by n gives s² and dividing by Nxx gives
    // sA².
    const PairBall residual = R * inverseNxx * balls::reciprocal(nMinus2); // Sres scaled
    const PairBall squared = Nxy * Nxy * inverseNxx * balls::reciprocal(Nyy);
    // The rows stand in the order in which `out` is read below: A, B, s, sA, sB, r, R². For a
    // root, `value` and `power` describe the square.
    const struct {
        PairBall value;
        long power;
        bool root;
        double sign;
    } wanted[] = {
        {Nxy * inverseNxx, ey - ex, false, 1},
        {ball(near->interceptPart) * inverseNxx * balls::reciprocal(n), ey, false, 1},
        {residual * balls::reciprocal(n), 2 * ey, true, 1},
        {residual * inverseNxx, 2 * (ey - ex), true, 1},
        {residual * SXX * inverseNxx * balls::reciprocal(n), 2 * ey, true, 1},
        {squared, 0, true, balls::negative(Nxy.v) ? -1.0 : 1.0},
        {squared, 0, false, 1},
    };
    double out[std::size(wanted)];
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        const auto& w = wanted[i];
        // The powers of the rooted rows are even, so halving them is exact: sqrt(q · 2^(2 ey)) =
        // sqrt(q) · 2^ey.
        const auto v = balls::provenNearest(w.root ? balls::squareRoot(w.value) : w.value,
                                            w.root ? w.power / 2 : w.power);
        // One unproven result gives up the whole fit, so a caller never gets a mix of proven and
        // missing values.
        if (!v)
            return std::nullopt;
        out[i] = w.sign * *v;
    }
    const auto result = [](double v) {
        FitResult r;
        r.nearest = v;
        return r;
    };
    LineFit f;
    f.n = static_cast<long long>(sums.count());
    f.A = result(out[0]);
    f.B = result(out[1]);
    f.s = result(out[2]);
    f.sA = result(out[3]);
    f.sB = result(out[4]);
    f.r = result(out[5]);
    f.rSquared = result(out[6]);
    return f;
}

LineFit fitSums(const LineSums& sums, bool withDigits) {
    // The quick way has no digits to offer, so it is tried only when none are wanted; a nullopt
    // falls through to the exact work, which also throws the failures.
    if (!withDigits)
        if (std::optional<LineFit> quick = provenFit(sums))
            return std::move(*quick);
    LineFit f;
    f.n = static_cast<long long>(sums.count());
    if (f.n == 0)
        throw platform::EInvalidOp(); // the means are 0/0
    const CentredSums c = centred(sums.exact());
    const BigSums& e = c.s;
    // This also stops a single point, so past the next check n is at least 3 and the divisors with
    // n - 2 are positive.
    if (c.Nxx == 0)
        throw platform::EInvalidOp(); // all x equal: A is 0/0
    if (f.n == 2)
        throw platform::EInvalidOp(); // two points lie on their line: s is 0/0
    // n Cxx Sres, in the scale 2^(2 ex + 2 ey), never negative.
    const mpz_class R = c.Nyy * c.Nxx - c.Nxy * c.Nxy;
    const mpz_class& n = e.n;
    const long ex = e.xScale, ey = e.yScale;
    const auto result = [&](const mpz_class& num, const mpz_class& den, long power, bool root) {
        return exactResult(num, den, power, root, withDigits);
    };
    const mpz_class NxxSquared = c.Nxx * c.Nxx;
    // For (0, 0), (1, 1), (2, 1) at scale 0: Nxx = 6, Nxy = 3, Nyy = 2 and R = 3, so A = 3/6, B =
    // (2 · 6 - 3 · 3)/18 = 1/6, s² = 3/18 and sA² = 3/36.
    f.A = result(c.Nxy, c.Nxx, ey - ex, false);
    f.B = result(e.SY * c.Nxx - c.Nxy * e.SX, n * c.Nxx, ey, false);
    f.s = result(R, n * (n - 2) * c.Nxx, 2 * ey, true);
    f.sA = result(R, (n - 2) * NxxSquared, 2 * (ey - ex), true);
    f.sB = result(R * e.SXX, n * (n - 2) * NxxSquared, 2 * ey, true);
    // With every y equal, r would be 0/0, so r and rSquared stay empty.
    if (c.Nyy != 0) {
        const mpz_class squared = c.Nxy * c.Nxy, across = c.Nxx * c.Nyy;
        // Squaring loses the sign of Nxy, so it is put back on the numerator, and exactResult
        // moves it outside the root.
        f.r = result(sgn(c.Nxy) < 0 ? mpz_class(-squared) : squared, across, 0, true);
        f.rSquared = result(squared, across, 0, false);
    }
    return f;
}

LineFit fitLine(std::span<const double> xs, std::span<const double> ys) {
    return fitSums(sumsOf(xs, ys), true);
}

std::vector<PointResidual> exactResiduals(std::span<const double> xs, std::span<const double> ys) {
    const CentredSums c = centred(sumsOf(xs, ys).exact());
    const BigSums& e = c.s;
    // Not 0 only if there are points and their x differ; this function does not check that itself.
    const mpz_class denominator = e.n * c.Nxx;
    std::vector<PointResidual> out;
    out.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // n Nxx (A x_i + B) / 2^ey = Nxy (n X_i - SX) + SY Nxx, an integer.
        const mpz_class fitted = c.Nxy * (e.n * integerAt(xs[i], e.xScale) - e.SX) + e.SY * c.Nxx;
        // Both numerators share one denominator and the scale of y. In the example of fitSums, the
        // point (2, 1) has fitted = 3 · (6 - 3) + 2 · 6 = 21 over 18, so its residual is 18 - 21 =
        // -3 over 18.
        const mpz_class residual = integerAt(ys[i], e.yScale) * denominator - fitted;
        out.push_back({exactResult(fitted, denominator, e.yScale, false, true),
                       exactResult(residual, denominator, e.yScale, false, true)});
    }
    return out;
}

std::string shownText(const FitResult& result, char separator) {
    constexpr int digits = 4, exponentDigits = 11; // FloatToStrF(v, ffExponent, 4, 11)
    // The text is cut from the 18 stored digits, so the result must come from a fit made with
    // digits.
    return points::exponentFormatText(points::cutDigits(result.digits, digits), digits,
                                      exponentDigits, separator);
}

std::string generalText(const FitResult& result, char separator) {
    return points::generalText(points::cutDigits(result.digits, 15), separator);
}

std::string correlationText(const FitResult& r, char separator) {
    return generalText(r, separator);
}

std::string lineEquation(const LineFit& fit, char separator) {
    const auto spoken = [separator](const FitResult& r) {
        return points::generalText(points::cutDigits(r.digits, 4), separator);
    };
    // B is named in the equation and given after it, so a negative B keeps its own minus and the
    // "+" stays.
    return "y = A·x + B, A = " + spoken(fit.A) + ", B = " + spoken(fit.B);
}

const FitResult& correlationCoefficient(const LineFit& f) {
    // r is empty when every y is equal, and in a LineFit that was never filled.
    if (!f.r)
        throw platform::EInvalidOp();
    // The reference points into `f`, which must outlive it.
    return *f.r;
}

} // namespace regression
