// SPDX-License-Identifier: GPL-3.0-or-later
#include "york_fit.h"

#include "balls.h"

#include "exact_rounding.h"
#include "fused_multiply.h"
#include "wide_number.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace regression {

namespace {

using namespace balls;

// ---------------------------------------------------------------------------
// The fixed point in hardware floats. Each pass works about a centre taken
// from the pass before (the W-weighted means), so that data far from 0
// lose nothing to cancellation: with x' = x − cx, y' = y − cy, P = W² u(y)²
// and Q = W² u(x)², the sums ΣWβV and ΣWβU are sums of P and Q times the
// products of x' and y' up to the second degree.

template <class F> struct Moments {
    F S0 = 0, Sx = 0, Sy = 0, Sxx = 0, Syy = 0;
    F p = 0, px = 0, py = 0, pxy = 0, pxx = 0;
    F q = 0, qx = 0, qy = 0, qxy = 0, qyy = 0;
};

// The iterate: the slope and a slope of the data's scale (the ratio of the
// weighted spreads of y and x), for a slope of 0.
struct Iterate {
    double b = 0, scale = 0;
    double cx = 0, cy = 0; // the W-weighted means of the last step
};

// What one pass tells before the fit: whether the x differ, whether every
// point's numbers square and invert in a double's range, and the means
// weighted by 1/u(y)² (in doubles, of use where the numbers are).
struct Survey {
    bool spread = false, moderate = true;
    double S0 = 0, Sx = 0, Sy = 0;
};

Survey survey(const YorkPoints& points) {
    Survey s;
    bool first = true;
    double x0 = 0;
    points.pass([&](std::span<const YorkPoint> block) {
        for (const YorkPoint& p : block) {
            if (first)
                x0 = p.x;
            first = false;
            s.spread = s.spread || p.x != x0;
            const double ax = std::abs(p.x), ay = std::abs(p.y);
            s.moderate = s.moderate && ax < 1e60 && ay < 1e60 && p.ux < 1e60 && p.uy < 1e60 &&
                         p.uy > 1e-60 && (p.ux == 0 || p.ux > 1e-60);
            const double w = 1 / (p.uy * p.uy);
            s.S0 += w;
            s.Sx += w * p.x;
            s.Sy += w * p.y;
        }
    });
    return s;
}

template <class F> Iterate iterateIn(const YorkPoints& points, const Survey& survey) {
    // The centre to start from: the means weighted by 1/u(y)², the
    // survey's where they are in a double's range.
    F S0 = survey.S0, Sx = survey.Sx, Sy = survey.Sy;
    if (!survey.moderate) {
        S0 = Sx = Sy = 0;
        points.pass([&](std::span<const YorkPoint> block) {
            for (const YorkPoint& p : block) {
                const F w = 1 / (F(p.uy) * F(p.uy));
                S0 += w;
                Sx += w * F(p.x);
                Sy += w * F(p.y);
            }
        });
    }
    F cx = Sx / S0, cy = Sy / S0, b = 0, previous = std::numeric_limits<F>::infinity();
    Iterate it;
    const F tolerance = std::numeric_limits<F>::epsilon() * 8;
    for (int step = 0; step < 200; ++step) { // from b = 0 the first step gives the weighted slope
        const F b2 = b * b;
        Moments<F> m;
        points.pass([&](std::span<const YorkPoint> block) {
            for (const YorkPoint& p : block) {
                const F vx = F(p.ux) * F(p.ux), vy = F(p.uy) * F(p.uy);
                const F x = F(p.x) - cx, y = F(p.y) - cy;
                const F W = 1 / (vy + b2 * vx);
                const F P = W * W * vy, Q = W * W * vx;
                m.S0 += W;
                m.Sx += W * x;
                m.Sy += W * y;
                m.Sxx += W * x * x;
                m.Syy += W * y * y;
                m.p += P;
                m.px += P * x;
                m.py += P * y;
                m.pxy += P * x * y;
                m.pxx += P * x * x;
                m.q += Q;
                m.qx += Q * x;
                m.qy += Q * y;
                m.qxy += Q * x * y;
                m.qyy += Q * y * y;
            }
        });
        const F dx = m.Sx / m.S0, dy = m.Sy / m.S0;
        const F pUV = m.pxy - dy * m.px - dx * m.py + dx * dy * m.p;
        const F pUU = m.pxx - 2 * dx * m.px + dx * dx * m.p;
        const F qVV = m.qyy - 2 * dy * m.qy + dy * dy * m.q;
        const F qUV = m.qxy - dy * m.qx - dx * m.qy + dx * dy * m.q;
        const F next = (pUV + b * qVV) / (pUU + b * qUV);
        if (!std::isfinite(next))
            return {std::numeric_limits<double>::quiet_NaN(), 0};
        cx += dx;
        cy += dy;
        const F spreadX = m.Sxx - m.S0 * dx * dx, spreadY = m.Syy - m.S0 * dy * dy;
        it.scale =
            spreadX > 0 && spreadY > 0 ? static_cast<double>(std::sqrt(spreadY / spreadX)) : 0;
        const F change = std::abs(next - b);
        b = next;
        it.b = static_cast<double>(b);
        it.cx = static_cast<double>(cx);
        it.cy = static_cast<double>(cy);
        // Settled, or no nearer from one step to the next once rounding rules.
        if (change <= tolerance * std::abs(next) || (step > 20 && change >= previous))
            break;
        previous = change;
    }
    return it;
}

// ---------------------------------------------------------------------------
// A number or a ball of one kind as the same number of another.
template <class T, class F> T as(const F& v) {
    if constexpr (std::is_same_v<T, F>)
        return v;
    else if constexpr (std::is_same_v<T, Fused>)
        return fused(v);
    else if constexpr (std::is_same_v<T, Pair>)
        return plain(v);
    else if constexpr (std::is_same_v<T, FusedBall>)
        return {fused(v.v), v.r};
    else
        return {plain(v.v), v.r};
}

// A ball times a number and plus a number known exactly (a variance).
template <class K> K times(const K& a, const typename K::Value& v) {
    const typename K::Value p = a.v * v;
    return {p, magnitude(v) * a.r + rounding(p)};
}
template <class K> K plus(const K& a, const typename K::Value& v) {
    const typename K::Value s = a.v + v;
    return {s, a.r + rounding(s)};
}

// ---------------------------------------------------------------------------
// York's equations at a slope, in balls, in one pass over the points.
//
// With x and y taken from a centre, e0 = y − b x, the means X̄ and
// c = Ȳ − b X̄ (so that e = V − b U = e0 − c) and Q = W² u(x)²: since
// U u(y)² + b V u(x)² = U/W + b e u(x)², Wβ = W U + b Q e, and so
// g = ΣWβe = ΣW U e + b ΣQ e². Both sums, and those of the results, expand
// into sums over the points that need neither mean, so one pass gives them
// all; the means are then those sums' ratios. The centre lies near the
// means, so the expansion cancels little, and the terms W U e are smaller
// than the W β V of the equations as written by the ratio of a residual to
// the spread of y: a bound of their rounding as tight as theirs or tighter.
// Several slopes share each pass.

template <class B> struct Sums {
    double cx = 0, cy = 0;     // the centre the points are taken from (the same for every slope)
    B b, b2;                   // the slope (a point, or the bracket as a ball) and its square
    B S0, SX, SE, SXE;         // ΣW, ΣWx, ΣWe0, ΣWxe0
    B SQ, SQE, SQEE;           // ΣQ, ΣQe0, ΣQe0²
    B SEE;                     // ΣWe0²: S
    B SXX, SQX, SQXE;          // ΣWx², ΣQx, ΣQxe0: the results only
    B SR, SRE, SREE;           // ΣR, ΣRe0, ΣRe0² with R = W³ u(x)⁴: the results only
    B X, c;                    // X̄ and Ȳ − b X̄ from the centre
    B g, Sb, Sbb, SS;          // g; ΣWβ, ΣWβ² (the results); ΣWe² (S)
    bool results = false;      // Sb and Sbb too
    bool sumOfSquares = false; // SS too
    int twinOf = -1;           // the slope whose midpoint this one shares (its results)
    bool hasTwin = false;      // that slope
    bool skipped = false;      // left out of the pass
    B H;                       // ΣQe²
};

// The sums go point by point into a chunk's, and chunk by chunk into the
// pass's: each addition then rounds a partial sum of at most a chunk, and
// the bound of the rounding grows with the chunk, not with the file. Each
// chunk's numbers are made 113-bit once, for every slope of the pass.
constexpr std::size_t chunk = 256;

// The coordinates are taken from a centre near the W-weighted means, so
// that data far from 0 keep their digits in U = x − X̄ and V = y − Ȳ.
template <class B> struct Chunk {
    std::size_t size = 0;
    B x[chunk], y[chunk];
    typename B::Value vx[chunk], vy[chunk];
};

// v − c: exact in 113 bits where the two doubles' leading bits lie at most
// 58 apart (at most 112 bits from the higher one's first to the lower one's last).
template <class B> B from(double v, double c);
template <> Ball from<Ball>(double v, double c) {
    const Quad d = static_cast<Quad>(v) - static_cast<Quad>(c);
    if (v == 0 || c == 0 || std::abs(std::ilogb(v) - std::ilogb(c)) <= 58)
        return {d, 0};
    return {d, rounding(d)};
}
// As a pair, v − c is always exact (a finite sum of two doubles).
template <> PairBall from<PairBall>(double v, double c) {
    return {twoSum(v, -c), 0};
}

// u², exact: in 113 bits always, as a pair where it and its error term
// are normal (moderate data only take this route).
template <class B> typename B::Value square(double u);
template <> Quad square<Ball>(double u) {
    return static_cast<Quad>(u) * u;
}
template <> Pair square<PairBall>(double u) {
    return twoProduct(u, u);
}

// A slope as a ball of its kind; as a pair, widened by the distance the
// slope moves in becoming one (none for a slope that snapped() gave).
template <class B> B slopeBall(Quad slope, long double radius);
template <> Ball slopeBall<Ball>(Quad slope, long double radius) {
    return {slope, radius};
}
template <> PairBall slopeBall<PairBall>(Quad slope, long double radius) {
    const Pair v = pairOf(slope);
    const Quad moved = quadOf(v) - slope; // exact: the two lie within 2^-105 of each other
    return {v, static_cast<double>((radius + magnitude(moved)) * (1 + 0x1p-50L))};
}
// The slope nearest to `slope` that a ball of the kind holds exactly.
template <class B> Quad snapped(Quad slope) {
    if constexpr (std::is_same_v<B, PairBall>)
        return quadOf(pairOf(slope));
    return slope;
}
inline Quad toQuad(Quad v) {
    return v;
}
inline Quad toQuad(const Pair& v) {
    return quadOf(v);
}

// What each kind of ball resolves: its bound of one operation's rounding,
// the narrowest bracket of a located root, relative to the slope's size,
// and the narrowest bracket its slopes hold.
template <class B> struct Resolution;
template <> struct Resolution<Ball> {
    static constexpr double unit = 0x1p-112, located = 1e-31;
    static constexpr long double narrowest = 0x1p-108L;
};
template <> struct Resolution<PairBall> {
    static constexpr double unit = 0x1p-98, located = 1e-27;
    static constexpr long double narrowest = 0x1p-94L;
};

template <class B, class Each>
void chunked(std::span<const YorkPoint> block, double cx, double cy, const Each& each) {
    Chunk<B> c;
    for (std::size_t start = 0; start < block.size(); start += chunk) {
        c.size = std::min(chunk, block.size() - start);
        for (std::size_t i = 0; i < c.size; ++i) {
            const YorkPoint& p = block[start + i];
            c.x[i] = from<B>(p.x, cx);
            c.y[i] = from<B>(p.y, cy);
            c.vx[i] = square<B>(p.ux); // exact: 106 bits at most
            c.vy[i] = square<B>(p.uy);
        }
        each(c);
    }
}

// One chunk's sums at one slope, worked out in balls of the kind K: the
// chunk's own (B) or, for pairs, the same numbers with fused products.
template <class K, class B> void addChunk(const Chunk<B>& c, Sums<B>& s) {
    K S0, SX, SE, SXE, SQ, SQE, SQEE, SEE, SXX, SQX, SQXE, SR, SRE, SREE;
    const K b = as<K>(s.b), b2 = as<K>(s.b2);
    for (std::size_t i = 0; i < c.size; ++i) {
        const auto vx = as<typename K::Value>(c.vx[i]), vy = as<typename K::Value>(c.vy[i]);
        const K x = as<K>(c.x[i]), y = as<K>(c.y[i]);
        const K W = reciprocal(plus(times(b2, vx), vy));
        const K e0 = y - b * x;
        const K Wx = W * x, We = W * e0, Wv = times(W, vx);
        const K Q = W * Wv, Qe = Q * e0;
        S0 += W;
        SX += Wx;
        SE += We;
        SXE += Wx * e0;
        SQ += Q;
        SQE += Qe;
        SQEE += Qe * e0;
        if (s.sumOfSquares)
            SEE += We * e0;
        if (s.results) {
            const K Qx = Q * x, R = Q * Wv, Re = R * e0;
            SXX += Wx * x;
            SQX += Qx;
            SQXE += Qx * e0;
            SR += R;
            SRE += Re;
            SREE += Re * e0;
        }
    }
    s.S0 += as<B>(S0);
    s.SX += as<B>(SX);
    s.SE += as<B>(SE);
    s.SXE += as<B>(SXE);
    s.SQ += as<B>(SQ);
    s.SQE += as<B>(SQE);
    s.SQEE += as<B>(SQEE);
    s.SEE += as<B>(SEE);
    s.SXX += as<B>(SXX);
    s.SQX += as<B>(SQX);
    s.SQXE += as<B>(SQXE);
    s.SR += as<B>(SR);
    s.SRE += as<B>(SRE);
    s.SREE += as<B>(SREE);
}

// Two balls about one midpoint, the slope's own and the bracket's: the
// ball arithmetic of each, the midpoints worked out once for both.
template <class K> struct Twin {
    typename K::Value v = 0;
    typename K::Radius r = 0, R = 0; // the slope's radius, the bracket's
};
template <class K> Twin<K> twin(const K& one, const K& other) { // one midpoint
    return {one.v, one.r, other.r};
}
template <class K> Twin<K> operator+(const Twin<K>& a, const Twin<K>& b) {
    const typename K::Value v = a.v + b.v;
    const auto rounded = rounding(v);
    return {v, a.r + b.r + rounded, a.R + b.R + rounded};
}
template <class K> Twin<K> operator-(const Twin<K>& a, const Twin<K>& b) {
    const typename K::Value v = a.v - b.v;
    const auto rounded = rounding(v);
    return {v, a.r + b.r + rounded, a.R + b.R + rounded};
}
template <class K> Twin<K> operator*(const Twin<K>& a, const Twin<K>& b) {
    const typename K::Value v = a.v * b.v;
    const auto rounded = rounding(v);
    const auto ma = magnitude(a.v), mb = magnitude(b.v);
    return {v, ma * b.r + mb * a.r + a.r * b.r + rounded,
            ma * b.R + mb * a.R + a.R * b.R + rounded};
}
template <class K> Twin<K> times(const Twin<K>& a, const typename K::Value& x) {
    const typename K::Value v = a.v * x;
    const auto rounded = rounding(v);
    const auto m = magnitude(x);
    return {v, m * a.r + rounded, m * a.R + rounded};
}
template <class K> Twin<K> plus(const Twin<K>& a, const typename K::Value& x) {
    const typename K::Value v = a.v + x;
    const auto rounded = rounding(v);
    return {v, a.r + rounded, a.R + rounded};
}
template <class K> Twin<K> reciprocal(const Twin<K>& d) { // as balls::reciprocal, both radii
    using R = typename K::Radius;
    const typename K::Value v = inverseOf(d.v);
    const R m = magnitude(d.v), rounded = rounding(v),
            infinite = std::numeric_limits<R>::infinity();
    if (!positive(d.v))
        return {v, infinite, infinite};
    return {v, d.r <= m / 2 ? 2 * (d.r / m) / m + rounded : infinite,
            d.R <= m / 2 ? 2 * (d.R / m) / m + rounded : infinite};
}
template <class K> K first(const Twin<K>& t) {
    return {t.v, t.r};
}
template <class K> K second(const Twin<K>& t) {
    return {t.v, t.R};
}

// One chunk's sums at a slope (`one`, exactly there) and over a bracket
// about it (`other`, with the results), the midpoints shared.
template <class K, class B> void addTwinChunk(const Chunk<B>& c, Sums<B>& one, Sums<B>& other) {
    using T = Twin<K>;
    T S0, SX, SE, SXE, SQ, SQE, SQEE;
    K SEE, SXX, SQX, SQXE, SR, SRE, SREE; // of `one`; the results of `other`
    const T b = twin(as<K>(one.b), as<K>(other.b)), b2 = twin(as<K>(one.b2), as<K>(other.b2));
    for (std::size_t i = 0; i < c.size; ++i) {
        const auto vx = as<typename K::Value>(c.vx[i]), vy = as<typename K::Value>(c.vy[i]);
        const K xk = as<K>(c.x[i]), yk = as<K>(c.y[i]);
        const T x = twin(xk, xk), y = twin(yk, yk);
        const T W = reciprocal(plus(times(b2, vx), vy));
        const T e0 = y - b * x;
        const T Wx = W * x, We = W * e0, Wv = times(W, vx);
        const T Q = W * Wv, Qe = Q * e0;
        S0 = S0 + W;
        SX = SX + Wx;
        SE = SE + We;
        SXE = SXE + Wx * e0;
        SQ = SQ + Q;
        SQE = SQE + Qe;
        SQEE = SQEE + Qe * e0;
        if (one.sumOfSquares)
            SEE += first(We) * first(e0);
        const K Qo = second(Q), Wvo = second(Wv), eo = second(e0);
        const K Qx = Qo * xk, R = Qo * Wvo, Re = R * eo;
        SXX += second(Wx) * xk;
        SQX += Qx;
        SQXE += Qx * eo;
        SR += R;
        SRE += Re;
        SREE += Re * eo;
    }
    one.S0 += as<B>(first(S0));
    one.SX += as<B>(first(SX));
    one.SE += as<B>(first(SE));
    one.SXE += as<B>(first(SXE));
    one.SQ += as<B>(first(SQ));
    one.SQE += as<B>(first(SQE));
    one.SQEE += as<B>(first(SQEE));
    other.S0 += as<B>(second(S0));
    other.SX += as<B>(second(SX));
    other.SE += as<B>(second(SE));
    other.SXE += as<B>(second(SXE));
    other.SQ += as<B>(second(SQ));
    other.SQE += as<B>(second(SQE));
    other.SQEE += as<B>(second(SQEE));
    one.SEE += as<B>(SEE);
    other.SXX += as<B>(SXX);
    other.SQX += as<B>(SQX);
    other.SQXE += as<B>(SQXE);
    other.SR += as<B>(SR);
    other.SRE += as<B>(SRE);
    other.SREE += as<B>(SREE);
}

template <class B, class K>
void evaluateBlock(std::span<const YorkPoint> block, std::vector<Sums<B>>& at) {
    chunked<B>(block, at[0].cx, at[0].cy, [&](const Chunk<B>& c) {
        for (std::size_t j = 0; j < at.size(); ++j)
            if (at[j].skipped)
                continue;
            else if (at[j].twinOf < 0 && !at[j].hasTwin)
                addChunk<K>(c, at[j]);
            else if (at[j].twinOf >= 0)
                addTwinChunk<K>(c, at[static_cast<std::size_t>(at[j].twinOf)], at[j]);
    });
}

// The pairs' pass compiled for a processor with fused multiply-adds,
// everything it calls inlined into it, so that the products use them.
[[gnu::target("fma"), gnu::flatten]] void evaluateFused(std::span<const YorkPoint> block,
                                                        std::vector<Sums<PairBall>>& at) {
    evaluateBlock<PairBall, FusedBall>(block, at);
}

template <class B> void evaluate(const YorkPoints& points, std::vector<Sums<B>>& at) {
    points.pass([&](std::span<const YorkPoint> block) {
        if constexpr (std::is_same_v<B, PairBall>)
            if (processorFuses()) {
                evaluateFused(block, at);
                return;
            }
        evaluateBlock<B, B>(block, at);
    });
    // The true means make ΣW U = 0 and ΣW e = 0 exactly: the identities
    // below hold for the true sums, so the balls of both sides agree.
    for (Sums<B>& s : at) {
        if (s.skipped)
            continue;
        const B inverse = reciprocal(s.S0);
        s.X = s.SX * inverse;
        s.c = s.SE * inverse;
        const B SQe = s.SQE - s.c * s.SQ;           // ΣQe
        const B WUe = s.SXE - s.X * s.SE;           // ΣW U e
        const B Qee = s.SQEE - s.c * (s.SQE + SQe); // ΣQe²
        s.g = WUe + s.b * Qee;
        s.H = Qee;
        if (s.sumOfSquares)
            s.SS = s.SEE - s.c * s.SE; // ΣW(e0 − c)²
        if (s.results) {
            s.Sb = s.b * SQe; // ΣWβ = ΣW U + b ΣQe
            const B WUU = s.SXX - s.X * s.SX;
            const B QUe = (s.SQXE - s.c * s.SQX) - s.X * SQe;
            const B Ree = s.SREE - s.c * (s.SRE + (s.SRE - s.c * s.SR));
            // Wβ² = W U² + 2b Q U e + b² R e².
            s.Sbb = WUU + s.b * ((QUe + QUe) + s.b * Ree);
        }
    }
}

template <class B> Sums<B> at(Quad slope, long double radius, bool results, double cx, double cy) {
    Sums<B> s;
    s.cx = cx;
    s.cy = cy;
    s.b = slopeBall<B>(slope, radius);
    s.b2 = s.b * s.b;
    s.results = results;
    return s;
}

template <class B> B gOf(const Sums<B>& s) {
    return s.g;
}

// g' over the slopes of a ball whose sums hold the results': with
// W' = −2bQ, Q' = −4bR and e0' = −x, each sum's derivative is a sum of the
// same pass, and g' the derivative of g's expression in them; each ball
// holds its sum at every slope of the ball, so the expression's ball holds
// g' at every one.
template <class B> B derivativeOfG(const Sums<B>& s) {
    const B two = exact<B>(2), four = exact<B>(4), b = s.b;
    const B dS0 = -(two * b * s.SQ), dSX = -(two * b * s.SQX);
    const B dSE = -(two * b * s.SQE) - s.SX, dSXE = -(two * b * s.SQXE) - s.SXX;
    const B dSQ = -(four * b * s.SR), dSQE = -(four * b * s.SRE) - s.SQX;
    const B dSQEE = -(four * b * s.SREE) - two * s.SQXE;
    const B inverse = reciprocal(s.S0);
    const B dc = (dSE - s.c * dS0) * inverse;
    const B dH = dSQEE - two * (dc * s.SQE + s.c * dSQE) + two * s.c * dc * s.SQ + s.c * s.c * dSQ;
    return dSXE - (dSX * s.SE + s.SX * dSE) * inverse + s.SX * s.SE * dS0 * inverse * inverse +
           s.H + b * dH;
}

// A ball's middle in 113 bits, within 2^-113 of it.
Quad middleOf(const Ball& b) {
    return b.v;
}
Quad middleOf(const PairBall& b) {
    return quadOf(b.v);
}

// Every result proven from the sums over the bracket, or nullopt; S from
// SS, which encloses it at the root.
template <class K>
std::optional<UncertainFit> resultsOf(const Sums<K>& s, const K& SS, Quad lo, Quad hi,
                                      long long n) {
    UncertainFit f;
    f.method = FitMethod::York;
    f.n = n;
    f.dof = n - 2;
    const mpq_class low = rationalOf(lo), high = rationalOf(hi);
    f.A = exactOf(mpq_class((low + high) / 2));
    if (!sharedRounding(f.A, low, high))
        return std::nullopt;
    const K inverse = reciprocal(s.S0);
    // Back from the centre: a = Ȳ − b X̄ and x̄ of the points as they are.
    const K cx = exact<K>(s.cx), cy = exact<K>(s.cy);
    const K a = s.c + (cy - s.b * cx);
    const K xBar = (s.X + s.Sb * inverse) + cx;
    const K spread = s.Sbb - s.Sb * s.Sb * inverse;
    if (provenSign(spread) != 1)
        return std::nullopt;
    const K sb2 = reciprocal(spread);
    const K sa2 = inverse + xBar * xBar * sb2;
    const K nu = exact<K>(static_cast<double>(f.dof));
    const K perDof = SS * reciprocal(nu);
    const auto B = proven(a), sA = proven(sb2, true), sB = proven(sa2, true);
    const auto cov = proven(-(xBar * sb2)), chi2 = proven(SS), chi2PerDof = proven(perDof);
    const auto sAScaled = proven(sb2 * perDof, true), sBScaled = proven(sa2 * perDof, true);
    if (!B || !sA || !sB || !cov || !chi2 || !chi2PerDof || !sAScaled || !sBScaled)
        return std::nullopt;
    // p falls as S grows: proven when it rounds alike at both ends of S.
    // For ν >= 2 the χ² density never exceeds 1/2, so p at the middle of S
    // is within half of S's width of p anywhere on it: one tail in 113-bit
    // floats where that proves the rounding, both ends' where it does not.
    // S's middle in 113 bits (within 2^-113 of it) and its half-width 2r,
    // while S lies clearly above 0.
    std::optional<FitResult> pShown;
    const Quad middle = middleOf(SS);
    const long double halfWidth = 2 * static_cast<long double>(SS.r);
    if (f.dof >= 2 && middle > 4 * halfWidth)
        if (std::optional<Ball> p = quickTail(middle, f.dof)) {
            p->r += halfWidth * (1 + 0x1p-60L);
            pShown = proven(*p);
        }
    if (!pShown) {
        const auto [sLow, sHigh] = ends(SS);
        if (sgn(sLow) < 0)
            return std::nullopt;
        const FitResult pLow = tailRounded(sHigh, f.dof), pHigh = tailRounded(sLow, f.dof);
        if (!sameRounding(pLow, pHigh))
            return std::nullopt;
        pShown = pLow; // p at one end of S, rounding as p at every S between
    }
    f.B = *B;
    f.sA = *sA;
    f.sB = *sB;
    f.cov = *cov;
    f.chi2 = *chi2;
    f.chi2PerDof = *chi2PerDof;
    f.p = *pShown;
    f.sAScaled = *sAScaled;
    f.sBScaled = *sBScaled;
    return f;
}

// ---------------------------------------------------------------------------
// Where the root lies, before it is proven: g at three slopes in
// double-double numbers without error bounds (for moderate data only),
// several times faster than the balls. Nothing is proven from these.

// g at a slope, its derivative there and a bound of the size of what its
// rounding adds up: Σ W|x|m + |b| ΣQ|e0|·2m, m = |y| + |b x| the size of
// the cancelling e0. g in double-double numbers, its derivative (needed
// to far fewer digits) in doubles, in one pass as the balls' (the centre
// as theirs). Nothing is proven from these.
struct Located {
    Quad g = 0, slope = 0;
    double size = 0;
};

// The running sums of locate(): those of g in pairs, those only its
// derivative needs in doubles (with R = W³ u(x)⁴), a block's added up
// before they join the pass's.
struct LocateSums {
    Pair b, b2, S0, SX, SE, SXE, SQ, SQE, SQEE;
    Pair SXX, SQX, SQXE, SR, SRE, SREE;
    double size = 0;
    double cx = 0, cy = 0;
};

template <class P> void locateBlock(std::span<const YorkPoint> block, LocateSums& s) {
    const P b = as<P>(s.b), b2 = as<P>(s.b2);
    P S0, SX, SE, SXE, SQ, SQE, SQEE;
    double SXX = 0, SQX = 0, SQXE = 0, SR = 0, SRE = 0, SREE = 0, size = 0;
    for (const YorkPoint& p : block) {
        const P vx = as<P>(twoProduct(p.ux, p.ux)), vy = as<P>(twoProduct(p.uy, p.uy));
        const P x = as<P>(twoSum(p.x, -s.cx)), y = as<P>(twoSum(p.y, -s.cy));
        const P W = inverseOf(vy + b2 * vx);
        const P e0 = y - b * x;
        const P Wx = W * x, Wv = W * vx, Q = W * Wv, Qe = Q * e0;
        S0 = S0 + W;
        SX = SX + Wx;
        SE = SE + W * e0;
        SXE = SXE + Wx * e0;
        SQ = SQ + Q;
        SQE = SQE + Qe;
        SQEE = SQEE + Qe * e0;
        const double Qx = Q.hi * x.hi, R = Q.hi * Wv.hi, Re = R * e0.hi;
        SXX += Wx.hi * x.hi;
        SQX += Qx;
        SQXE += Qx * e0.hi;
        SR += R;
        SRE += Re;
        SREE += Re * e0.hi;
        const double m = std::abs(y.hi) + std::abs(b.hi * x.hi);
        size += (std::abs(Wx.hi) + 2 * std::abs(b.hi * Qe.hi)) * m;
    }
    s.S0 = s.S0 + as<Pair>(S0);
    s.SX = s.SX + as<Pair>(SX);
    s.SE = s.SE + as<Pair>(SE);
    s.SXE = s.SXE + as<Pair>(SXE);
    s.SQ = s.SQ + as<Pair>(SQ);
    s.SQE = s.SQE + as<Pair>(SQE);
    s.SQEE = s.SQEE + as<Pair>(SQEE);
    s.SXX = s.SXX + Pair{SXX};
    s.SQX = s.SQX + Pair{SQX};
    s.SQXE = s.SQXE + Pair{SQXE};
    s.SR = s.SR + Pair{SR};
    s.SRE = s.SRE + Pair{SRE};
    s.SREE = s.SREE + Pair{SREE};
    s.size += size;
}

[[gnu::target("fma"), gnu::flatten]] void locateFused(std::span<const YorkPoint> block,
                                                      LocateSums& s) {
    locateBlock<Fused>(block, s);
}

Located locate(const YorkPoints& points, Quad slope, double cx, double cy) {
    LocateSums s;
    s.cx = cx;
    s.cy = cy;
    s.b = pairOf(slope);
    s.b2 = s.b * s.b;
    points.pass([&](std::span<const YorkPoint> block) {
        if (processorFuses())
            locateFused(block, s);
        else
            locateBlock<Pair>(block, s);
    });
    Located l;
    const Pair inv = inverse(s.S0), X = s.SX * inv, c = s.SE * inv;
    const Pair SQe = s.SQE - c * s.SQ;
    const Pair H = s.SQEE - c * (s.SQE + SQe); // ΣQe²
    l.g = quadOf((s.SXE - X * s.SE) + s.b * H);
    l.size = s.size;
    // The derivative: with W' = −2bQ, Q' = −4bR and e0' = −x, each sum's
    // derivative is a sum of the pass too.
    const Quad b = quadOf(s.b), S0 = quadOf(s.S0), SX = quadOf(s.SX), SE = quadOf(s.SE);
    const Quad SQ = quadOf(s.SQ), SQE = quadOf(s.SQE), cq = SE / S0;
    const Quad SQX = quadOf(s.SQX), SQXE = quadOf(s.SQXE), SR = quadOf(s.SR);
    const Quad dS0 = -2 * b * SQ, dSX = -2 * b * SQX, dSE = -2 * b * SQE - SX;
    const Quad dSXE = -2 * b * SQXE - quadOf(s.SXX), dSQ = -4 * b * SR;
    const Quad dSQE = -4 * b * quadOf(s.SRE) - SQX, dSQEE = -4 * b * quadOf(s.SREE) - 2 * SQXE;
    const Quad dc = (dSE - cq * dS0) / S0;
    const Quad dH = dSQEE - 2 * (dc * SQE + cq * dSQE) + 2 * cq * dc * SQ + cq * cq * dSQ;
    l.slope = dSXE - (dSX * SE + SX * dSE) / S0 + SX * SE * dS0 / (S0 * S0) + quadOf(H) + b * dH;
    return l;
}

// The root by inverse quadratic interpolation through g at lo, mid and hi,
// or the secant's where the three do not allow it.
Quad rootEstimate(Quad lo, Quad mid, Quad hi, Quad gLo, Quad gMid, Quad gHi) {
    Quad estimate = gHi != gLo ? lo - gLo * (hi - lo) / (gHi - gLo) : mid;
    if (gLo != gMid && gMid != gHi && gLo != gHi) {
        const Quad quadratic = lo * gMid * gHi / ((gLo - gMid) * (gLo - gHi)) +
                               mid * gLo * gHi / ((gMid - gLo) * (gMid - gHi)) +
                               hi * gLo * gMid / ((gHi - gLo) * (gHi - gMid));
        if (quadratic >= lo && quadratic <= hi)
            estimate = quadratic;
    }
    return estimate;
}

// The slope bracketed and narrowed in balls, from the iterate `start`.
template <class B>
std::optional<UncertainFit> fitInBalls(const YorkPoints& points, long long n, double start,
                                       double scale, double cx, double cy, bool moderate,
                                       mpq_class& lastLo, mpq_class& lastHi, bool& bracketed) {
    Quad centre = start;
    const double size = start != 0 ? std::abs(start) : (scale > 0 ? scale : 1);
    Quad half = static_cast<Quad>(size) * static_cast<Quad>(1e-12);
    bool located = false;
    if (moderate) {
        // Located first without bounds; the balls then start from a bracket
        // whose ends g just clears its own rounding at: about 2^-112 of the
        // terms it cancels for each addition a partial sum goes through.
        // One Newton step from the iterate: off by about the iterate's
        // error times the relative error of the derivative (in doubles)
        // and its square times g''/g': far less than such a bracket.
        const Located l = locate(points, centre, cx, cy);
        if (l.slope != 0 && std::isfinite(static_cast<double>(l.slope)) &&
            std::isfinite(static_cast<double>(l.g))) {
            const double additions = 16 + static_cast<double>(std::min<long long>(n, 256)) +
                                     static_cast<double>(n) / 256;
            const double radius = Resolution<B>::unit * l.size * additions * 8;
            centre = centre - l.g / l.slope;
            const double wanted = 4 * radius / std::abs(static_cast<double>(l.slope));
            half = static_cast<Quad>(std::max(wanted, size * Resolution<B>::located));
            located = true;
        }
    }
    bool have = false;
    for (int round = 0; round < 12; ++round) {
        const Quad lo = snapped<B>(centre - half), hi = snapped<B>(centre + half);
        // The results are worked out alongside once the bracket is narrow
        // enough to prove them.
        const bool narrow = half <= static_cast<Quad>(size) * static_cast<Quad>(1e-18);
        std::vector<Sums<B>> sums = {at<B>(lo, 0, false, cx, cy), at<B>(hi, 0, false, cx, cy)};
        sums[0].sumOfSquares = narrow;
        // A narrow bracket gets the results over it, from a ball about its
        // lower end that holds it whole (its midpoints those of the lower
        // end's, worked out once); a wide one g at its centre, for a root
        // by inverse quadratic interpolation (off by about h³, where the
        // secant's is h²).
        // There g at the upper end is first taken from the lower end's and
        // g' over the bracket (g(hi) = g(lo) + (hi − lo) g'(ξ)), and only
        // where that leaves its sign unproven worked out in a pass of its own.
        if (narrow) {
            sums.push_back(at<B>(lo, magnitude(hi - lo) * (1 + 0x1p-60L), true, cx, cy));
            sums[2].twinOf = 0;
            sums[0].hasTwin = true;
            sums[1].skipped = true;
        } else {
            sums.push_back(at<B>(centre, 0, false, cx, cy));
        }
        evaluate(points, sums);
        if (narrow) {
            const B width = slopeBall<B>(hi - lo, rounding(hi - lo));
            sums[1].g = gOf(sums[0]) + width * derivativeOfG(sums[2]);
            const auto below = provenSign(gOf(sums[0])), above = provenSign(sums[1].g);
            if (!below || !above || *below == 0 || *above == 0 || *below == *above) {
                std::vector<Sums<B>> upper = {at<B>(hi, 0, false, cx, cy)};
                evaluate(points, upper);
                sums[1] = upper[0];
            }
        }
        const B gLo = gOf(sums[0]), gHi = gOf(sums[1]);
        const auto sLo = provenSign(gLo), sHi = provenSign(gHi);
        const Quad dLo = toQuad(gLo.v), dHi = toQuad(gHi.v), dMid = toQuad(gOf(sums[2]).v);
        const Quad secant = narrow ? (dHi != dLo ? lo - dLo * (hi - lo) / (dHi - dLo) : centre)
                                   : rootEstimate(lo, centre, hi, dLo, dMid, dHi);
        if (sLo && sHi && (*sLo == 0 || *sHi == 0 || *sLo != *sHi)) {
            have = bracketed = true;
            lastLo = rationalOf(lo);
            lastHi = rationalOf(hi);
            if (*sLo == 0 || *sHi == 0) { // an end is the root itself
                const Quad root = *sLo == 0 ? lo : hi;
                std::vector<Sums<B>> exactly = {at<B>(root, 0, true, cx, cy)};
                exactly[0].sumOfSquares = true;
                evaluate(points, exactly);
                lastLo = lastHi = rationalOf(root);
                return resultsOf(exactly[0], exactly[0].SS, root, root, n);
            }
            if (narrow) {
                // S is stationary at the root (dS/db = −2g), so S over the
                // bracket is S at its lower end within 2 sup|g| (hi − lo):
                // far narrower than S in the bracket's ball, which adds up
                // every point's change with the slope.
                using R = typename B::Radius;
                const B gBracket = gOf(sums[2]);
                const R sup = magnitude(gBracket.v) + 2 * gBracket.r;
                const R width = static_cast<R>(magnitude(hi - lo)) * (1 + 0x1p-50L);
                B S = sums[0].SS;
                S.r = (S.r + 2 * sup * width) * (1 + 0x1p-50L);
                if (auto f = resultsOf(sums[2], S, lo, hi, n))
                    return f;
            }
            // Narrower, but not below where g's own error hides its sign: the
            // slope g changes by at least 8 of its radius across each half.
            const Quad slopeOfG = (dLo - dHi) / (hi - lo);
            const long double resolution =
                8 * std::max(gLo.r, gHi.r) / magnitude(slopeOfG) * (1 + 0x1p-50L);
            // The secant from a bracket of width h errs by about h² g''/g':
            // far below what g's error lets a bracket narrow to, unless g
            // bends sharply (the round after then finds one sign at both ends
            // and moves on). A bracket the results failed in shrinks a
            // thousandfold.
            Quad next = narrow ? half * static_cast<Quad>(1e-3) : half * static_cast<Quad>(1e-17);
            if (magnitude(next) < resolution)
                next = static_cast<Quad>(static_cast<double>(resolution)) * 2;
            if (!(next < half))
                return std::nullopt; // 113 bits run out before the proof
            // 2^-108 of the slope: about the narrowest bracket 113 bits hold.
            if (magnitude(next) < magnitude(centre) * Resolution<B>::narrowest)
                return std::nullopt;
            centre = secant;
            half = next;
            continue;
        }
        if (!sLo || !sHi) {
            if (have)
                return std::nullopt;     // 113 bits run out before the proof
            half *= located ? 30 : 1000; // too near the root to tell: wider
            continue;
        }
        // One sign at both ends: the root lies beyond, where the secant points.
        const Quad distance = secant > centre ? secant - centre : centre - secant;
        centre = secant;
        half = half + 2 * distance;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// The exact route, for a few points: York's equations in rationals.

struct Points {
    std::vector<mpq_class> x, y, vx, vy;
};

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

// Every result at the slope b, exactly, rounded once.
UncertainFit exactResults(const Points& p, const mpq_class& b, long long n) {
    const AtSlope r = evaluate(p, b, true);
    UncertainFit f;
    f.method = FitMethod::York;
    f.n = n;
    f.dof = n - 2;
    f.A = exactOf(b);
    f.B = exactOf(r.a);
    f.sA = exactOf(r.sb2, true);
    const mpq_class sa2 = 1 / r.sumW + r.xBar * r.xBar * r.sb2;
    f.sB = exactOf(sa2, true);
    f.cov = exactOf(mpq_class(-r.xBar * r.sb2));
    const mpq_class perDof = r.S / static_cast<long>(f.dof);
    f.chi2 = exactOf(r.S);
    f.chi2PerDof = exactOf(perDof);
    f.p = tailRounded(r.S, f.dof);
    f.sAScaled = exactOf(mpq_class(r.sb2 * perDof), true);
    f.sBScaled = exactOf(mpq_class(sa2 * perDof), true);
    return f;
}

bool sameResults(const UncertainFit& a, const UncertainFit& b) {
    const FitResult* x[] = {&a.A,     &a.B,           &a.sA, &a.sB,        &a.cov,
                            &*a.chi2, &*a.chi2PerDof, &*a.p, &*a.sAScaled, &*a.sBScaled};
    const FitResult* y[] = {&b.A,     &b.B,           &b.sA, &b.sB,        &b.cov,
                            &*b.chi2, &*b.chi2PerDof, &*b.p, &*b.sAScaled, &*b.sBScaled};
    for (std::size_t i = 0; i < std::size(x); ++i)
        if (!sameRounding(*x[i], *y[i]))
            return false;
    return true;
}

// A bracket [lo, hi] of the root (g's signs differ at its ends, or lo = hi
// is the root) halved in exact rationals until every result rounds alike at
// both ends; then those results.
UncertainFit fitExactly(const YorkPoints& source, mpq_class lo, mpq_class hi, long long n) {
    Points p;
    source.pass([&](std::span<const YorkPoint> block) {
        for (const YorkPoint& q : block) {
            p.x.emplace_back(q.x);
            p.y.emplace_back(q.y);
            const mpq_class ux(q.ux), uy(q.uy);
            p.vx.push_back(ux * ux);
            p.vy.push_back(uy * uy);
        }
    });
    // A line through every point: its slope through the first two distinct
    // x is the root itself.
    for (std::size_t i = 1; i < p.x.size(); ++i)
        if (p.x[i] != p.x[0]) {
            const mpq_class c = (p.y[i] - p.y[0]) / (p.x[i] - p.x[0]);
            if (c >= lo && c <= hi && sgn(evaluate(p, c, false).g) == 0)
                lo = hi = c;
            break;
        }
    int gLo = sgn(evaluate(p, lo, false).g);
    if (gLo == 0)
        hi = lo;
    else if (sgn(evaluate(p, hi, false).g) == 0)
        lo = hi;
    for (int step = 0; step < 300; ++step) {
        if (lo == hi)
            return exactResults(p, lo, n);
        const UncertainFit a = exactResults(p, lo, n), b = exactResults(p, hi, n);
        if (sameResults(a, b))
            return a;
        for (int k = 0; k < 8; ++k) { // eight halvings between the comparisons
            const mpq_class mid = (lo + hi) / 2;
            const int g = sgn(evaluate(p, mid, false).g);
            if (g == 0) {
                lo = hi = mid;
                break;
            }
            (g == gLo ? lo : hi) = mid;
        }
    }
    platform::EInvalidOp e;
    e.explain("Nie udało się dowieść cyfr wyników dopasowania Yorka: wynik leży na granicy "
              "zaokrąglenia.");
    throw e;
}

// The span-held points, for the window.
class HeldPoints : public YorkPoints {
public:
    explicit HeldPoints(std::vector<YorkPoint> points) : points_(std::move(points)) {}
    long long count() const override { return static_cast<long long>(points_.size()); }
    void pass(const std::function<void(std::span<const YorkPoint>)>& block) const override {
        block(points_);
    }

private:
    std::vector<YorkPoint> points_;
};

} // namespace

UncertainFit fitYork(const YorkPoints& points) {
    const long long n = points.count();
    if (n < 3)
        throw platform::EInvalidOp(); // ν = 0
    const Survey first = survey(points);
    if (!first.spread)
        throw platform::EInvalidOp(); // every x equal: no slope
    const bool gentle = first.moderate;
    const Iterate it =
        gentle ? iterateIn<double>(points, first) : iterateIn<long double>(points, first);
    const double start = it.b, scale = it.scale;
    if (!std::isfinite(start)) {
        platform::EInvalidOp e;
        e.explain("Nie udało się wyznaczyć nachylenia prostej Yorka: iteracja nie zbiega.");
        throw e;
    }
    mpq_class lo, hi;
    bool bracketed = false;
    const double cx = std::isfinite(it.cx) ? it.cx : 0, cy = std::isfinite(it.cy) ? it.cy : 0;
    const bool located =
        gentle && std::abs(start) <= 1e30 && (start == 0 || std::abs(start) >= 1e-30);
    // First in pairs, several times faster; where they cannot prove every
    // digit, again in 113 bits.
    if (located) {
        mpq_class pairLo, pairHi;
        bool pairBracketed = false;
        if (auto f = fitInBalls<PairBall>(points, n, start, scale, cx, cy, true, pairLo, pairHi,
                                          pairBracketed))
            return *f;
    }
    if (auto f = fitInBalls<Ball>(points, n, start, scale, cx, cy, located, lo, hi, bracketed))
        return *f;
    if (!bracketed) {
        platform::EInvalidOp e;
        e.explain("Nie udało się wyznaczyć nachylenia prostej Yorka: równanie nachylenia nie "
                  "zmienia znaku w pobliżu punktu stałego iteracji.");
        throw e;
    }
    if (n > exactLimit) {
        platform::EInvalidOp e;
        e.explain("Nie udało się dowieść cyfr wyników dopasowania Yorka w arytmetyce 113-bitowej, "
                  "a do rachunku dokładnego punktów jest za dużo (ponad " +
                  std::to_string(exactLimit) + ").");
        throw e;
    }
    return fitExactly(points, lo, hi, n);
}

UncertainFit fitYork(std::span<const double> xs, std::span<const double> ys,
                     std::span<const double> uxs, std::span<const double> uys) {
    std::vector<YorkPoint> points;
    points.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        points.push_back({xs[i], ys[i], uxs[i], uys[i]});
    return fitYork(HeldPoints(std::move(points)));
}

} // namespace regression
