// SPDX-License-Identifier: GPL-3.0-or-later
#include "exact_rounding.h"

#include "balls.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

namespace regression {

namespace {

// t · base^power, exactly, as a fraction left unreduced: only floors and
// comparisons are taken of it, and reducing it would cost a gcd of numbers
// of the exact results' size.
struct Fraction {
    mpz_class num, den; // den > 0
};
Fraction scaled(const mpq_class& t, unsigned base, long power) {
    mpz_class factor;
    mpz_ui_pow_ui(factor.get_mpz_t(), base, static_cast<unsigned long>(power < 0 ? -power : power));
    Fraction f{t.get_num(), t.get_den()};
    if (power >= 0)
        f.num *= factor;
    else
        f.den *= factor;
    return f;
}

// floor(t) or floor(sqrt(t)), t >= 0.
mpz_class floorOf(const Fraction& t, bool root) {
    mpz_class f;
    mpz_fdiv_q(f.get_mpz_t(), t.num.get_mpz_t(), t.den.get_mpz_t());
    if (root)
        mpz_sqrt(f.get_mpz_t(), f.get_mpz_t()); // floor(sqrt(floor t)) = floor(sqrt t)
    return f;
}

// The integer nearest to t or to sqrt(t), t >= 0, ties to even.
mpz_class nearestOf(const Fraction& t, bool root) {
    if (!root) {
        const mpz_class f = floorOf(t, false);
        const mpz_class twice = 2 * (t.num - f * t.den); // 2 (t − f) den
        const int side = cmp(twice, t.den);
        return side > 0 || (side == 0 && mpz_odd_p(f.get_mpz_t())) ? mpz_class(f + 1) : f;
    }
    // u = floor(2 sqrt t): sqrt t lies in [u/2, (u+1)/2).
    const Fraction four{4 * t.num, t.den};
    const mpz_class u = floorOf(four, true);
    const mpz_class m = u / 2;
    if (mpz_even_p(u.get_mpz_t()))
        return m;
    if (four.num == u * u * t.den) // exactly m + 1/2
        return mpz_odd_p(m.get_mpz_t()) ? mpz_class(m + 1) : m;
    return m + 1;
}

// log2 of a positive integer, to a double's precision.
double log2Of(const mpz_class& v) {
    long exponent = 0;
    const double fraction = mpz_get_d_2exp(&exponent, v.get_mpz_t()); // in [0.5, 1)
    return std::log2(fraction) + static_cast<double>(exponent);
}

// An estimate of the power k for which floor(v · base^k) lies in
// [low, base·low), v being t or sqrt(t) > 0, by logarithms in doubles: right
// but where v · base^k lies within about 1e-13 of low, or of base·low (each
// wrong guess costs a division of the exact numbers).
long estimatedScale(const mpq_class& t, bool root, unsigned base, const mpz_class& low) {
    const double bits = log2Of(t.get_num()) - log2Of(t.get_den());
    const double log2Value = root ? bits / 2 : bits;
    return static_cast<long>(
        std::ceil((log2Of(low) - log2Value) / std::log2(static_cast<double>(base))));
}

// The power k for which floor(v · base^k) lies in [low, base·low).
long scaleInto(const mpq_class& t, bool root, unsigned base, const mpz_class& low) {
    long k = estimatedScale(t, root, base, low);
    const mpz_class high = low * base;
    for (;;) {
        const mpz_class f = floorOf(scaled(t, base, root ? 2 * k : k), root);
        if (f < low)
            ++k;
        else if (f >= high)
            --k;
        else
            return k;
    }
}

// z · 10^|power|, in place.
void scaleByTen(mpz_class& z, long power) {
    const auto magnitude = static_cast<unsigned long>(power < 0 ? -power : power);
    if (magnitude <= 19) { // 10^19 < 2^64: one multiplication by a word
        unsigned long factor = 1;
        for (unsigned long i = 0; i < magnitude; ++i)
            factor *= 10;
        mpz_mul_ui(z.get_mpz_t(), z.get_mpz_t(), factor);
    } else {
        mpz_class factor;
        mpz_ui_pow_ui(factor.get_mpz_t(), 10, magnitude);
        z *= factor;
    }
}

// t · 10^power (t = num / den), as a fraction left unreduced, into n / d.
void timesPowerOfTen(const mpq_class& t, long power, mpz_class& n, mpz_class& d) {
    n = t.get_num();
    d = t.get_den();
    scaleByTen(power >= 0 ? n : d, power);
}

// `count` significant digits: N = v · 10^k rounded, with v · 10^k in
// [10^(count-1), 10^count). One division at the power found gives both the
// floor that places v and the remainder that rounds it.
points::SignificantDigits decimalDigits(const mpq_class& value, bool root, bool negative,
                                        int count) {
    mpz_class low;
    mpz_ui_pow_ui(low.get_mpz_t(), 10, static_cast<unsigned long>(count - 1));
    const mpz_class high = low * 10;
    long k = estimatedScale(value, root, 10, low);
    mpz_class num, den, q, r, s, n;
    for (;;) {
        timesPowerOfTen(value, root ? 2 * k : k, num, den);
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
        if (root)
            mpz_sqrt(s.get_mpz_t(), q.get_mpz_t()); // floor(sqrt(floor w)) = floor(sqrt w)
        const mpz_class& f = root ? s : q;
        if (f < low)
            ++k;
        else if (f >= high)
            --k;
        else
            break;
    }
    // The nearest integer, ties to even. For the root, with w = q + r/den
    // and s = floor(sqrt w): sqrt w >= s + 1/2 where 4(q − s² − s) den + 4r
    // >= den; q − s² − s lies in [−s, s], so only where it is 0 does the
    // remainder decide.
    int side = 0; // the value against the midpoint above the floor
    if (!root) {
        mpz_mul_2exp(r.get_mpz_t(), r.get_mpz_t(), 1);
        side = cmp(r, den);
    } else {
        mpz_class m = q - s * s - s;
        side = sgn(m);
        if (side == 0) {
            mpz_mul_2exp(r.get_mpz_t(), r.get_mpz_t(), 2);
            side = cmp(r, den);
        }
    }
    const mpz_class& f = root ? s : q;
    n = side > 0 || (side == 0 && mpz_odd_p(f.get_mpz_t())) ? mpz_class(f + 1) : f;
    points::SignificantDigits d;
    d.negative = negative;
    if (n == high) { // carried to the next power of ten: all `count` digits still
        d.digits = "1" + std::string(static_cast<std::size_t>(count - 1), '0');
        d.exponent = static_cast<int>(count + 1 - k);
    } else {
        d.digits = n.get_str();
        d.exponent = static_cast<int>(count - k);
    }
    return d;
}

// v · 2^shift as a fraction N / D of integers (v = num / den).
void shifted(const mpz_class& num, const mpz_class& den, long shift, mpz_class& N, mpz_class& D) {
    N = num;
    D = den;
    if (shift >= 0)
        mpz_mul_2exp(N.get_mpz_t(), N.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    else
        mpz_mul_2exp(D.get_mpz_t(), D.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
}

// x / 2 rounded up, for either sign.
long ceilHalf(long x) {
    return x >= 0 ? (x + 1) / 2 : -(-x / 2);
}

// q · 2^e, plus a little more when `inexact`, rounded to the nearest double
// (ties to even, subnormals down to 2^-1074); q holds 56 to 58 bits.
FitResult roundBits(std::uint64_t q, long e, bool inexact) {
    FitResult r;
    const long top = e + static_cast<long>(std::bit_width(q)); // v in [2^(top-1), 2^top)
    const long lowest = std::max(top - 53, -1074L);
    const long drop = lowest - e;
    std::uint64_t kept = 0;
    if (drop < 59) { // beyond that, less than half of the smallest subnormal
        kept = q >> drop;
        const std::uint64_t rest = q & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        if (rest > half || (rest == half && (inexact || (kept & 1))))
            ++kept;
    }
    if (lowest + static_cast<long>(std::bit_width(kept)) > DBL_MAX_EXP)
        r.beyondRange = true;
    else
        r.nearest = std::ldexp(static_cast<double>(kept), static_cast<int>(lowest)); // exact
    return r;
}

} // namespace

FitResult nearestDouble(const mpz_class& num, const mpz_class& den, long power, bool root,
                        bool negative) {
    if (sgn(num) == 0)
        return {};
    // v lies in [2^(b-1), 2^(b+1)); scale it so that the integer part of v,
    // or of its root, has 56 to 58 bits, and keep whether anything is left.
    const long b = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
                   static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2)) + power;
    mpz_class N, D, q, rest;
    FitResult r;
    if (!root) {
        const long k = 56 - b;
        shifted(num, den, k + power, N, D);
        mpz_tdiv_qr(q.get_mpz_t(), rest.get_mpz_t(), N.get_mpz_t(), D.get_mpz_t());
        r = roundBits(mpz_get_ui(q.get_mpz_t()), -k, sgn(rest) != 0);
    } else {
        // sqrt(v · 2^(2k)) with 2k >= 112 - b: at least 2^55.5, below 2^57.5.
        const long k = ceilHalf(112 - b);
        shifted(num, den, 2 * k + power, N, D);
        mpz_tdiv_qr(q.get_mpz_t(), rest.get_mpz_t(), N.get_mpz_t(), D.get_mpz_t());
        mpz_class s, sRest; // floor(sqrt(floor w)) = floor(sqrt w)
        mpz_sqrtrem(s.get_mpz_t(), sRest.get_mpz_t(), q.get_mpz_t());
        r = roundBits(mpz_get_ui(s.get_mpz_t()), -k, sgn(rest) != 0 || sgn(sRest) != 0);
    }
    if (negative)
        r.nearest = -r.nearest;
    return r;
}

FitResult roundExact(const mpq_class& value, bool root, bool negative) {
    if (sgn(value) == 0)
        return {};
    // Nearly always every value near this one rounds as it does: proven in
    // double-double from the integers' top bits, with no division of them.
    if (const std::optional<balls::PairBall> near = balls::pairBallOf(value))
        if (std::optional<FitResult> quick = balls::quickRounding(*near, root)) {
            if (negative) {
                quick->nearest = -quick->nearest;
                quick->digits.negative = true;
            }
            quick->exact = {value, root, negative};
            return std::move(*quick);
        }
    FitResult r = nearestDouble(value.get_num(), value.get_den(), 0, root, negative);
    r.exact = {value, root, negative};
    r.digits = decimalDigits(value, root, negative, 18);
    return r;
}

namespace {

// The sign of num / den − B^k · 2^twos · 10^tens (den > 0), k = 2 for a
// root (the square of a bound), else 1.
int against(const mpz_class& num, const mpz_class& den, const mpz_class& B, long twos, long tens,
            bool root) {
    mpz_class left = num, right = root ? mpz_class(B * B) : B;
    if (den != 1)
        right *= den;
    mpz_class& byTwos = twos >= 0 ? right : left;
    mpz_mul_2exp(byTwos.get_mpz_t(), byTwos.get_mpz_t(),
                 static_cast<mp_bitcnt_t>(twos >= 0 ? twos : -twos));
    scaleByTen(tens >= 0 ? right : left, tens);
    return cmp(left, right);
}

} // namespace

std::optional<bool> roundsAlike(const FitResult& rounded, const mpz_class& lowNum,
                                const mpz_class& lowDen, const mpz_class& highNum,
                                const mpz_class& highDen, long power, bool root) {
    const std::string& digits = rounded.digits.digits;
    const double d = std::abs(rounded.nearest);
    if (rounded.beyondRange || digits.size() != 18 || digits.find_last_not_of('0') == 0 ||
        !(d >= 0x1p-1000 && d < 0x1p1020))
        return std::nullopt;
    // The double d = M · 2^q and the values that round to it: from halfway
    // to the double below (a quarter of d's spacing below a power of two)
    // to halfway to the one above, the halfway points included where M is
    // even (ties to even).
    int e = 0;
    const auto M = static_cast<unsigned long>(std::ldexp(std::frexp(d, &e), 53));
    const long q = e - 53L;
    const bool evenM = M % 2 == 0, powerOfTwo = M == 1UL << 52;
    const mpz_class below = powerOfTwo ? mpz_class(4 * M - 1) : mpz_class(2 * M - 1);
    const mpz_class above(2 * M + 1);
    // The 18 digits N · 10^p and theirs: N ± 1/2 (N is not a power of ten,
    // so every value between has N's digits at N's power), ties to even.
    const mpz_class N(digits);
    const long p = rounded.digits.exponent - 18L;
    const bool evenN = mpz_even_p(N.get_mpz_t()) != 0;
    const auto inside = [](int side, bool even) { return side > 0 || (side == 0 && even); };
    // A bound b · 2^t · 10^s against an end num / den · 2^power: squared
    // for a root, and the end's power of two moved to the bound's side.
    const int k = root ? 2 : 1;
    const auto side = [&](const mpz_class& num, const mpz_class& den, const mpz_class& b, long t,
                          long s) { return against(num, den, b, k * t - power, k * s, root); };
    return inside(side(lowNum, lowDen, below, powerOfTwo ? q - 2 : q - 1, 0), evenM) &&
           inside(-side(highNum, highDen, above, q - 1, 0), evenM) &&
           inside(side(lowNum, lowDen, mpz_class(2 * N - 1), -1, p), evenN) &&
           inside(-side(highNum, highDen, mpz_class(2 * N + 1), -1, p), evenN);
}

points::SignificantDigits significantDigits(const ExactValue& v, int count) {
    if (sgn(v.magnitude) == 0)
        return {};
    return decimalDigits(v.magnitude, v.root, v.negative, count);
}

int leadingExponent(const ExactValue& v) {
    // floor(|v| · 10^k) in [1, 10): |v| in [10^-k, 10^(1-k)).
    return static_cast<int>(1 - scaleInto(v.magnitude, v.root, 10, 1));
}

mpz_class magnitudeAt(const ExactValue& v, long place, Toward toward) {
    const Fraction w = scaled(v.magnitude, 10, v.root ? -2 * place : -place);
    if (toward == Toward::NearestEven)
        return nearestOf(w, v.root);
    const mpz_class f = floorOf(w, v.root);
    const bool whole = v.root ? w.num == f * f * w.den : w.num == f * w.den;
    return whole ? f : mpz_class(f + 1);
}

} // namespace regression
