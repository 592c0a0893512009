// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exact_rounding.h"
#include "exact_sums.h"

#include <gmpxx.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// Numbers with a rigorous bound of their error (113-bit floats, and
// double-double pairs), and the rounding of an exact result proven from
// them: for the fits whose results are not worked out in exact rationals.
namespace regression::balls {

using Quad = __float128;

// ---------------------------------------------------------------------------
// Double-double numbers: an unevaluated sum of two doubles, about 106 bits.

struct Pair {
    double hi = 0, lo = 0;
    constexpr Pair() = default;
    constexpr Pair(double h, double l = 0) : hi(h), lo(l) {} // NOLINT: a double is a pair
};

inline Pair twoSum(double a, double b) {
    const double s = a + b, v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}
inline Pair quickSum(double a, double b) { // |a| >= |b|
    const double s = a + b;
    return {s, b - (s - a)};
}
inline Pair twoProduct(double a, double b) {
    const auto split = [](double v) {
        const double c = 134217729.0 * v; // 2^27 + 1
        const double high = c - (c - v);
        return Pair{high, v - high};
    };
    const double p = a * b;
    const Pair x = split(a), y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}
inline Pair operator+(Pair a, Pair b) {
    const Pair s = twoSum(a.hi, b.hi), t = twoSum(a.lo, b.lo);
    const Pair v = quickSum(s.hi, s.lo + t.hi);
    return quickSum(v.hi, t.lo + v.lo);
}
inline Pair operator-(Pair a, Pair b) {
    return a + Pair{-b.hi, -b.lo};
}
inline Pair operator*(Pair a, Pair b) {
    Pair p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickSum(p.hi, p.lo);
}
inline Pair inverse(Pair d) {
    const double w = 1 / d.hi;
    const Pair r = d * Pair{w, 0};
    const double e = (1 - r.hi) - r.lo;
    return quickSum(w, w * e);
}
inline Pair pairOf(Quad q) {
    const double high = static_cast<double>(q);
    return {high, static_cast<double>(q - high)};
}
inline Quad quadOf(Pair p) {
    return static_cast<Quad>(p.hi) + static_cast<Quad>(p.lo);
}

// ---------------------------------------------------------------------------
// Balls: a 113-bit float and a bound of its distance from the true value.
//
// The midpoints are IEEE binary128, each operation correctly rounded
// (relative error at most 2^-113). Products of the variances (squares of
// doubles) and their reciprocals with the data stay far inside its exponent
// range, so no result is subnormal; a subnormal or infinite one makes its
// radius infinite all the same, and nothing is proven from it. The radii are
// x87 long doubles (the same exponent range), only ever added and multiplied
// as non-negative numbers: each step errs by at most 2^-64 of its value, so
// a radius is off by far less than the factor 2 every test allows.

static_assert(std::numeric_limits<long double>::digits == 64, "x87 long double");

constexpr long double infinite = std::numeric_limits<long double>::infinity();

// The two 64-bit halves of a binary128 (little-endian): the sign, the
// 15-bit exponent and the top 48 bits of the fraction in `high`.
struct Words {
    std::uint64_t low, high;
};
inline Words wordsOf(Quad v) {
    static_assert(sizeof(Quad) == 16);
    Words w;
    std::memcpy(&w.low, &v, 8);
    std::memcpy(&w.high, reinterpret_cast<const unsigned char*>(&v) + 8, 8);
    return w;
}

// |v| as a long double, rounded down (by less than 2^-63 of it); infinite
// for an infinite or NaN v, the smallest normal long double for a subnormal.
inline long double magnitude(Quad v) {
    const Words w = wordsOf(v);
    const auto exponent = static_cast<std::uint16_t>((w.high >> 48) & 0x7fff);
    if (exponent == 0x7fff)
        return infinite;
    const std::uint64_t fractionHigh = w.high & ((std::uint64_t{1} << 48) - 1);
    if (exponent == 0)
        return fractionHigh == 0 && w.low == 0 ? 0.0L : LDBL_MIN;
    // The top 63 bits of the fraction below the explicit integer bit.
    const std::uint64_t mantissa = (std::uint64_t{1} << 63) | (fractionHigh << 15) | (w.low >> 49);
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &mantissa, 8);
    std::memcpy(raw + 8, &exponent, 2);
    long double r;
    std::memcpy(&r, raw, sizeof r);
    return r;
}

