// SPDX-License-Identifier: GPL-3.0-or-later
#include "weighted_fit.h"

#include "balls.h"
#include "exact_rounding.h"
#include "wide_number.h"
#include "wide_sums.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
        index_.resize(std::size_t{1} << indexBits_);
    std::size_t slot = slotOf(key);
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
    if (4 * groups_.size() > index_.size()) {
        growIndex();
        slot = slotOf(key);
    }
    index_[slot] = {key, &group};
    group.sums.add(x, y);
}

// The slot that holds `key`, or the empty one where it would go.
std::size_t WeightedSums::slotOf(std::uint64_t key) const {
    auto slot = static_cast<std::size_t>((key * 0x9e3779b97f4a7c15u) >> (64 - indexBits_));
    while (index_[slot].key != 0 && index_[slot].key != key)
        slot = (slot + 1) & (index_.size() - 1);
    return slot;
}

// Twice the slots, every group but the newest placed anew.
void WeightedSums::growIndex() {
    ++indexBits_;
    const std::vector<Slot> old =
        std::exchange(index_, std::vector<Slot>(std::size_t{1} << indexBits_));
    for (const Slot& s : old)
        if (s.key != 0)
            index_[slotOf(s.key)] = s;
}

namespace {

using Terms = std::array<mpq_class, 6>; // w, wx, wy, wx², wxy, wy²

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
    mpq_class w(uy);
    w *= w;
    w = 1 / w;
    Terms t = plainTerms(points.exact());
    for (mpq_class& v : t)
        v *= w;
    return t;
}

} // namespace

namespace {

// A share of the sums over a denominator of its own: each of S, Sx, Sy,
// Sxx, Sxy, Syy is num[j] · 2^unit(j) / den, the units of the six sums
// being 2^w, 2^(w+x), 2^(w+y), 2^(w+2x), 2^(w+x+y) and 2^(w+2y).
struct Share {
    mpz_class den = 1;
    std::array<mpz_class, 6> num;
    long w = 0, x = 0, y = 0;
    bool anyX = false, anyY = false; // an x (a y) not 0: its scale counts
    std::uint64_t odd = 0;           // den = odd², where the share is of one u(y)
};

constexpr int xPowers[6] = {0, 1, 0, 2, 1, 0};
constexpr int yPowers[6] = {0, 0, 1, 0, 1, 2};

// u = m · 2^e, m odd: the weight 1/u² is 2^-2e / m².
void weightOf(double uy, mpz_class& mSquared, long& twos, std::uint64_t& odd) {
    int e = 0;
    const double fraction = std::frexp(uy, &e); // u = fraction · 2^e, fraction in [0.5, 1)
    auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    long exponent = e - 53L;
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    exponent += zeros;
    odd = m;
    mSquared = static_cast<unsigned long>(m);
    mSquared *= mSquared;
    twos = -2 * exponent;
}

// A group's plain sums, each an integer at its scale, weighted once.
Share shareOf(BigSums&& b, double uy) {
    Share s;
    weightOf(uy, s.den, s.w, s.odd);
    s.num = {std::move(b.n),   std::move(b.SX),  std::move(b.SY),
             std::move(b.SXX), std::move(b.SXY), std::move(b.SYY)};
    s.x = b.xScale;
    s.y = b.yScale;
    s.anyX = sgn(s.num[3]) != 0; // Σx²
    s.anyY = sgn(s.num[5]) != 0; // Σy²
    return s;
}

// One point of its own u(y), summed as a group of one.
Share shareOf(double x, double y, double uy) {
    LineSums point;
    point.add(x, y);
    return shareOf(point.exact(), uy);
}

} // namespace

