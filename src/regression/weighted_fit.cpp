// SPDX-License-Identifier: GPL-3.0-or-later
#include "weighted_fit.h"

#include "balls.h"
#include "exact_rounding.h"
#include "wide_number.h"
#include "wide_sums.h"

#include "platform/exceptions.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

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
    f.p = tailRounded(f.chi2->exact.magnitude, f.dof);
    f.sAScaled = exactOf(mpq_class(sA2 * perDof), true);
    f.sBScaled = exactOf(mpq_class(sB2 * perDof), true);
}

// Each method's key on the command line, its name in Polish words and the
// shorter one the window's method line gives.
struct MethodTexts {
    FitMethod method;
    const char *key, *name, *shortName;
};
constexpr MethodTexts methodTexts[] = {
    {FitMethod::Ordinary, "ols", "metoda najmniejszych kwadratów (bez wag)",
     "metoda najmniejszych kwadratów (bez wag)"},
    {FitMethod::Weighted, "wls", "dopasowanie ważone (wagi 1/u(y)²)", "dopasowanie ważone"},
    {FitMethod::York, "york", "dopasowanie Yorka (błędy obu zmiennych)",
     "dopasowanie Yorka (błędy x i y)"},
    {FitMethod::Origin, "origin", "prosta przez początek układu (bez wag)",
     "y = A·x (przez początek układu)"},
    {FitMethod::OriginWeighted, "origin-wls", "prosta przez początek układu, ważona (wagi 1/u(y)²)",
     "y = A·x (przez początek układu), ważone"},
};

const MethodTexts* textsOf(FitMethod method) {
    for (const MethodTexts& m : methodTexts)
        if (m.method == method)
            return &m;
    return nullptr;
}

} // namespace

std::string methodKey(FitMethod method) {
    const MethodTexts* m = textsOf(method);
    return m ? m->key : "";
}

std::string methodName(FitMethod method) {
    const MethodTexts* m = textsOf(method);
    return m ? m->name : "";
}

std::string methodShortName(FitMethod method) {
    const MethodTexts* m = textsOf(method);
    return m ? m->shortName : "";
}

WeightedSums::WeightedSums(bool aboutOrigin) : aboutOrigin_(aboutOrigin) {}
WeightedSums::~WeightedSums() = default;
WeightedSums::WeightedSums(WeightedSums&&) noexcept = default;
WeightedSums& WeightedSums::operator=(WeightedSums&&) noexcept = default;

void WeightedSums::add(double x, double y, double uy) {
    if (n == 0 && !aboutOrigin_) {
        cx_ = x;
        cy_ = y;
    }
    std::uint64_t key = 0;
    std::memcpy(&key, &uy, sizeof key);
    // The groups by a hash of their bits, in a table of open addressing a
    // quarter full at most: a point finds its group, or that it has none,
    // in a probe or two.
    if (index_.empty())
        index_.resize(std::size_t{1} << indexBits);
    std::size_t slot = (key * 0x9e3779b97f4a7c15u) >> (64 - indexBits);
    for (; index_[slot].key != 0; slot = (slot + 1) % index_.size())
        if (index_[slot].key == key) {
            index_[slot].group->sums.add(x, y);
            ++n;
            return;
        }
    ++n;
    if (groups_.size() >= groupLimit) {
        if (static_cast<long long>(singles_.size()) < exactLimit) {
            singles_.push_back({x, y, uy});
            return;
        }
        if (!wide_)
            wide_ = std::make_unique<WideSums>(cx_, cy_, aboutOrigin_);
        wide_->add(x, y, uy);
        return;
    }
    Group& group = groups_.emplace(key, Group{LineSums(), x, y}).first->second;
    index_[slot] = {key, &group};
    group.sums.add(x, y);
}