// The bound of one operation's rounding: 2^-112 |v| >= 2^-113 |exact|.
inline long double rounding(Quad v) {
    const long double m = magnitude(v);
    return m == 0 ? 0.0L : (m < LDBL_MIN * 0x1p112L ? LDBL_MIN : m * 0x1p-112L);
}

// The double-double counterparts, for the fast route. Each operation of
// the pair arithmetic below errs by at most 10·2^-106 of its result (the
// sum and product are those of Joldes, Muller and Popescu's analysis, the
// reciprocal one Newton step from a double's): 2^-98 of the result bounds
// it with room to spare; 2^-1000 more covers the bits a subnormal part
// loses. A non-finite part gives a non-finite magnitude (|hi| + |lo|, a
// bound of |hi + lo|), and so a radius that proves nothing. The radii are
// doubles: each step errs by at most 2^-53 of its value, far less than the
// factor 2 every test allows.
inline double magnitude(const Pair& v) {
    return std::abs(v.hi) + std::abs(v.lo); // NaN or infinite where a part is
}
inline double rounding(const Pair& v) {
    return (std::abs(v.hi) + std::abs(v.lo)) * 0x1p-98 + 0x1p-1000;
}
inline Pair operator-(Pair a) {
    return {-a.hi, -a.lo};
}
inline Pair inverseOf(Pair d) {
    return inverse(d);
}
inline Quad inverseOf(Quad d) {
    return 1 / d;
}
inline bool positive(Quad v) {
    return v > 0;
}
inline bool positive(const Pair& v) {
    return v.hi > 0;
}
inline bool negative(Quad v) {
    return v < 0;
}
inline bool negative(const Pair& v) {
    return v.hi < 0;
}
inline bool isZero(Quad v) {
    return v == 0;
}
inline bool isZero(const Pair& v) {
    return v.hi == 0 && v.lo == 0;
}

// The pair arithmetic with the exact error of a product from a fused
// multiply-add: the same numbers, bit for bit, as Pair's, whose product
// takes that error from halves split off (both give it exactly wherever no
// part is subnormal, and the bounds of a rounding cover those that are).
// Faster in code compiled for a processor with fused multiply-adds, into
// which these are inlined; elsewhere each product calls the library's fma.
struct Fused {
    double hi = 0, lo = 0;
    constexpr Fused() = default;
    constexpr Fused(double h, double l = 0) : hi(h), lo(l) {} // NOLINT: a double is one
};
inline Pair plain(Fused f) {
    return {f.hi, f.lo};
}
inline Fused fused(Pair p) {
    return {p.hi, p.lo};
}
inline Fused operator+(Fused a, Fused b) {
    return fused(plain(a) + plain(b));
}
inline Fused operator-(Fused a, Fused b) {
    return fused(plain(a) - plain(b));
}
inline Fused operator-(Fused a) {
    return {-a.hi, -a.lo};
}
inline Fused operator*(Fused a, Fused b) { // Pair's, its twoProduct by a fused multiply-add
    const double p = a.hi * b.hi;
    const double lo = __builtin_fma(a.hi, b.hi, -p) + (a.hi * b.lo + a.lo * b.hi);
    return fused(quickSum(p, lo));
}
inline Fused inverseOf(Fused d) { // inverse() of a Pair
    const double w = 1 / d.hi;
    const Fused r = d * Fused{w, 0};
    const double e = (1 - r.hi) - r.lo;
    return fused(quickSum(w, w * e));
}
inline double magnitude(const Fused& v) {
    return magnitude(plain(v));
}
inline double rounding(const Fused& v) {
    return rounding(plain(v));
}
inline bool positive(const Fused& v) {
    return v.hi > 0;
}

