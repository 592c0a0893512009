// SPDX-License-Identifier: GPL-3.0-or-later
#include "york_fit.h"

#include "exact_rounding.h"
#include "wide_number.h"

#include "platform/exceptions.h"

#include <vector>

namespace regression {

namespace {

// The points as exact rationals: x, y and the variances u(x)², u(y)².
struct Points {
    std::vector<mpq_class> x, y, vx, vy;
};

// Everything York's equations give at a slope b, exactly.
struct AtSlope {
    mpq_class g, a, sumW, xBar, sb2, S;
};

AtSlope evaluate(const Points& p, const mpq_class& b, bool all) {
    const std::size_t n = p.x.size();
    std::vector<mpq_class> W(n);
    mpq_class sumW, sumWX, sumWY;
    for (std::size_t i = 0; i < n; ++i) {
        W[i] = 1 / (p.vy[i] + b * b * p.vx[i]);
        sumW += W[i];
        sumWX += W[i] * p.x[i];
        sumWY += W[i] * p.y[i];
    }
    const mpq_class X = sumWX / sumW, Y = sumWY / sumW;
    mpq_class top, bottom;
    std::vector<mpq_class> beta(n);
    for (std::size_t i = 0; i < n; ++i) {
        const mpq_class U = p.x[i] - X, V = p.y[i] - Y;
        beta[i] = W[i] * (U * p.vy[i] + b * V * p.vx[i]);
        top += W[i] * beta[i] * V;
        bottom += W[i] * beta[i] * U;
    }
    AtSlope r;
    r.g = top - b * bottom;
    if (!all)
        return r;
    r.a = Y - b * X;
    r.sumW = sumW;
    mpq_class sumWx;
    for (std::size_t i = 0; i < n; ++i)
        sumWx += W[i] * (X + beta[i]);
    r.xBar = sumWx / sumW;
    mpq_class spread;
    for (std::size_t i = 0; i < n; ++i) {
        const mpq_class u = X + beta[i] - r.xBar;
        spread += W[i] * u * u;
        const mpq_class e = p.y[i] - b * p.x[i] - r.a;
        r.S += W[i] * e * e;
    }
    if (sgn(spread) == 0)
        throw platform::EInvalidOp(); // every adjusted x equal
    r.sb2 = 1 / spread;
    return r;
}

// The fixed point of b = ΣWβV / ΣWβU at 50 digits, from `start`.
Wide iterateSlope(const Points& p, Wide b) {
    const std::size_t n = p.x.size();
    std::vector<Wide> x(n), y(n), vx(n), vy(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = wide({abs(p.x[i]), false, sgn(p.x[i]) < 0});
        y[i] = wide({abs(p.y[i]), false, sgn(p.y[i]) < 0});
        vx[i] = wide({p.vx[i], false, false});
        vy[i] = wide({p.vy[i], false, false});
    }
    for (int step = 0; step < 500; ++step) {
        Wide sumW = 0, sumWX = 0, sumWY = 0;
        std::vector<Wide> W(n);
        for (std::size_t i = 0; i < n; ++i) {
            W[i] = 1 / (vy[i] + b * b * vx[i]);
            sumW += W[i];
            sumWX += W[i] * x[i];
            sumWY += W[i] * y[i];
        }
        const Wide X = sumWX / sumW, Y = sumWY / sumW;
        Wide top = 0, bottom = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Wide U = x[i] - X, V = y[i] - Y;
            const Wide beta = W[i] * (U * vy[i] + b * V * vx[i]);
            top += W[i] * beta * V;
            bottom += W[i] * beta * U;
        }
        if (bottom == 0)
            throw platform::EInvalidOp();
        const Wide next = top / bottom;
        const bool settled = abs(next - b) <= abs(next) * Wide("1e-48");
        b = next;
        if (settled)
            break;
    }
    return b;
}

FitResult exactOf(const mpq_class& q, bool root = false) {
    return roundExact(abs(q), root, sgn(q) < 0);
}

bool sameDigits(const mpq_class& a, const mpq_class& b) {
    const auto da = significantDigits({abs(a), false, sgn(a) < 0}, 18);
    const auto db = significantDigits({abs(b), false, sgn(b) < 0}, 18);
    return da.digits == db.digits && da.exponent == db.exponent && da.negative == db.negative;
}

} // namespace

