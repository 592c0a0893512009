// SPDX-License-Identifier: GPL-3.0-or-later
#include "wide_number.h"

#include "exact_sums.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>

namespace regression {

// Its rational as an integer of about 200 bits times a power of two, then
// the root where there is one.
Wide wide(const ExactValue& v) {
    const mpz_class &num = v.magnitude.get_num(), &den = v.magnitude.get_den();
    if (sgn(num) == 0)
        return 0;
    const long shift = 200 - static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) +
                       static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
    mpz_class scaledNum = num, scaledDen = den, q;
    if (shift >= 0)
        mpz_mul_2exp(scaledNum.get_mpz_t(), num.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    else
        mpz_mul_2exp(scaledDen.get_mpz_t(), den.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
    mpz_fdiv_q(q.get_mpz_t(), scaledNum.get_mpz_t(), scaledDen.get_mpz_t());
    Wide magnitude = ldexp(Wide(q.get_str()), static_cast<int>(-shift));
    if (v.root)
        magnitude = sqrt(magnitude);
    return v.negative ? Wide(-magnitude) : magnitude;
}

points::SignificantDigits digitsOf(const Wide& value) {
    points::SignificantDigits d;
    if (value == 0)
        return d;
    const std::string text = value.str(17, std::ios_base::scientific); // d.ddd...e±x
    d.negative = text[0] == '-';
    const std::size_t start = d.negative ? 1 : 0, e = text.find('e');
    d.digits = text.substr(start, 1) + text.substr(start + 2, e - start - 2);
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    return d;
}

mpq_class rational(const Wide& value) {
    if (value == 0)
        return 0;
    int exponent = 0;
    const Wide fraction = frexp(abs(value), &exponent); // in [0.5, 1)
    constexpr int bits = 192; // more than the 50 digits' 167 bits: an integer
    const auto units = static_cast<boost::multiprecision::cpp_int>(ldexp(fraction, bits));
    mpq_class q{mpz_class(units.str(), 10)};
    const long shift = static_cast<long>(exponent) - bits;
    q = timesTwoTo(q, shift);
    return value < 0 ? mpq_class(-q) : q;
}

// The quad-precision library's functions (libquadmath, linked statically).
extern "C" {
__float128 expq(__float128);
__float128 erfcq(__float128);
__float128 sqrtq(__float128);
}

// For up to a few hundred degrees the tail is a finite sum of positive
// terms (Abramowitz and Stegun 26.4.4, 26.4.5), several times quicker at 50
// digits than the incomplete gamma function's general route: with x = χ²/2,
// e^-x Σ_{k<ν/2} x^k/k! for an even ν, erfc(√x) + e^-x Σ_{k<(ν-1)/2}
// x^(k+1/2)/Γ(k+3/2) for an odd one.
constexpr long long summedDegrees = 1000;

namespace {

using boost::math::constants::root_pi;

// erfc(√x) from e^-x, to within `share` of erfc(√x) + `rest`, by Laplace's
// continued fraction (Abramowitz and Stegun 7.1.14, each level doubled to
// integer numerators): erfc(z) = 2 e^-z² / (√π h) with h = 2z + 2/(2z +
// 4/(2z + 6/(2z + …))). Its numerators and denominators are all positive,
// so its convergents lie alternately above and below h: the step between
// two of them bounds the error of either. It stops as soon as erfc's share
// of the tail is known well enough (beside a large sum, few of its digits
// count); nothing after `levels` levels.
std::optional<Wide> erfcOfRoot(const Wide& root, const Wide& expMinusX, const Wide& rest,
                               const Wide& share, unsigned long long levels) {
    const Wide w = 2 * root, twice = 2 * expMinusX;
    const Wide restWeight = share * rest * root_pi<Wide>(), ownWeight = share * expMinusX;
    Wide h = w, C = w, D = 0;
    for (unsigned long long k = 1; k <= levels; ++k) {
        D = w + D * (2 * k);
        D = 1 / D;
        C = w + Wide(2 * k) / C;
        const Wide step = C * D;
        h *= step;
        // |h_k − h| <= h_k |step − 1| / step: erfc's error below twice
        // erfc |step − 1|, which is to be below share (rest + erfc).
        if (twice * abs(step - 1) <= restWeight * h + ownWeight)
            return twice / (root_pi<Wide>() * h);
    }
    return std::nullopt;
}

// 1 − Σ_{k>=m} t_k from t_m on, t_{k+1} = t_k 2x/(2k + 3): the whole series
// Σ t_k is erf(√x) (Abramowitz and Stegun 7.1.6), so this is erfc(√x) plus
// the terms before t_m, to within `below` (absolute); nothing after `terms`
// terms. Once the ratio r of the next terms falls below 1, all after a term
// t are below t/(1 − r): checked at 50 digits only where the terms' size,
// followed in doubles, says it may hold.
std::optional<Wide> lessTheRest(Wide term, unsigned long long m, const Wide& twoX,
                                const Wide& below, unsigned long long terms) {
    const double twoXNear = static_cast<double>(twoX);
    const double logBelow = std::log(static_cast<double>(below));
    int exponent = 0;
    const Wide fraction = frexp(term, &exponent);
    double logTerm = fraction > 0
                         ? std::log(static_cast<double>(fraction)) + exponent * std::numbers::ln2
                         : -HUGE_VAL;
    Wide rest = 0;
    for (unsigned long long k = m; k < m + terms; ++k) {
        rest += term;
        term *= twoX;
        term /= 2 * k + 3;
        const double next = 2.0 * static_cast<double>(k) + 5; // t_{k+2} = t_{k+1} 2x / (2k + 5)
        logTerm += std::log(twoXNear / (next - 2));
        if (next > twoXNear && logTerm + std::log(next / (next - twoXNear)) <= logBelow + 1) {
            const Wide n = Wide(2 * k + 5);
            if (n > twoX && term * n <= below * (n - twoX))
                return 1 - rest;
        }
    }
    return std::nullopt;
}

} // namespace

Wide chiSquaredTail(const ExactValue& chi2, long long degrees) {
    const Wide value = wide(chi2);
    if (degrees > summedDegrees || value < 0) {
        const boost::math::chi_squared_distribution<Wide> distribution{Wide(degrees)};
        return boost::math::cdf(boost::math::complement(distribution, value));
    }
    const Wide x = ldexp(value, -1);
    const Wide e = exp(-x);
    Wide sum = 0;
    if (degrees % 2 == 0) {
        Wide term = e;
        for (long long k = 0; k < degrees / 2; ++k) {
            sum += term;
            term *= x;
            term /= k + 1;
        }
        return sum;
    }
    // √x by Newton's steps from the double's: 53, 106, then over 200 bits,
    // a third of the general square root's time; the general one where x
    // lies beyond the doubles (their root would be 0 or infinite).
    const double near = static_cast<double>(x);
    Wide root = near;
    if (x > 0 && (near < DBL_MIN || near > DBL_MAX)) {
        root = sqrt(x);
    } else if (x > 0) {
        root = std::sqrt(near);
        for (int step = 0; step < 3; ++step)
            root = ldexp(root + x / root, -1);
    }
    const Wide twoX = ldexp(x, 1);
    Wide term =
        ldexp(e * root, 1) * boost::math::constants::one_div_root_pi<Wide>(); // Γ(3/2) = √π/2
    const auto m = static_cast<unsigned long long>(degrees - 1) / 2;
    for (unsigned long long k = 0; k < m; ++k) {
        sum += term;
        term *= twoX; // x / ((k + 3/2) Γ(k + 3/2)) = 2x / (2k + 3)
        term /= 2 * k + 3;
    }
    // erfc(√x) by whichever of two routes takes fewer steps, estimated in
    // doubles; the general erfc where neither does. The continued fraction
    // needs about (L/2z)²/2 levels (each of about twelve terms' work) for e^-L
    // of erfc, L = 113 less how many times the sum outweighs erfc. The rest
    // of erf's series loses what p lacks of 1 to cancellation, so it is taken
    // only for p above 1/500: it takes until its terms have fallen by e^-115.
    static const Wide share("1e-49"), below("1e-52"); // of the 50 digits: below the last
    const double xd = static_cast<double>(x), z = std::sqrt(xd);
    const double erfcNear = std::erfc(z);
    int sumExponent = 0;
    const double sumNear = sum > 0 ? static_cast<double>(frexp(sum, &sumExponent)) : 0;
    const double logErfc =
        erfcNear > 1e-300 ? std::log(erfcNear) : -xd - std::log(z * std::sqrt(std::numbers::pi));
    const double logSum = sum > 0 ? std::log(sumNear) + sumExponent * std::numbers::ln2 : -HUGE_VAL;
    const double L = 113 - std::max(0.0, logSum - logErfc);
    const double levels = z > 0 ? std::pow(std::max(L, 0.0) / (2 * z), 2) / 2 + 3 : HUGE_VAL;
    const bool near1 = static_cast<double>(sum) + erfcNear > 2e-3;
    const double md = static_cast<double>(m) + 1.5;
    // Σ_{i<j} ln((m + 3/2 + i)/x) >= 115 about where j²/(2(m + 3/2)) + j ln((m + 3/2)/x) does.
    const double a = xd > 0 ? std::log(md / xd) : HUGE_VAL;
    const double terms = xd <= 0   ? 3
                         : xd < md ? md * (std::sqrt(a * a + 230 / md) - a) + 3
                                   : xd - md + std::sqrt(230 * xd) + 3;
    if (levels <= 250 && (!near1 || 12 * levels <= terms)) {
        if (const auto tail = erfcOfRoot(root, e, sum, share, 300))
            return *tail + sum;
    } else if (near1 && terms <= 3000) {
        if (const auto tail = lessTheRest(term, m, twoX, below, 4000))
            return *tail;
    }
    return boost::math::erfc(root) + sum;
}

namespace {

// Σ_{k<terms} t_k, t_0 = first, t_{k+1} = t_k · step / (a + b k), of
// positive terms, each at most 1; `share` gets a bound of its relative
// error. In double-double pairs while the terms start far inside the
// doubles' range (first >= 2^-800; p is then at least first): each pair
// operation errs by at most 10·2^-106 of its result, and each conversion
// from 113 bits by 2^-106, so a step (a product, a reciprocal and a product
// by it, step's own conversion) adds at most 31·2^-106 to a term's error
// and each addition 10·2^-106 to the sum's; terms that fall to subnormal
// doubles lose at most 2^-1000 each operation, below 2^-193 of p. In
// 113-bit floats otherwise: two roundings a step, one an addition.
balls::Quad positiveSeries(balls::Quad first, balls::Quad step, long long a, long long b,
                           long long terms, long double& share) {
    using namespace balls;
    const auto count = static_cast<long double>(terms);
    if (first >= static_cast<Quad>(0x1p-800L)) {
        Pair term = pairOf(first), sum = 0;
        const Pair by = pairOf(step);
        for (long long k = 0; k < terms; ++k) {
            sum = sum + term;
            term = term * by;
            term = term * inverse(Pair(static_cast<double>(a + b * k)));
        }
        share = (41 * count + 2) * 0x1p-106L + (4 * count + 4) * 0x1p-193L;
        return quadOf(sum);
    }
    Quad sum = 0, term = first;
    for (long long k = 0; k < terms; ++k) {
        sum += term;
        term *= step;
        term /= static_cast<Quad>(a + b * k);
    }
    share = 4 * count * 0x1p-112L;
    return sum;
}

} // namespace

std::optional<balls::Ball> quickTail(const mpq_class& chi2, long long degrees) {
    if (sgn(chi2) < 0)
        return std::nullopt;
    return quickTail(balls::ballOf(chi2).v, degrees); // within 2^-111 of it
}

std::optional<balls::Ball> quickTail(balls::Quad chi2, long long degrees) {
    using balls::Quad;
    if (degrees < 1 || degrees > summedDegrees || !(chi2 >= 0))
        return std::nullopt;
    // x within 2^-110 of χ²/2.
    const Quad x = chi2 / 2;
    if (!(x <= 10000))
        return std::nullopt;
    // Below 2^-16000 (where a subnormal x would lose its bits) 1 − p is at
    // most erf(√x) <= 2√(x/π) < 2^-7999 for any ν.
    if (x != 0 && !(x >= static_cast<Quad>(0x1p-16000L)))
        return balls::Ball{1, 0x1p-7999L};
    const Quad e = expq(-x);
    Quad sum = 0;
    long long terms = 0;
    long double seriesShare = 0; // of the sum's roundings
    long double erfcShare = 0;   // of a double's erfc, where it stands in
    if (degrees % 2 == 0) {
        terms = degrees / 2;
        sum = positiveSeries(e, x, 1, 1, terms, seriesShare);
    } else {
        terms = (degrees - 1) / 2;
        const Quad root = sqrtq(x), twoX = 2 * x;
        // 2/√π rounded to 113 bits, as three doubles whose sum it is exactly.
        const Quad twoOverRootPi = static_cast<Quad>(0x1.20dd750429b6dp+0) +
                                   static_cast<Quad>(0x1.1ae3a914fed8p-56) -
                                   static_cast<Quad>(0x1p-111);
        sum = positiveSeries(e * root * twoOverRootPi, twoX, 3, 2, terms, seriesShare);
        // erfc(√x): where it is at most 2^-62 of the sum, the C library's
        // erfc of the double nearest √x does. It is allowed 2^-40 of itself,
        // and that double's rounding moves erfc by (2x + 1)·2^-53 of itself
        // more: its share of the sum's error is below 2^-102 + (2x + 1)·2^-115.
        const double erfcNear = std::erfc(static_cast<double>(root));
        if (erfcNear >= 0x1p-960 && erfcNear <= std::ldexp(static_cast<double>(sum), -62)) {
            sum += erfcNear;
            erfcShare = 0x1p-102L + (2 * static_cast<long double>(x) + 1) * 0x1p-115L;
        } else {
            sum += erfcq(root);
        }
    }
    // Every term and erfc are positive, so the sum's relative error is at
    // most the worst term's plus a rounding for each addition: the library's
    // two functions 2^-100 each; the series' own (positiveSeries); t0's three
    // roundings and √x's one (2^-112 each); and x's error of 2^-110, which
    // moves p by at most x + 1 times as much relatively (the hazard of the
    // χ² distribution, x·f(x)/p(x) <= x + 1/2), and erfc through √x by at
    // most 2x + 1 times half as much.
    const long double bound = 0x1p-99L + 8 * 0x1p-112L + seriesShare +
                              (static_cast<long double>(x) + 1) * 0x1p-110L +
                              (2 * static_cast<long double>(x) + 1) * 0x1p-111L + erfcShare;
    return balls::Ball{sum, bound * balls::magnitude(sum)};
}

FitResult tailRounded(const mpq_class& chi2, long long degrees) {
    if (const std::optional<balls::Ball> tail = quickTail(chi2, degrees))
        if (std::optional<FitResult> shown = balls::proven(*tail))
            return *shown;
    return roundExact(rational(chiSquaredTail({chi2}, degrees)), false);
}

} // namespace regression
