// SPDX-License-Identifier: GPL-3.0-or-later
#include "wide_number.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <cstdlib>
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
    if (shift >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(shift));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-shift));
    return value < 0 ? mpq_class(-q) : q;
}

// For up to a few hundred degrees the tail is a finite sum of positive
// terms (Abramowitz and Stegun 26.4.4, 26.4.5), several times quicker at 50
// digits than the incomplete gamma function's general route: with x = χ²/2,
// e^-x Σ_{k<ν/2} x^k/k! for an even ν, erfc(√x) + e^-x Σ_{k<(ν-1)/2}
// x^(k+1/2)/Γ(k+3/2) for an odd one.
constexpr long long summedDegrees = 1000;

namespace {

// erfc(√x) from e^-x, to within `share` of erfc(√x) + `rest`, by Laplace's
// continued fraction (Abramowitz and Stegun 7.1.14, each level doubled to
// integer numerators): erfc(z) = 2 e^-z² / (√π h) with h = 2z + 2/(2z +
// 4/(2z + 6/(2z + …))). Its numerators and denominators are all positive,
// so its convergents lie alternately above and below h: the step between
// two of them bounds the error of either. Most of the tail's cost at 50
// digits went into the general erfc; this one stops as soon as erfc's share
// of the tail is known well enough (a tail of many terms needs few of its
// digits). Nothing where it converges too slowly (a small x).
std::optional<Wide> erfcOfRoot(const Wide& root, const Wide& expMinusX, const Wide& rest,
                               const Wide& share) {
    const Wide w = 2 * root, twice = 2 * expMinusX;
    const Wide restWeight = share * rest * boost::math::constants::root_pi<Wide>(),
               ownWeight = share * expMinusX;
    Wide h = w, C = w, D = 0;
    for (unsigned long long k = 1; k <= 200; ++k) {
        D = w + D * (2 * k);
        D = 1 / D;
        C = w + Wide(2 * k) / C;
        const Wide step = C * D;
        h *= step;
        // |h_k − h| <= h_k |step − 1| / step: erfc's error below twice
        // erfc |step − 1|, which is to be below share (rest + erfc).
        if (twice * abs(step - 1) <= restWeight * h + ownWeight)
            return twice / (boost::math::constants::root_pi<Wide>() * h);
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
    const Wide x = value / 2;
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
    const Wide root = sqrt(x), twoX = 2 * x;
    Wide term = 2 * e * root / boost::math::constants::root_pi<Wide>(); // k = 0: Γ(3/2) = √π/2
    for (unsigned long long k = 0; k < static_cast<unsigned long long>(degrees - 1) / 2; ++k) {
        sum += term;
        term *= twoX; // x / Γ-ratio (k + 3/2) = 2x / (2k + 3)
        term /= 2 * k + 3;
    }
    // The continued fraction takes a few dozen levels from about x = 4 on.
    static const Wide share("1e-49"); // of the tail: below its 50 digits' last
    if (x >= 4)
        if (const auto tail = erfcOfRoot(root, e, sum, share))
            return *tail + sum;
    return boost::math::erfc(root) + sum;
}

} // namespace regression