// A value and a bound of its distance from the true value: a 113-bit
// float and a long double (Ball), or a pair and a double (PairBall).
template <class V, class R> struct BallOf {
    using Value = V;
    using Radius = R;
    V v = 0;
    R r = 0;
};
using Ball = BallOf<Quad, long double>;
using PairBall = BallOf<Pair, double>;
using FusedBall = BallOf<Fused, double>; // PairBall's numbers, with fused products

template <class B> inline B exact(double x) {
    return {typename B::Value(x), 0};
}
inline Ball exact(double x) {
    return exact<Ball>(x);
}
template <class V, class R>
inline BallOf<V, R> operator+(const BallOf<V, R>& a, const BallOf<V, R>& b) {
    const V v = a.v + b.v;
    return {v, a.r + b.r + rounding(v)};
}
template <class V, class R>
inline BallOf<V, R> operator-(const BallOf<V, R>& a, const BallOf<V, R>& b) {
    const V v = a.v - b.v;
    return {v, a.r + b.r + rounding(v)};
}
template <class V, class R> inline BallOf<V, R> operator-(const BallOf<V, R>& a) {
    return {-a.v, a.r};
}
template <class V, class R>
inline BallOf<V, R> operator*(const BallOf<V, R>& a, const BallOf<V, R>& b) {
    const V v = a.v * b.v;
    return {v, magnitude(a.v) * b.r + magnitude(b.v) * a.r + a.r * b.r + rounding(v)};
}
template <class V, class R>
inline BallOf<V, R>& operator+=(BallOf<V, R>& a, const BallOf<V, R>& b) {
    return a = a + b;
}
// 1/d for a d known to be positive; infinite radius unless d's radius is at
// most half of it: |1/d − 1/v| <= r / (v (v − r)) <= 2r / v².
template <class V, class R> inline BallOf<V, R> reciprocal(const BallOf<V, R>& d) {
    const V v = inverseOf(d.v);
    const R m = magnitude(d.v);
    if (!positive(d.v) || !(d.r <= m / 2))
        return {v, std::numeric_limits<R>::infinity()};
    return {v, 2 * (d.r / m) / m + rounding(v)};
}

// sqrt(b) for a b known to be positive, the pair's root by one Newton step
// from a double's (within 2^-104 of it, which rounding() covers); infinite
// radius unless b's radius is at most a quarter of it: for x in the ball,
// |sqrt(x) − sqrt(v)| = |x − v| / (sqrt(x) + sqrt(v)) <= r / sqrt(v), and
// the root's double part is within 2^-52 of sqrt(v).
inline PairBall squareRoot(const PairBall& b) {
    if (!(b.v.hi > 0) || !(b.r <= b.v.hi / 4))
        return {Pair(0), std::numeric_limits<double>::infinity()};
    const double s = std::sqrt(b.v.hi);
    const Pair p = twoProduct(s, s);
    const double e = (((b.v.hi - p.hi) - p.lo) + b.v.lo) / (2 * s);
    const Pair v = quickSum(s, e);
    return {v, b.r / s * (1 + 0x1p-50) + rounding(v)};
}

// b · 2^power rounded to the nearest double, where every value of the
// ball (widened twice) rounds so; else nullopt. Proven where those values
// lie strictly within half a step of the pair's double part on either side
// (so no tie is met) and the result is a normal double (so the power moves
// the cells with it). Only the double, in a handful of operations.
inline std::optional<double> provenNearest(const PairBall& b, long power) {
    const double hi = b.v.hi, a = std::abs(hi);
    if (!(a > 0) || !(a < std::numeric_limits<double>::infinity()) || !(b.r < 0x1p1000))
        return std::nullopt;
    int e = 0;
    std::frexp(a, &e);
    if (e + power > 1020 || e + power < -1000)
        return std::nullopt;
    const double down = a - std::nextafter(a, 0.0);
    const double reach = (std::abs(b.v.lo) + 2 * b.r) * (1 + 0x1p-50);
    if (!(reach < down / 2)) // the step below is the smaller, where they differ
        return std::nullopt;
    return std::ldexp(hi, static_cast<int>(power));
}