namespace {

using Terms = std::array<mpq_class, 6>; // w, wx, wy, wx², wxy, wy²

mpq_class weightOf(double uy) {
    mpq_class w(uy);
    w *= w;
    return 1 / w;
}

Terms termsOf(double x, double y, double uy) {
    const mpq_class w = weightOf(uy), X(x), Y(y);
    const mpq_class wx = w * X, wy = w * Y;
    return {w, wx, wy, wx * X, wx * Y, wy * Y};
}

// A group's sums, each an integer at its scale, as rationals.
Terms plainTerms(const BigSums& b) {
    return {mpq_class(b.n),
            timesTwoTo(mpq_class(b.SX), b.xScale),
            timesTwoTo(mpq_class(b.SY), b.yScale),
            timesTwoTo(mpq_class(b.SXX), 2 * b.xScale),
            timesTwoTo(mpq_class(b.SXY), b.xScale + b.yScale),
            timesTwoTo(mpq_class(b.SYY), 2 * b.yScale)};
}

// A group's plain sums, weighted once.
Terms termsOf(const LineSums& points, double uy) {
    const mpq_class w = weightOf(uy);
    Terms t = plainTerms(points.exact());
    for (mpq_class& v : t)
        v *= w;
    return t;
}

} // namespace

// Each sum of the terms of the points kept and of the groups taken
// pairwise, so that a sum of two holds about as many bits as the two: n
// different weights then cost n log n, not n².
WeightedSums WeightedSums::settled() const {
    std::array<std::vector<mpq_class>, 6> terms;
    const auto keep = [&](Terms&& t) {
        for (std::size_t i = 0; i < t.size(); ++i)
            terms[i].push_back(std::move(t[i]));
    };
    for (const Single& p : singles_)
        keep(termsOf(p.x, p.y, p.uy));
    for (const auto& [key, group] : groups_) {
        double uy = 0;
        std::memcpy(&uy, &key, sizeof uy);
        keep(termsOf(group.sums, uy));
    }
    WeightedSums s(aboutOrigin_);
    s.S = S;
    s.Sx = Sx;
    s.Sy = Sy;
    s.Sxx = Sxx;
    s.Sxy = Sxy;
    s.Syy = Syy;
    mpq_class* sums[6] = {&s.S, &s.Sx, &s.Sy, &s.Sxx, &s.Sxy, &s.Syy};
    for (std::size_t i = 0; i < terms.size(); ++i) {
        std::vector<mpq_class>& t = terms[i];
        for (std::size_t width = 1; width < t.size(); width *= 2)
            for (std::size_t j = 0; j + width < t.size(); j += 2 * width)
                t[j] += t[j + width];
        if (!t.empty())
            *sums[i] += t[0];
    }
    s.n = n;
    return s;
}

void WeightedSums::add(double x, double y) {
    add(x, y, 1.0); // weight 1
}

void WeightedSums::add(const LineSums& points, double uy) {
    const Terms t = termsOf(points, uy);
    n += points.count();
    S += t[0];
    Sx += t[1];
    Sy += t[2];
    Sxx += t[3];
    Sxy += t[4];
    Syy += t[5];
}

// ---------------------------------------------------------------------------
// The fits from wide sums: every sum as a ball about the wide sums'
// reference line, the rationals' share of it (the points of each u(y) group
// and those weighted one by one) taken about that line exactly first, then
// rounded to 113 bits.

