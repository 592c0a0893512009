// SPDX-License-Identifier: GPL-3.0-or-later
#include "wide_number.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <cstdlib>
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

Wide chiSquaredTail(const ExactValue& chi2, long long degrees) {
    const Wide value = wide(chi2);
    if (degrees > summedDegrees || value < 0) {
        const boost::math::chi_squared_distribution<Wide> distribution{Wide(degrees)};
        return boost::math::cdf(boost::math::complement(distribution, value));
    }
    const Wide x = value / 2;
    Wide sum = 0;
    if (degrees % 2 == 0) {
        Wide term = exp(-x);
        for (long long k = 0; k < degrees / 2; ++k) {
            sum += term;
            term *= x;
            term /= k + 1;
        }
        return sum;
    }
    const Wide root = sqrt(x);
    Wide term =
        2 * exp(-x) * root / boost::math::constants::root_pi<Wide>(); // k = 0: Γ(3/2) = √π/2
    for (long long k = 0; k < (degrees - 1) / 2; ++k) {
        sum += term;
        term *= x;
        term /= Wide(2 * k + 3) / 2;
    }
    return boost::math::erfc(root) + sum;
}

} // namespace regression