UncertainFit fitYork(std::span<const double> xs, std::span<const double> ys,
                     std::span<const double> uxs, std::span<const double> uys) {
    const std::size_t n = xs.size();
    if (n < 3)
        throw platform::EInvalidOp(); // ν = 0
    Points p;
    WeightedSums ordinary; // the weighted fit's slope starts the iteration
    for (std::size_t i = 0; i < n; ++i) {
        p.x.emplace_back(xs[i]);
        p.y.emplace_back(ys[i]);
        const mpq_class ux(uxs[i]), uy(uys[i]);
        p.vx.push_back(ux * ux);
        p.vy.push_back(uy * uy);
        ordinary.add(xs[i], ys[i], uys[i]);
    }
    const mpq_class delta = ordinary.S * ordinary.Sxx - ordinary.Sx * ordinary.Sx;
    if (sgn(delta) == 0)
        throw platform::EInvalidOp(); // every x equal: no slope
    const mpq_class start = (ordinary.S * ordinary.Sxy - ordinary.Sx * ordinary.Sy) / delta;
    const Wide b = iterateSlope(p, wide({abs(start), false, sgn(start) < 0}));
    const mpq_class centre = rational(b);
    // A bracket of the root, widened until g changes sign across it.
    mpq_class half =
        abs(centre) / mpq_class(mpz_class(10)) / mpq_class(mpz_class("1" + std::string(43, '0')));
    if (sgn(half) == 0)
        half = mpq_class(1, 1) / mpq_class(mpz_class("1" + std::string(60, '0')));
    mpq_class lo, hi;
    int gLo = 0, gHi = 0;
    for (int widen = 0;; ++widen) {
        lo = centre - half;
        hi = centre + half;
        gLo = sgn(evaluate(p, lo, false).g);
        gHi = sgn(evaluate(p, hi, false).g);
        if (gLo == 0 || gHi == 0 || gLo != gHi)
            break;
        if (widen == 4)
            throw platform::EInvalidOp(); // no root near the fixed point
        half *= 1000;
    }
    if (gLo == 0)
        hi = lo;
    else if (gHi == 0)
        lo = hi;
    // Halved until every value within rounds to the same 18 digits.
    for (int step = 0; step < 400 && !sameDigits(lo, hi); ++step) {
        const mpq_class mid = (lo + hi) / 2;
        const int g = sgn(evaluate(p, mid, false).g);
        if (g == 0) {
            lo = hi = mid;
        } else if (g == gLo) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    if (!sameDigits(lo, hi))
        throw platform::EInvalidOp();
    const mpq_class slope = (lo + hi) / 2;
    const AtSlope r = evaluate(p, slope, true);
    UncertainFit f;
    f.method = FitMethod::York;
    f.n = static_cast<long long>(n);
    f.dof = f.n - 2;
    f.A = exactOf(slope);
    f.B = exactOf(r.a);
    f.sA = exactOf(r.sb2, true);
    const mpq_class sa2 = 1 / r.sumW + r.xBar * r.xBar * r.sb2;
    f.sB = exactOf(sa2, true);
    f.cov = exactOf(mpq_class(-r.xBar * r.sb2));
    const mpq_class perDof = r.S / static_cast<long>(f.dof);
    f.chi2 = exactOf(r.S);
    f.chi2PerDof = exactOf(perDof);
    f.p = exactOf(rational(chiSquaredTail(f.chi2->exact, f.dof)));
    f.sAScaled = exactOf(mpq_class(r.sb2 * perDof), true);
    f.sBScaled = exactOf(mpq_class(sa2 * perDof), true);
    return f;
}

} // namespace regression