namespace {

using balls::Ball;
using balls::ballOf;
using balls::Quad;

// The sums about the wide sums' reference line y = cy + a (x − cx), with
// X = x − cx and R = y − cy − a X: S, SX, SR, SXX, SXR, SRR.
struct Centred {
    double cx = 0, cy = 0, a = 0;
    std::array<Ball, 6> sum;
};

// The exact sums s (ΣW, Σwx, Σwy, Σwx², Σwxy, Σwy²) of some points taken
// about the reference line.
std::array<mpq_class, 6> aboutLine(const std::array<mpq_class, 6>& s, double cx, double cy,
                                   double a) {
    const mpq_class X(cx), Y(cy), A(a);
    const mpq_class sx = s[1] - X * s[0], sy = s[2] - Y * s[0];
    const mpq_class sxx = s[3] - 2 * X * s[1] + X * X * s[0];
    const mpq_class sxy = s[4] - Y * s[1] - X * s[2] + X * Y * s[0];
    const mpq_class syy = s[5] - 2 * Y * s[2] + Y * Y * s[0];
    return {s[0], sx, sy - A * sx, sxx, sxy - A * sxx, syy - 2 * A * sxy + A * A * sxx};
}

Centred centred(const WeightedSums& sums) {
    // The points of their own u(y) join the wide sums; only the groups of
    // several points are weighted exactly.
    std::vector<WideSums::Point> alone;
    for (const WeightedSums::Single& p : sums.singles())
        alone.push_back({p.x, p.y, p.uy});
    for (const auto& [key, group] : sums.groups())
        if (group.sums.count() == 1) {
            double uy = 0;
            std::memcpy(&uy, &key, sizeof uy);
            alone.push_back({group.x, group.y, uy});
        }
    const WideSums::Totals t = sums.wideSums().totals(alone);
    Centred c{t.cx, t.cy, t.a, t.sum};
    // The groups' shares go into sums of their own, a chunk at a time, so
    // that each addition rounds a sum of a few of them, not the whole.
    std::array<Ball, 6> groups{}, chunk{};
    int inChunk = 0;
    const auto add = [&](const std::array<mpq_class, 6>& exactSums, const Ball& w) {
        const auto from = aboutLine(exactSums, c.cx, c.cy, c.a);
        for (std::size_t i = 0; i < from.size(); ++i)
            chunk[i] += w * ballOf(from[i]);
        if (++inChunk == 64) {
            for (std::size_t i = 0; i < chunk.size(); ++i)
                groups[i] += std::exchange(chunk[i], Ball{});
            inChunk = 0;
        }
    };
    for (const auto& [key, group] : sums.groups()) {
        if (group.sums.count() == 1)
            continue;
        double uy = 0;
        std::memcpy(&uy, &key, sizeof uy);
        const Quad u = uy;
        add(plainTerms(group.sums.exact()), balls::reciprocal(Ball{u * u, 0}));
    }
    for (std::size_t i = 0; i < c.sum.size(); ++i)
        c.sum[i] += groups[i] + chunk[i];
    return c;
}

[[noreturn]] void unproven() {
    platform::EInvalidOp e;
    e.explain(
        "Nie udało się dowieść cyfr wyników dopasowania ważonego w arytmetyce "
        "o podwyższonej precyzji, a do rachunku dokładnego jest za dużo punktów o różnych u(y) "
        "(ponad " +
        std::to_string(WeightedSums::groupLimit + WeightedSums::exactLimit) + ").");
    throw e;
}

// The 15 and the 4 digits the command line shows of a result (its window
// texts), and its double.
bool sameShown(const FitResult& a, const FitResult& b) {
    const auto cut = [](const FitResult& r, int count) {
        const points::SignificantDigits d = points::cutDigits(r.digits, count);
        return std::tuple(d.digits, d.exponent, d.negative);
    };
    return std::memcmp(&a.nearest, &b.nearest, sizeof(double)) == 0 &&
           a.beyondRange == b.beyondRange && cut(a, 15) == cut(b, 15) && cut(a, 4) == cut(b, 4);
}

// b's result where every value of its ball rounds to one double and one set
// of 18 digits; failing that, where they all give the same double and the
// same digits the command line shows (the texts are made from the 18
// digits cut to 15 or 4, the digits past those then unproven).
FitResult surely(const Ball& b, bool root = false) {
    if (const auto r = balls::proven(b, root))
        return *r;
    if (!(b.r < balls::infinite) || !(balls::magnitude(b.v) < balls::infinite))
        unproven();
    const auto [low, high] = balls::ends(b);
    if (root && sgn(low) < 0)
        unproven();
    const FitResult a = balls::exactOf(low, root);
    if (!sameShown(a, balls::exactOf(high, root)))
        unproven();
    return a;
}

// The sign of b, proven.
int signOf(const Ball& b) {
    const auto s = balls::provenSign(b);
    if (!s)
        unproven();
    return *s;
}

FitResult negated(FitResult r) {
    r.nearest = -r.nearest;
    r.digits.negative = !r.digits.negative;
    r.exact.negative = !r.exact.negative;
    return r;
}

// χ², χ²/ν, p and the scaled errors, proven from χ²'s ball.
void addChiSquared(UncertainFit& f, const Ball& chi2, const Ball& sA2, const Ball& sB2) {
    const Ball perDof = chi2 * balls::reciprocal(balls::exact(static_cast<double>(f.dof)));
    f.chi2 = surely(chi2);
    f.chi2PerDof = surely(perDof);
    // p falls as χ² grows: proven when it rounds alike at both ends.
    const auto [low, high] = balls::ends(chi2);
    if (sgn(low) < 0)
        unproven();
    const FitResult pLow = tailRounded(high, f.dof);
    const FitResult pHigh = tailRounded(low, f.dof);
    if (!balls::sameRounding(pLow, pHigh) && !sameShown(pLow, pHigh))
        unproven();
    f.p = pLow;
    f.sAScaled = surely(sA2 * perDof, true);
    f.sBScaled = surely(sB2 * perDof, true);
}

UncertainFit wideLine(const WeightedSums& sums) {
    const Centred c = centred(sums);
    const auto& [S, SX, SR, SXX, SXR, SRR] = c.sum;
    // About the weighted means; the slope is the reference line's and the
    // slope of R on X.
    const Ball inverseS = balls::reciprocal(S);
    const Ball X = SX * inverseS, R = SR * inverseS;
    const Ball sxx = SXX - SX * X, sxr = SXR - SX * R, srr = SRR - SR * R;
    const int spread = signOf(sxx);
    if (spread == 0)
        throw platform::EInvalidOp(); // every weight on one x
    if (spread < 0)
        unproven();
    UncertainFit f;
    f.method = FitMethod::Weighted;
    f.n = sums.n;
    f.dof = sums.n - 2;
    const Ball sA2 = balls::reciprocal(sxx);
    const Ball slopeR = sxr * sA2, a = balls::exact(c.a);
    const Ball A = a + slopeR;
    const Ball xBar = balls::exact(c.cx) + X, yBar = balls::exact(c.cy) + R + a * X;
    const Ball sB2 = inverseS + xBar * xBar * sA2;
    f.A = surely(A);
    f.B = surely(yBar - A * xBar);
    f.sA = surely(sA2, true);
    f.sB = surely(sB2, true);
    f.cov = surely(-(xBar * sA2));
    addChiSquared(f, srr - slopeR * sxr, sA2, sB2);
    // The spread of y and its product with x's, from R's: Y = R + a X.
    const Ball sxy = sxr + a * sxx;
    const Ball syy = srr + balls::exact(2) * a * sxr + a * a * sxx;
    const int spreadY = signOf(syy);
    if (spreadY != 0) {
        const Ball squared = A * sxy * balls::reciprocal(syy);
        const int sign = signOf(sxy);
        f.rSquared = surely(squared);
        f.r = surely(squared, true);
        if (sign < 0)
            f.r = negated(*f.r);
    }
    return f;
}

UncertainFit wideOrigin(const WeightedSums& sums, bool weighted) {
    const Centred c = centred(sums);
    const auto& [S, SX, SR, SXX, SXR, SRR] = c.sum;
    // Back to the origin, about the line y = a x: with x = X + cx, the
    // residual from it is Q = y − a x = R + k, k = cy − a cx (0 for sums
    // kept through the origin).
    const Ball cx = balls::exact(c.cx), a = balls::exact(c.a), two = balls::exact(2);
    const Ball k = balls::exact(c.cy) - a * cx;
    const Ball xx = SXX + two * cx * SX + cx * cx * S;
    const Ball xq = SXR + k * SX + cx * SR + cx * k * S;
    const Ball qq = SRR + two * k * SR + k * k * S;
    const int spread = signOf(xx);
    if (spread == 0)
        throw platform::EInvalidOp(); // every x is 0
    if (spread < 0)
        unproven();
    UncertainFit f;
    f.method = weighted ? FitMethod::OriginWeighted : FitMethod::Origin;
    f.n = sums.n;
    f.dof = sums.n - 1;
    const Ball inverse = balls::reciprocal(xx);
    const Ball slopeQ = xq * inverse;
    const Ball A = a + slopeQ;
    const Ball residuals = qq - slopeQ * xq;
    f.A = surely(A);
    if (weighted) {
        f.sA = surely(inverse, true);
        addChiSquared(f, residuals, inverse, Ball{});
    } else {
        const Ball s2 = residuals * balls::reciprocal(balls::exact(static_cast<double>(f.dof)));
        f.s = surely(s2, true);
        f.sA = surely(s2 * inverse, true);
    }
    const Ball xy = xq + a * xx, yy = qq + two * a * xq + a * a * xx;
    if (signOf(yy) != 0)
        f.rSquared = surely(A * xy * balls::reciprocal(yy));
    return f;
}

} // namespace