// Every share over the product of the denominators, each numerator times
// the others' denominators: summed pairwise, so that the products grow as
// a tree and n different weights cost n log n, and no gcd is taken (the
// results are reduced once, at the end).
WeightedSums::Exact WeightedSums::exact() const {
    std::vector<Share> shares;
    shares.reserve(singles_.size() + groups_.size() + 1);
    for (const Single& p : singles_)
        shares.push_back(shareOf(p.x, p.y, p.uy));
    for (const auto& [key, group] : groups_) {
        double uy = 0;
        std::memcpy(&uy, &key, sizeof uy);
        shares.push_back(shareOf(group.sums.exact(), uy));
    }
    const mpq_class* added[6] = {&S, &Sx, &Sy, &Sxx, &Sxy, &Syy};
    if (std::any_of(std::begin(added), std::end(added),
                    [](const mpq_class* q) { return sgn(*q); })) {
        Share s; // the sums added already weighted, over one denominator
        for (const mpq_class* q : added)
            mpz_lcm(s.den.get_mpz_t(), s.den.get_mpz_t(), q->get_den_mpz_t());
        for (std::size_t j = 0; j < 6; ++j) {
            mpz_divexact(s.num[j].get_mpz_t(), s.den.get_mpz_t(), added[j]->get_den_mpz_t());
            s.num[j] *= added[j]->get_num();
        }
        s.anyX = s.anyY = true;
        shares.push_back(std::move(s));
    }
    Exact e;
    e.n = n;
    if (shares.empty())
        return e;
    // The lowest unit of each sum: every share's numerators shifted to it.
    e.w = shares[0].w;
    bool anyX = false, anyY = false;
    for (const Share& s : shares) {
        e.w = std::min(e.w, s.w);
        if (s.anyX)
            e.x = anyX ? std::min(e.x, s.x) : s.x;
        if (s.anyY)
            e.y = anyY ? std::min(e.y, s.y) : s.y;
        anyX = anyX || s.anyX;
        anyY = anyY || s.anyY;
    }
    for (Share& s : shares)
        for (std::size_t j = 0; j < 6; ++j) {
            // A column all 0 has its numerators 0: no shift is needed.
            const long by = (s.w - e.w) + (xPowers[j] && s.anyX ? xPowers[j] * (s.x - e.x) : 0) +
                            (yPowers[j] && s.anyY ? yPowers[j] * (s.y - e.y) : 0);
            if (by > 0)
                mpz_mul_2exp(s.num[j].get_mpz_t(), s.num[j].get_mpz_t(),
                             static_cast<mp_bitcnt_t>(by));
        }
    // The u(y) that differ by a power of two share their m: their shares
    // are added over the one m² (0.1, 0.2 and 0.4, say), so that the
    // denominator holds each m² once.
    std::sort(shares.begin(), shares.end(),
              [](const Share& a, const Share& b) { return a.odd < b.odd; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (kept > 0 && shares[i].odd != 0 && shares[i].odd == shares[kept - 1].odd) {
            for (std::size_t j = 0; j < 6; ++j)
                shares[kept - 1].num[j] += shares[i].num[j];
            continue;
        }
        if (kept != i)
            shares[kept] = std::move(shares[i]);
        ++kept;
    }
    shares.resize(kept);
    for (std::size_t width = 1; width < shares.size(); width *= 2)
        for (std::size_t i = 0; i + width < shares.size(); i += 2 * width) {
            Share &a = shares[i], &b = shares[i + width];
            for (std::size_t j = 0; j < 6; ++j) {
                a.num[j] *= b.den;
                mpz_addmul(a.num[j].get_mpz_t(), b.num[j].get_mpz_t(), a.den.get_mpz_t());
            }
            a.den *= b.den;
        }
    e.den = std::move(shares[0].den);
    e.num = std::move(shares[0].num);
    return e;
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

// The fits' results are fractions over products of a few factors (Δ, the
// sums' denominator D, ν), reduced without a gcd of the whole: with
// h = gcd(x, F), gcd(x, F G) = h gcd(x/h, G), since x/h and F/h share
// nothing. And of a factor F that several numerators share, one gcd holds
// them all: with g = gcd(P mod F, F) for P a product of numbers, every y
// dividing a product of some of them has gcd(y, F) = gcd(y, g), a gcd with
// a small number (what F and the data share by chance: a few bits).
struct Factor {
    const mpz_class& value;
    const mpz_class& common; // gcd(y, value) = gcd(y, common) for the y reduced over it
};

// gcd(P mod F, F), P the product of the numbers that are not 0.
mpz_class commonPart(const mpz_class& F, std::initializer_list<const mpz_class*> numbers) {
    mpz_class product = 1, part;
    for (const mpz_class* v : numbers) {
        if (sgn(*v) == 0)
            continue;
        mpz_mod(part.get_mpz_t(), v->get_mpz_t(), F.get_mpz_t());
        product *= part;
        mpz_mod(product.get_mpz_t(), product.get_mpz_t(), F.get_mpz_t());
    }
    mpz_gcd(part.get_mpz_t(), product.get_mpz_t(), F.get_mpz_t());
    return part;
}

// num / (the factors' product) · 2^power in lowest terms, the product > 0.
mpq_class reduced(const mpz_class& num, std::initializer_list<Factor> factors, long power) {
    mpq_class q;
    if (sgn(num) == 0)
        return q;
    mpz_class &n = q.get_num(), &d = q.get_den(), removed = 1, h;
    n = num;
    for (const Factor& f : factors) {
        mpz_gcd(h.get_mpz_t(), n.get_mpz_t(), f.common.get_mpz_t());
        if (h != 1) {
            mpz_divexact(n.get_mpz_t(), n.get_mpz_t(), h.get_mpz_t());
            removed *= h;
        }
        d *= f.value;
    }
    if (removed != 1)
        mpz_divexact(d.get_mpz_t(), d.get_mpz_t(), removed.get_mpz_t());
    return timesTwoTo(std::move(q), power);
}

// The same rounded once; `root` for sqrt(|q|) with q's sign.
FitResult exactOf(const mpz_class& num, std::initializer_list<Factor> factors, long power,
                  bool root = false) {
    return exactOf(reduced(num, factors, power), root);
}

} // namespace

UncertainFit fitWeighted(const WeightedSums& sums) {
    if (sums.wide())
        return wideLine(sums);
    // Every result is a ratio of the integers of the sums over their one
    // denominator D, times a power of two, reduced once: rationals would
    // reduce every product and difference on the way (a gcd each).
    const WeightedSums::Exact e = sums.exact();
    if (e.n < 3)
        throw platform::EInvalidOp(); // ν = 0: χ²/ν is 0/0
    const mpz_class& D = e.den;
    const auto& [S, Sx, Sy, Sxx, Sxy, Syy] = e.num;
    const long w = e.w, x = e.x, y = e.y;      // the sums' units
    const mpz_class delta = S * Sxx - Sx * Sx; // Δ D² / 2^(2w+2x)
    if (sgn(delta) == 0)
        throw platform::EInvalidOp(); // every weight on one x: A is 0/0
    UncertainFit f;
    f.method = FitMethod::Weighted;
    f.n = e.n;
    f.dof = e.n - 2;
    const mpz_class numerator = S * Sxy - Sx * Sy;    // (S Sxy − Sx Sy) D² / 2^(2w+x+y)
    const mpz_class numeratorB = Sxx * Sy - Sx * Sxy; // (Sxx Sy − Sx Sxy) D² / 2^(2w+2x+y)
    // χ² = Syy − A Sxy − B Sy = chi2 · 2^(w+2y) / (Δ' D), Δ' = delta.
    const mpz_class chi2 = Syy * delta - numerator * Sxy - numeratorB * Sy;
    const mpz_class spreadY = S * Syy - Sy * Sy; // (S Syy − Sy²) D² / 2^(2w+2y)
    const mpz_class nu(static_cast<long>(f.dof));
    // Every numerator over Δ' below divides a product of these.
    const mpz_class common =
        commonPart(delta, {&S, &Sx, &Sxx, &D, &chi2, &numerator, &numerator, &numeratorB});
    const Factor over{delta, common}, overD{D, D}, overNu{nu, nu}, overY{spreadY, spreadY};
    f.A = exactOf(numerator, {over}, y - x);
    f.B = exactOf(numeratorB, {over}, y);
    f.sA = exactOf(mpz_class(S * D), {over}, -w - 2 * x, true);
    f.sB = exactOf(mpz_class(Sxx * D), {over}, -w, true);
    f.cov = exactOf(mpz_class(-(Sx * D)), {over}, -w - x);
    f.chi2 = exactOf(chi2, {over, overD}, w + 2 * y);
    f.chi2PerDof = exactOf(chi2, {over, overD, overNu}, w + 2 * y);
    f.p = tailRounded(f.chi2->exact.magnitude, f.dof);
    // u² χ²/ν: S D chi2 / (Δ' Δ' D ν), the D cancelled.
    f.sAScaled = exactOf(mpz_class(S * chi2), {over, over, overNu}, 2 * y - 2 * x, true);
    f.sBScaled = exactOf(mpz_class(Sxx * chi2), {over, over, overNu}, 2 * y, true);
    if (sgn(spreadY) != 0) {
        const mpq_class squared = reduced(mpz_class(numerator * numerator), {over, overY}, 0);
        f.r = signedRoot(squared, sgn(numerator));
        f.rSquared = exactOf(squared);
    }
    return f;
}

UncertainFit fitThroughOrigin(const WeightedSums& sums, bool weighted) {
    if (sums.wide())
        return wideOrigin(sums, weighted);
    const WeightedSums::Exact e = sums.exact();
    if (e.n < 2)
        throw platform::EInvalidOp(); // ν = 0
    const mpz_class& D = e.den;
    const mpz_class &Sxx = e.num[3], &Sxy = e.num[4], &Syy = e.num[5];
    const long w = e.w, x = e.x, y = e.y; // the sums' units
    if (sgn(Sxx) == 0)
        throw platform::EInvalidOp(); // every x is 0: A is 0/0
    UncertainFit f;
    f.method = weighted ? FitMethod::OriginWeighted : FitMethod::Origin;
    f.n = e.n;
    f.dof = e.n - 1;
    const mpz_class nu(static_cast<long>(f.dof));
    // Σw(y − Ax)² = Syy − A Sxy = residuals · 2^(w+2y) / (Sxx' D).
    const mpz_class residuals = Syy * Sxx - Sxy * Sxy;
    const mpz_class common = commonPart(Sxx, {&Sxy, &Sxy, &D, &residuals});
    const Factor over{Sxx, common}, overD{D, D}, overNu{nu, nu}, overY{Syy, Syy};
    f.A = exactOf(Sxy, {over}, y - x);
    // The error of A squared: residuals / (Sxx'² ν), the D cancelled.
    if (weighted) {
        f.sA = exactOf(D, {over}, -w - 2 * x, true);
        f.chi2 = exactOf(residuals, {over, overD}, w + 2 * y);
        f.chi2PerDof = exactOf(residuals, {over, overD, overNu}, w + 2 * y);
        f.p = tailRounded(f.chi2->exact.magnitude, f.dof);
        f.sAScaled = exactOf(residuals, {over, over, overNu}, 2 * y - 2 * x, true);
        f.sBScaled = FitResult{}; // 0
    } else {
        f.s = exactOf(residuals, {over, overD, overNu}, w + 2 * y, true);
        f.sA = exactOf(residuals, {over, over, overNu}, 2 * y - 2 * x, true);
    }
    if (sgn(Syy) != 0)
        f.rSquared = exactOf(mpz_class(Sxy * Sxy), {over, overY}, 0);
    return f;
}

} // namespace regression
