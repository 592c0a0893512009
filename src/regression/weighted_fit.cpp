// SPDX-License-Identifier: GPL-3.0-or-later
#include "weighted_fit.h"

#include "exact_rounding.h"
#include "wide_number.h"

#include "platform/exceptions.h"

#include <cstring>

namespace regression {

namespace {

// q rounded once; `root` for sqrt(|q|) with q's sign.
FitResult exactOf(const mpq_class& q, bool root = false) {
    return roundExact(abs(q), root, sgn(q) < 0);
}

// The value of `sign` · sqrt(q), q >= 0, rounded once.
FitResult signedRoot(const mpq_class& q, int sign) {
    return roundExact(q, true, sign < 0);
}

// χ², ν, χ²/ν, p and the scaled errors from the absolute ones.
void addChiSquared(UncertainFit& f, const mpq_class& chi2, const mpq_class& sA2,
                   const mpq_class& sB2) {
    const mpq_class perDof = chi2 / static_cast<long>(f.dof);
    f.chi2 = exactOf(chi2);
    f.chi2PerDof = exactOf(perDof);
    f.p = exactOf(rational(chiSquaredTail(f.chi2->exact, f.dof)));
    f.sAScaled = exactOf(mpq_class(sA2 * perDof), true);
    f.sBScaled = exactOf(mpq_class(sB2 * perDof), true);
}

} // namespace

std::string methodKey(FitMethod method) {
    switch (method) {
    case FitMethod::Ordinary:
        return "ols";
    case FitMethod::Weighted:
        return "wls";
    case FitMethod::York:
        return "york";
    case FitMethod::Origin:
        return "origin";
    case FitMethod::OriginWeighted:
        return "origin-wls";
    }
    return {};
}

std::string methodName(FitMethod method) {
    switch (method) {
    case FitMethod::Ordinary:
        return "metoda najmniejszych kwadratów (bez wag)";
    case FitMethod::Weighted:
        return "dopasowanie ważone (wagi 1/u(y)²)";
    case FitMethod::York:
        return "dopasowanie Yorka (błędy obu zmiennych)";
    case FitMethod::Origin:
        return "prosta przez początek układu (bez wag)";
    case FitMethod::OriginWeighted:
        return "prosta przez początek układu, ważona (wagi 1/u(y)²)";
    }
    return {};
}

void WeightedSums::add(double x, double y, double uy) {
    std::uint64_t key = 0;
    std::memcpy(&key, &uy, sizeof key);
    auto group = groups_.find(key);
    if (group == groups_.end()) {
        if (groups_.size() >= groupLimit) {
            addWeighted(x, y, uy);
            return;
        }
        group = groups_.emplace(key, LineSums()).first;
    }
    group->second.add(x, y);
    ++n;
}

WeightedSums WeightedSums::settled() const {
    WeightedSums s;
    s.S = S;
    s.Sx = Sx;
    s.Sy = Sy;
    s.Sxx = Sxx;
    s.Sxy = Sxy;
    s.Syy = Syy;
    for (const auto& [key, group] : groups_) {
        double uy = 0;
        std::memcpy(&uy, &key, sizeof uy);
        s.add(group, uy);
    }
    s.n = n;
    return s;
}

void WeightedSums::addWeighted(double x, double y, double uy) {
    mpq_class w(uy);
    w *= w;
    w = 1 / w;
    const mpq_class X(x), Y(y);
    const mpq_class wx = w * X, wy = w * Y;
    ++n;
    S += w;
    Sx += wx;
    Sy += wy;
    Sxx += wx * X;
    Sxy += wx * Y;
    Syy += wy * Y;
}

void WeightedSums::add(double x, double y) {
    add(x, y, 1.0); // weight 1
}

void WeightedSums::add(const LineSums& points, double uy) {
    const BigSums b = points.exact();
    mpq_class w(uy);
    w *= w;
    w = 1 / w;
    // A sum of integers at a scale: the integer times 2^scale.
    const auto at = [&](const mpz_class& v, long scale) {
        mpq_class q(v);
        if (scale >= 0)
            mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(scale));
        else
            mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-scale));
        return mpq_class(w * q);
    };
    n += points.count();
    S += at(b.n, 0);
    Sx += at(b.SX, b.xScale);
    Sy += at(b.SY, b.yScale);
    Sxx += at(b.SXX, 2 * b.xScale);
    Sxy += at(b.SXY, b.xScale + b.yScale);
    Syy += at(b.SYY, 2 * b.yScale);
}

UncertainFit fitWeighted(const WeightedSums& sums) {
    const WeightedSums s = sums.settled();
    if (s.n < 3)
        throw platform::EInvalidOp(); // ν = 0: χ²/ν is 0/0
    const mpq_class delta = s.S * s.Sxx - s.Sx * s.Sx;
    if (sgn(delta) == 0)
        throw platform::EInvalidOp(); // every weight on one x: A is 0/0
    UncertainFit f;
    f.method = FitMethod::Weighted;
    f.n = s.n;
    f.dof = s.n - 2;
    const mpq_class numerator = s.S * s.Sxy - s.Sx * s.Sy;
    const mpq_class A = numerator / delta;
    const mpq_class B = (s.Sxx * s.Sy - s.Sx * s.Sxy) / delta;
    const mpq_class sA2 = s.S / delta, sB2 = s.Sxx / delta;
    f.A = exactOf(A);
    f.B = exactOf(B);
    f.sA = exactOf(sA2, true);
    f.sB = exactOf(sB2, true);
    f.cov = exactOf(mpq_class(-s.Sx / delta));
    addChiSquared(f, s.Syy - A * s.Sxy - B * s.Sy, sA2, sB2);
    const mpq_class spreadY = s.S * s.Syy - s.Sy * s.Sy;
    if (sgn(spreadY) != 0) {
        const mpq_class squared = numerator * numerator / (delta * spreadY);
        f.r = signedRoot(squared, sgn(numerator));
        f.rSquared = exactOf(squared);
    }
    return f;
}

UncertainFit fitThroughOrigin(const WeightedSums& sums, bool weighted) {
    const WeightedSums s = sums.settled();
    if (s.n < 2)
        throw platform::EInvalidOp(); // ν = 0
    if (sgn(s.Sxx) == 0)
        throw platform::EInvalidOp(); // every x is 0: A is 0/0
    UncertainFit f;
    f.method = weighted ? FitMethod::OriginWeighted : FitMethod::Origin;
    f.n = s.n;
    f.dof = s.n - 1;
    const mpq_class A = s.Sxy / s.Sxx;
    const mpq_class residuals = s.Syy - A * s.Sxy; // Σw(y − Ax)²
    f.A = exactOf(A);
    if (weighted) {
        const mpq_class sA2 = 1 / s.Sxx;
        f.sA = exactOf(sA2, true);
        addChiSquared(f, residuals, sA2, 0);
    } else {
        const mpq_class s2 = residuals / static_cast<long>(f.dof);
        f.s = exactOf(s2, true);
        f.sA = exactOf(mpq_class(s2 / s.Sxx), true);
    }
    if (sgn(s.Syy) != 0)
        f.rSquared = exactOf(mpq_class(s.Sxy * s.Sxy / (s.Sxx * s.Syy)));
    return f;
}

} // namespace regression