__extension__ typedef unsigned __int128 Unsigned128;

// w as its nearest double and the rest, the rest rounded to a double in
// turn (exact while it spans 53 bits, within 2^21 below 2^128); the nearest
// double may be 2^128 itself.
inline Pair pairOf(Unsigned128 w) {
    const auto hi = static_cast<double>(w);
    if (hi == 0x1p128)
        return {hi, -static_cast<double>(~w + 1)}; // 2^128 − w
    const auto h = static_cast<Unsigned128>(hi);
    return {hi, h > w ? -static_cast<double>(h - w) : static_cast<double>(w - h)};
}

// An unsigned integer of `bits` bits (> 0), its 64-bit words least
// significant first as word(i) (0 beyond its length), as m · 2^shift: m its
// top 128 bits as a pair, the bits below cut off (less than one unit of the
// lowest kept), so within 2^-105 of it.
template <class Word> std::pair<Pair, long> topBits(const Word& word, long bits) {
    const long shift = bits > 128 ? bits - 128 : 0;
    const long at = shift / 64, offset = shift % 64;
    Unsigned128 w = static_cast<Unsigned128>(word(at + 1)) << 64 | word(at);
    if (offset != 0)
        w = w >> offset | static_cast<Unsigned128>(word(at + 2)) << (128 - offset);
    return {pairOf(w), shift};
}

// 10^k for 0 <= k <= 45 as a pair, exactly: 5^k, below 2^106, split into
// its nearest double and the rest (at most 2^52), times 2^k.
inline Pair powerOfTen(int k) {
    Unsigned128 five = 1;
    for (int i = 0; i < k; ++i)
        five *= 5;
    const Pair p = pairOf(five);
    return {std::ldexp(p.hi, k), std::ldexp(p.lo, k)};
}

// The 18 significant digits (ties to even) that every value of a positive
// ball (widened twice) has, or nullopt: with t = v · 10^k in [10^17, 10^18),
// where no value of t's ball lies within reach of a half, nor at or below
// 10^17 (a value there may have the digits of the next power down). A value
// whose digits carry to the next power of ten (from 10^18 − 1/2 on) has its
// double part at 10^18, and at the next k falls at or below 10^17: it is
// left to the exact rounding. |k| at most 45 (values from 1e-28 to 1e62),
// else nullopt.
inline std::optional<points::SignificantDigits> provenDigits(const PairBall& b) {
    int k = 17 - static_cast<int>(std::floor(std::log10(b.v.hi)));
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (k > 45 || k < -45)
            return std::nullopt;
        const PairBall ten{powerOfTen(k < 0 ? -k : k), 0};
        const PairBall t = k >= 0 ? b * ten : b * reciprocal(ten);
        if (t.v.hi < 1e17) {
            ++k;
            continue;
        }
        if (t.v.hi >= 1e18) {
            --k;
            continue;
        }
        // From 2^56 on a double's step is 16 or more: t.hi is an integer.
        const double whole = std::floor(t.v.lo), fraction = t.v.lo - whole; // both exact
        const double reach = 2 * t.r * (1 + 0x1p-50);
        if (!(reach < 0.25) || !(std::abs(fraction - 0.5) > reach))
            return std::nullopt;
        const std::int64_t floor =
            static_cast<std::int64_t>(t.v.hi) + static_cast<std::int64_t>(whole);
        constexpr std::int64_t low = 100000000000000000;
        if (floor <= low)
            return std::nullopt;
        const std::int64_t n = floor + (fraction > 0.5); // below 10^18, as t.hi is
        points::SignificantDigits d;
        d.digits = std::to_string(n);
        d.exponent = 18 - k;
        return d;
    }
    return std::nullopt;
}