namespace {

// num / den, den > 0, in lowest terms.
mpq_class ratio(const mpz_class& num, const mpz_class& den) {
    mpq_class q(num, den);
    q.canonicalize();
    return q;
}

} // namespace

UncertainFit fitWeighted(const WeightedSums& sums) {
    if (sums.wide())
        return wideLine(sums);
    const WeightedSums s = sums.settled();
    if (s.n < 3)
        throw platform::EInvalidOp(); // ν = 0: χ²/ν is 0/0
    // The sums times their common denominator D, as integers: every result
    // is then a ratio of integers, reduced once, where rationals would
    // reduce every product and difference on the way (a gcd each).
    mpz_class D = 1;
    for (const mpq_class* q : {&s.S, &s.Sx, &s.Sy, &s.Sxx, &s.Sxy, &s.Syy})
        mpz_lcm(D.get_mpz_t(), D.get_mpz_t(), q->get_den_mpz_t());
    const auto scaled = [&D](const mpq_class& q) {
        mpz_class v;
        mpz_divexact(v.get_mpz_t(), D.get_mpz_t(), q.get_den_mpz_t());
        return mpz_class(v * q.get_num());
    };
    const mpz_class S = scaled(s.S), Sx = scaled(s.Sx), Sy = scaled(s.Sy), Sxx = scaled(s.Sxx),
                    Sxy = scaled(s.Sxy), Syy = scaled(s.Syy);
    const mpz_class delta = S * Sxx - Sx * Sx; // Δ D²
    if (sgn(delta) == 0)
        throw platform::EInvalidOp(); // every weight on one x: A is 0/0
    UncertainFit f;
    f.method = FitMethod::Weighted;
    f.n = s.n;
    f.dof = s.n - 2;
    const mpz_class numerator = S * Sxy - Sx * Sy;    // (S Sxy − Sx Sy) D²
    const mpz_class numeratorB = Sxx * Sy - Sx * Sxy; // (Sxx Sy − Sx Sxy) D²
    const mpz_class sA2 = S * D, sB2 = Sxx * D;       // over Δ D²
    f.A = exactOf(ratio(numerator, delta));
    f.B = exactOf(ratio(numeratorB, delta));
    f.sA = exactOf(ratio(sA2, delta), true);
    f.sB = exactOf(ratio(sB2, delta), true);
    f.cov = exactOf(ratio(mpz_class(-(Sx * D)), delta));
    // χ² = Syy − A Sxy − B Sy, over Δ D³.
    const mpz_class chi2 = Syy * delta - numerator * Sxy - numeratorB * Sy;
    const mpz_class chi2Under = delta * D;
    const auto nu = static_cast<long>(f.dof);
    f.chi2 = exactOf(ratio(chi2, chi2Under));
    const mpz_class perDofUnder = chi2Under * nu;
    f.chi2PerDof = exactOf(ratio(chi2, perDofUnder));
    f.p = tailRounded(f.chi2->exact.magnitude, f.dof);
    const mpz_class scaledUnder = delta * perDofUnder;
    f.sAScaled = exactOf(ratio(mpz_class(sA2 * chi2), scaledUnder), true);
    f.sBScaled = exactOf(ratio(mpz_class(sB2 * chi2), scaledUnder), true);
    const mpz_class spreadY = S * Syy - Sy * Sy; // over D²
    if (sgn(spreadY) != 0) {
        const mpq_class squared =
            ratio(mpz_class(numerator * numerator), mpz_class(delta * spreadY));
        f.r = signedRoot(squared, sgn(numerator));
        f.rSquared = exactOf(squared);
    }
    return f;
}

UncertainFit fitThroughOrigin(const WeightedSums& sums, bool weighted) {
    if (sums.wide())
        return wideOrigin(sums, weighted);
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
