// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exact_rounding.h"

#include <gmpxx.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

// 113-bit floats, each with a rigorous bound of its error, and the rounding
// of an exact result proven from them: for the fits whose results are not
// worked out in exact rationals.
namespace regression::balls {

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

using Quad = __float128;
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

struct Ball {
    Quad v = 0;
    long double r = 0;
};

inline Ball exact(double x) {
    return {static_cast<Quad>(x), 0};
}
inline Ball operator+(const Ball& a, const Ball& b) {
    const Quad v = a.v + b.v;
    return {v, a.r + b.r + rounding(v)};
}
inline Ball operator-(const Ball& a, const Ball& b) {
    const Quad v = a.v - b.v;
    return {v, a.r + b.r + rounding(v)};
}
inline Ball operator-(const Ball& a) {
    return {-a.v, a.r};
}
inline Ball operator*(const Ball& a, const Ball& b) {
    const Quad v = a.v * b.v;
    return {v, magnitude(a.v) * b.r + magnitude(b.v) * a.r + a.r * b.r + rounding(v)};
}
inline Ball& operator+=(Ball& a, const Ball& b) {
    return a = a + b;
}
// 1/d for a d known to be positive; infinite radius unless d's radius is at
// most half of it: |1/d − 1/v| <= r / (v (v − r)) <= 2r / v².
inline Ball reciprocal(const Ball& d) {
    const Quad v = 1 / d.v;
    const long double m = magnitude(d.v);
    if (!(d.v > 0) || !(d.r <= m / 2))
        return {v, infinite};
    return {v, 2 * d.r / (m * m) + rounding(v)};
}

// The sign of the value, -1, 0 or 1 where it is proven, else nullopt.
inline std::optional<int> provenSign(const Ball& b) {
    if (b.r == 0 && b.v == 0)
        return 0;
    if (!(magnitude(b.v) > 2 * b.r))
        return std::nullopt;
    return b.v < 0 ? -1 : 1;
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
    if (power >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(power));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-power));
    return negative ? mpq_class(-q) : q;
}

inline mpq_class rationalOf(long double r) {
    int exponent = 0;
    const long double fraction = std::frexp(r, &exponent); // in [0.5, 1)
    mpq_class q(mpz_class(static_cast<unsigned long>(std::ldexp(fraction, 64))));
    const long power = exponent - 64L;
    if (power >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(power));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-power));
    return q;
}

// ---------------------------------------------------------------------------
// Rounding proven: a value is taken as its rounding when every value of its
// ball (widened twice, for the radii's own rounding) rounds alike.

inline FitResult exactOf(const mpq_class& q, bool root = false) {
    return roundExact(abs(q), root, sgn(q) < 0);
}

// The same double and the same digits ("1" and "100000000000000000" are
// one value rounded up to a power of ten, or not).
inline bool sameRounding(const FitResult& a, const FitResult& b) {
    const auto trimmed = [](const std::string& d) {
        return d.substr(0, d.find_last_not_of('0') + 1);
    };
    return std::memcmp(&a.nearest, &b.nearest, sizeof(double)) == 0 &&
           a.beyondRange == b.beyondRange && trimmed(a.digits.digits) == trimmed(b.digits.digits) &&
           a.digits.exponent == b.digits.exponent && a.digits.negative == b.digits.negative;
}

// The ends of the ball as exact rationals.
inline std::pair<mpq_class, mpq_class> ends(const Ball& b) {
    const mpq_class v = rationalOf(b.v), r = 2 * rationalOf(b.r);
    return {v - r, v + r};
}

inline std::optional<FitResult> proven(const Ball& b, bool root = false) {
    if (!(b.r < infinite) || !(magnitude(b.v) < infinite))
        return std::nullopt;
    const auto [low, high] = ends(b);
    if (root && sgn(low) < 0)
        return std::nullopt;
    const FitResult a = exactOf(low, root), c = exactOf(high, root);
    if (!sameRounding(a, c))
        return std::nullopt;
    return exactOf(rationalOf(b.v), root);
}

} // namespace regression::balls