// A ball's value (or, when `root`, its square root) rounded once to the
// double and the 18 digits, where every value of the ball rounds alike and
// the result lies within the doubles' normal range: in a few dozen double
// operations, without an exact number. No exact value is set. Else nullopt.
inline std::optional<FitResult> quickRounding(PairBall b, bool root) {
    if (root)
        b = squareRoot(b);
    const bool negative = b.v.hi < 0;
    if (negative)
        b.v = -b.v;
    const std::optional<double> nearest = provenNearest(b, 0);
    if (!nearest)
        return std::nullopt;
    std::optional<points::SignificantDigits> digits = provenDigits(b);
    if (!digits)
        return std::nullopt;
    digits->negative = negative;
    FitResult r;
    r.nearest = negative ? -*nearest : *nearest;
    r.digits = std::move(*digits);
    return r;
}

// |z| = m · 2^e (z != 0) with m a pair within 2^-105 of it (topBits).
inline std::pair<Pair, long> scaledPair(const mpz_class& z) {
    static_assert(sizeof(mp_limb_t) == 8 && GMP_NUMB_BITS == 64, "64-bit limbs");
    const auto limb = [&](long i) {
        return static_cast<std::uint64_t>(mpz_getlimbn(z.get_mpz_t(), static_cast<mp_size_t>(i)));
    };
    return topBits(limb, static_cast<long>(mpz_sizeinbase(z.get_mpz_t(), 2)));
}

// q (not 0) as a pair ball, where its magnitude lies within 2^±900; else
// nullopt. Each of q's two integers is within 2^-105 of its pair.
inline std::optional<PairBall> pairBallOf(const mpq_class& q) {
    const auto [num, numShift] = scaledPair(q.get_num());
    const auto [den, denShift] = scaledPair(q.get_den());
    const long shift = numShift - denShift;
    if (shift > 900 || shift < -900)
        return std::nullopt;
    const PairBall n{num, num.hi * 0x1p-104}, d{den, den.hi * 0x1p-104};
    PairBall v = n * reciprocal(d); // about 2^-1 to 2^1
    const int e = static_cast<int>(shift);
    v = {Pair{std::ldexp(v.v.hi, e), std::ldexp(v.v.lo, e)}, std::ldexp(v.r, e)};
    if (sgn(q) < 0)
        v.v = -v.v;
    return v;
}

// The sign of the value, -1, 0 or 1 where it is proven, else nullopt.
template <class V, class R> std::optional<int> provenSign(const BallOf<V, R>& b) {
    if (b.r == 0 && isZero(b.v))
        return 0;
    if (!(magnitude(b.v) > 2 * b.r))
        return std::nullopt;
    return negative(b.v) ? -1 : 1;
}

inline mpq_class rationalOf(Quad v) {
    const Words w = wordsOf(v);
    const bool negative = (w.high >> 63) != 0;
    const auto exponent = static_cast<long>((w.high >> 48) & 0x7fff);
    mpz_class m(static_cast<unsigned long>(w.high & ((std::uint64_t{1} << 48) - 1)));
    m <<= 64;
    m += static_cast<unsigned long>(w.low);
    long power = 1 - 16383 - 112;
    if (exponent != 0) {
        m += mpz_class(1) << 112;
        power = exponent - 16383 - 112;
    }
    mpq_class q(m);
    q = timesTwoTo(q, power);
    return negative ? mpq_class(-q) : q;
}

inline mpq_class rationalOf(double r) {
    return mpq_class(r);
}
// hi + lo exactly: both are integers of 53 bits times powers of two, so
// their sum is an integer over the lower power, without a rational's gcd.
inline mpq_class rationalOf(const Pair& v) {
    if (v.lo == 0 || v.hi == 0)
        return mpq_class(v.hi + v.lo);
    int high = 0, low = 0;
    const double fh = std::frexp(v.hi, &high), fl = std::frexp(v.lo, &low);
    mpz_class n(static_cast<long>(std::ldexp(fh, 53))), m(static_cast<long>(std::ldexp(fl, 53)));
    if (high < low) {
        std::swap(n, m);
        std::swap(high, low);
    }
    mpz_mul_2exp(n.get_mpz_t(), n.get_mpz_t(), static_cast<mp_bitcnt_t>(high - low));
    n += m;
    return timesTwoTo(mpq_class(n), low - 53L);
}

