// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// York's fit worked out plainly at 400 bits, the reference its tests check
// every digit against.
#include "points/number_text.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace testing_support {

// York's equations worked out another way: the fixed point b = ΣWβV/ΣWβU
// iterated at 400 bits until it stands still, then every result from its
// formula at that slope. p from the same 50-digit tail as the fit.
struct Reference {
    mpf_class A, B, sA, sB, cov, chi2, chi2PerDof, sAScaled, sBScaled;
};

inline Reference referenceYork(const std::vector<double>& xs, const std::vector<double>& ys,
                               const std::vector<double>& uxs, const std::vector<double>& uys) {
    constexpr mp_bitcnt_t bits = 400;
    mpf_set_default_prec(bits); // every temporary at 400 bits too
    const std::size_t n = xs.size();
    std::vector<mpf_class> x, y, vx, vy;
    for (std::size_t i = 0; i < n; ++i) {
        x.emplace_back(xs[i], bits);
        y.emplace_back(ys[i], bits);
        vx.emplace_back(mpf_class(uxs[i], bits) * uxs[i]);
        vy.emplace_back(mpf_class(uys[i], bits) * uys[i]);
    }
    mpf_class b(0, bits);
    std::vector<mpf_class> W(n, mpf_class(0, bits)), beta(n, mpf_class(0, bits));
    mpf_class S0(0, bits), X(0, bits), Y(0, bits);
    for (int step = 0; step < 3000; ++step) {
        S0 = 0;
        X = 0;
        Y = 0;
        for (std::size_t i = 0; i < n; ++i) {
            W[i] = 1 / (vy[i] + b * b * vx[i]);
            S0 += W[i];
            X += W[i] * x[i];
            Y += W[i] * y[i];
        }
        X /= S0;
        Y /= S0;
        mpf_class top(0, bits), bottom(0, bits);
        for (std::size_t i = 0; i < n; ++i) {
            beta[i] = W[i] * ((x[i] - X) * vy[i] + b * (y[i] - Y) * vx[i]);
            top += W[i] * beta[i] * (y[i] - Y);
            bottom += W[i] * beta[i] * (x[i] - X);
        }
        const mpf_class next = top / bottom;
        const bool still =
            abs(next - b) <= abs(next) * mpf_class(1e-110, bits) || (next == 0 && b == 0);
        b = next;
        if (still && step > 0)
            break;
    }
    Reference r;
    r.A = b;
    r.B = Y - b * X;
    mpf_class xBar(0, bits), spread(0, bits), S(0, bits);
    for (std::size_t i = 0; i < n; ++i)
        xBar += W[i] * (X + beta[i]);
    xBar /= S0;
    for (std::size_t i = 0; i < n; ++i) {
        const mpf_class u = X + beta[i] - xBar, e = y[i] - b * x[i] - r.B;
        spread += W[i] * u * u;
        S += W[i] * e * e;
    }
    const mpf_class sb2 = 1 / spread, sa2 = 1 / S0 + xBar * xBar * sb2;
    r.sA = sqrt(sb2);
    r.sB = sqrt(sa2);
    r.cov = -xBar * sb2;
    r.chi2 = S;
    r.chi2PerDof = S / static_cast<unsigned long>(n - 2);
    r.sAScaled = sqrt(sb2 * r.chi2PerDof);
    r.sBScaled = sqrt(sa2 * r.chi2PerDof);
    return r;
}

// 18 significant digits of a value known to 400 bits, correctly rounded;
// none for 0 (below 10^-100 of the scale).
inline points::SignificantDigits digitsOf(const mpf_class& v, const mpf_class& scale) {
    points::SignificantDigits d;
    if (abs(v) <= abs(scale) * mpf_class(1e-100, 400))
        return d;
    mp_exp_t exponent = 0;
    std::string text = v.get_str(exponent, 10, 40);
    d.negative = text[0] == '-';
    if (d.negative)
        text.erase(0, 1);
    text.resize(40, '0');
    EXPECT_NE(text.substr(18, 6), "500000") << "too near a tie to tell";
    EXPECT_NE(text.substr(18, 6), "499999") << "too near a tie to tell";
    mpz_class kept(text.substr(0, 18));
    if (text[18] >= '5')
        kept += 1;
    std::string digits = kept.get_str();
    d.exponent = static_cast<int>(exponent) + (digits.size() > 18 ? 1 : 0);
    digits.resize(18);
    d.digits = digits;
    return d;
}

// Pearson's data with York's weights ω(x), ω(y): u = 1/sqrt(ω).
struct YorkSet {
    std::vector<double> x, y, ux, uy;
};
inline YorkSet pearsonYork() {
    YorkSet s{{0.0, 0.9, 1.8, 2.6, 3.3, 4.4, 5.2, 6.1, 6.5, 7.4},
              {5.9, 5.4, 4.4, 4.6, 3.5, 3.7, 2.8, 2.8, 2.4, 1.5},
              {},
              {}};
    const double wx[] = {1000, 1000, 500, 800, 200, 80, 60, 20, 1.8, 1};
    const double wy[] = {1, 1.8, 4, 8, 20, 20, 70, 70, 100, 500};
    for (int i = 0; i < 10; ++i) {
        s.ux.push_back(1 / std::sqrt(wx[i]));
        s.uy.push_back(1 / std::sqrt(wy[i]));
    }
    return s;
}

} // namespace testing_support