inline mpq_class rationalOf(long double r) {
    int exponent = 0;
    const long double fraction = std::frexp(r, &exponent); // in [0.5, 1)
    mpq_class q(mpz_class(static_cast<unsigned long>(std::ldexp(fraction, 64))));
    const long power = exponent - 64L;
    return timesTwoTo(q, power);
}

inline Quad timesPowerOfTwo(Quad v, long e) {
    for (; e >= 64; e -= 64)
        v *= static_cast<Quad>(0x1p64);
    for (; e <= -64; e += 64)
        v *= static_cast<Quad>(0x1p-64);
    return v * static_cast<Quad>(std::ldexp(1.0, static_cast<int>(e)));
}

// q in 113 bits: its magnitude cut to 113 bits, off by less than 2^-111 of
// it; the radius takes twice that.
inline Ball ballOf(const mpq_class& q) {
    if (sgn(q) == 0)
        return {};
    mpz_class num = abs(q.get_num()), den = q.get_den(), m;
    const long k = 120 - static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) +
                   static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
    if (k >= 0)
        mpz_mul_2exp(num.get_mpz_t(), num.get_mpz_t(), static_cast<mp_bitcnt_t>(k));
    else
        mpz_mul_2exp(den.get_mpz_t(), den.get_mpz_t(), static_cast<mp_bitcnt_t>(-k));
    mpz_tdiv_q(m.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t()); // 119 to 121 bits
    const long t = static_cast<long>(mpz_sizeinbase(m.get_mpz_t(), 2)) - 113;
    mpz_tdiv_q_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(t));
    mpz_class high;
    mpz_tdiv_q_2exp(high.get_mpz_t(), m.get_mpz_t(), 64);
    const auto low = static_cast<std::uint64_t>(mpz_getlimbn(m.get_mpz_t(), 0));
    const Quad whole = static_cast<Quad>(mpz_get_ui(high.get_mpz_t())) * static_cast<Quad>(0x1p64) +
                       static_cast<Quad>(low); // below 2^113: exact
    Quad v = timesPowerOfTwo(whole, t - k);
    if (sgn(q) < 0)
        v = -v;
    return {v, 4 * rounding(v)};
}

// ---------------------------------------------------------------------------
// Rounding proven: a value is taken as its rounding when every value of its
// ball (widened twice, for the radii's own rounding) rounds alike.

inline FitResult exactOf(const mpq_class& q, bool root = false) {
    return roundExact(abs(q), root, sgn(q) < 0);
}

// A rounding that every value of a ball shares, with the ball's midpoint q
// as the exact value the texts round to places of their own.
inline FitResult withExact(FitResult rounded, const mpq_class& q, bool root) {
    rounded.exact = {abs(q), root, sgn(q) < 0};
    return rounded;
}

// The digits' text may end in zeros or not for the same value ("1" or
// "100000000000000000"): the same rounding either way.
inline bool sameRounding(const FitResult& a, const FitResult& b) {
    const auto trimmed = [](const std::string& d) {
        return d.substr(0, d.find_last_not_of('0') + 1);
    };
    return std::memcmp(&a.nearest, &b.nearest, sizeof(double)) == 0 &&
           a.beyondRange == b.beyondRange && trimmed(a.digits.digits) == trimmed(b.digits.digits) &&
           a.digits.exponent == b.digits.exponent && a.digits.negative == b.digits.negative;
}

// The ends of the ball as exact rationals.
template <class B> std::pair<mpq_class, mpq_class> ends(const B& b) {
    const mpq_class v = rationalOf(b.v), r = 2 * rationalOf(b.r);
    return {v - r, v + r};
}

// The rounding of the low end where the high end's is the same (low <=
// high, each num / den · 2^power, den > 0, unreduced), else nullopt; `m` the
// rounding of a value between them (not looked at where the ends differ in
// sign). Where m's cells place both ends (roundsAlike), low's rounding is
// m's: monotone roundings of the ends agree just where both lie in the
// cells of a value between. Else both ends are rounded in full.
inline std::optional<FitResult> sharedRounding(const FitResult& m, const mpz_class& lowNum,
                                               const mpz_class& lowDen, const mpz_class& highNum,
                                               const mpz_class& highDen, long power,
                                               bool root = false) {
    const int lowSign = sgn(lowNum), highSign = sgn(highNum);
    if (lowSign > 0 || (highSign < 0 && !root)) { // one sign throughout
        const auto alike = lowSign > 0
                               ? roundsAlike(m, lowNum, lowDen, highNum, highDen, power, root)
                               : roundsAlike(m, mpz_class(-highNum), highDen, mpz_class(-lowNum),
                                             lowDen, power, root);
        if (alike)
            return *alike ? std::optional<FitResult>(m) : std::nullopt;
    }
    if (root && lowSign < 0)
        return std::nullopt;
    mpq_class low(lowNum, lowDen), high(highNum, highDen);
    low.canonicalize();
    high.canonicalize();
    low = timesTwoTo(low, power);
    high = timesTwoTo(high, power);
    const FitResult a = exactOf(low, root);
    if (!sameRounding(a, exactOf(high, root)))
        return std::nullopt;
    return a;
}

// The same of two rationals, whichever is the lower.
inline std::optional<FitResult> sharedRounding(const FitResult& m, const mpq_class& a,
                                               const mpq_class& b, bool root = false) {
    const mpq_class& low = cmp(a, b) <= 0 ? a : b;
    const mpq_class& high = &low == &a ? b : a;
    return sharedRounding(m, low.get_num(), low.get_den(), high.get_num(), high.get_den(), 0, root);
}

// The midpoint rounded once and its ball's ends (v ∓ 2r) placed in the cells
// of that rounding, rather than each end rounded.
template <class B> std::optional<FitResult> proven(const B& b, bool root = false) {
    // Quick first, in pairs: a 113-bit float is its pair within 2^-106 of
    // it, and its radius a double a hair larger.
    if constexpr (std::is_same_v<typename B::Radius, double>) {
        const PairBall pair{Pair(b.v.hi, b.v.lo), b.r};
        if (std::optional<FitResult> quick = quickRounding(pair, root))
            return withExact(std::move(*quick), rationalOf(pair.v), root);
    } else {
        const Pair v = pairOf(b.v);
        const PairBall pair{v, static_cast<double>(b.r) * (1 + 0x1p-50) + magnitude(v) * 0x1p-105};
        if (std::optional<FitResult> quick = quickRounding(pair, root))
            return withExact(std::move(*quick), rationalOf(b.v), root);
    }
    constexpr auto infinite = std::numeric_limits<typename B::Radius>::infinity();
    if (!(b.r < infinite) || !(magnitude(b.v) < infinite))
        return std::nullopt;
    const mpq_class v = rationalOf(b.v), r = 2 * rationalOf(b.r);
    // v ∓ r as integers times 2^-k, both denominators being powers of two.
    const auto twos = [](const mpq_class& q) {
        return static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 2)) - 1;
    };
    const long k = std::max(twos(v), twos(r));
    mpz_class vPart = v.get_num(), rPart = r.get_num();
    mpz_mul_2exp(vPart.get_mpz_t(), vPart.get_mpz_t(), static_cast<mp_bitcnt_t>(k - twos(v)));
    mpz_mul_2exp(rPart.get_mpz_t(), rPart.get_mpz_t(), static_cast<mp_bitcnt_t>(k - twos(r)));
    const mpz_class low = vPart - rPart, high = vPart + rPart, one = 1;
    const bool oneSign = sgn(low) > 0 || (sgn(high) < 0 && !root);
    const auto shared =
        sharedRounding(oneSign ? exactOf(v, root) : FitResult{}, low, one, high, one, -k, root);
    if (!shared)
        return std::nullopt;
    return withExact(*shared, v, root);
}

} // namespace regression::balls
