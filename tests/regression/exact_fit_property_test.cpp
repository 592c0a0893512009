// SPDX-License-Identifier: GPL-3.0-or-later
// Random sets, widely scaled, offset and noisy: every text the fit shows,
// and every double it draws and prints, is that of a plain exact reference,
// the formulas computed term by term in rationals and the roots taken with
// ample precision.
#include "regression/least_squares.h"

#include "points/number_text.h"
#include "support/reference_rounding.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace regression;

namespace {

// 18 significant digits of v (> 0) rounded half to even, from 60 digits.
points::SignificantDigits referenceDigits(const mpf_class& v, bool negative) {
    mp_exp_t exponent = 0;
    const std::string many = v.get_str(exponent, 10, 60);
    std::string digits = many.substr(0, 18);
    const std::string rest = many.size() > 18 ? many.substr(18) : "";
    const bool above =
        !rest.empty() &&
        (rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos));
    const bool tie =
        !rest.empty() && rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    digits.resize(18, '0');
    if (above || (tie && (digits.back() - '0') % 2 == 1)) {
        mpz_class n(digits);
        n += 1;
        digits = n.get_str();
        if (digits.size() > 18) {
            digits = "1";
            ++exponent;
        }
    }
    return {digits, static_cast<int>(exponent), negative};
}

std::string eText(const points::SignificantDigits& d) {
    return points::exponentFormatText(points::cutDigits(d, 4), 4, 11, ',');
}

mpf_class root(const mpq_class& q) {
    const mpf_class f(q, 4000);
    return sqrt(f);
}

struct Reference {
    std::vector<std::string> texts;
    std::vector<double> doubles; // A, B, sA, sB, r, s
};

Reference reference(const std::vector<double>& xs, const std::vector<double>& ys) {
    const long n = static_cast<long>(xs.size());
    mpq_class sx, sy;
    for (long i = 0; i < n; ++i) {
        sx += mpq_class(xs[i]);
        sy += mpq_class(ys[i]);
    }
    const mpq_class mx = sx / n, my = sy / n;
    mpq_class cxx, cxy, cyy;
    for (long i = 0; i < n; ++i) {
        const mpq_class dx = mpq_class(xs[i]) - mx, dy = mpq_class(ys[i]) - my;
        cxx += dx * dx;
        cxy += dx * dy;
        cyy += dy * dy;
    }
    const mpq_class A = cxy / cxx;
    const mpq_class B = my - A * mx;
    const mpq_class s2 = (cyy - cxy * cxy / cxx) / (n - 2);
    const auto signedText = [](const mpq_class& q) {
        return sgn(q) == 0 ? std::string("0,000E+0")
                           : eText(referenceDigits(mpf_class(abs(q), 4000), sgn(q) < 0));
    };
    const auto rootText = [](const mpq_class& q) {
        return sgn(q) == 0 ? std::string("0,000E+0") : eText(referenceDigits(root(q), false));
    };
    const mpq_class r2 = cxy * cxy / (cxx * cyy);
    const mpq_class sB2 = s2 * (mpq_class(1, n) + mx * mx / cxx);
    const mpf_class r = sgn(cxy) < 0 ? mpf_class(-root(r2)) : root(r2);
    return {
        {signedText(A), signedText(B), rootText(s2 / cxx), rootText(sB2),
         points::generalText(points::cutDigits(referenceDigits(root(r2), sgn(cxy) < 0), 15), ',')},
        {nearestTo(mpf_class(A, 4000)), nearestTo(mpf_class(B, 4000)), nearestTo(root(s2 / cxx)),
         nearestTo(root(sB2)), nearestTo(r), nearestTo(root(s2))}};
}

std::vector<double> doublesOf(const LineFit& f) {
    return {f.A.nearest, f.B.nearest, f.sA.nearest, f.sB.nearest, f.r->nearest, f.s.nearest};
}

} // namespace

TEST(ExactFit, EveryTextEqualsThatOfAPlainExactReference) {
    int proven = 0; // sets whose doubles the quick route proves
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int set = 0; set < 300; ++set) {
        const int n = 3 + static_cast<int>(random() % 97);
        // Magnitudes from 1e-150 to 1e150, offsets up to 1e15 times the
        // spread, noise from none to as large as the trend.
        const double scale = std::pow(10.0, -150 + 300 * unit(random));
        const double offset = (unit(random) < 0.5 ? 0 : std::pow(10.0, 15 * unit(random))) * scale;
        const double slope = std::pow(10.0, -6 + 12 * unit(random)) * (unit(random) < 0.5 ? -1 : 1);
        const double noise = unit(random) < 0.2 ? 0 : std::pow(10.0, -12 * unit(random));
        std::vector<double> xs, ys;
        for (int k = 0; k < n; ++k) {
            const double x = offset + scale * (k + unit(random));
            xs.push_back(x);
            ys.push_back(slope * (x - offset) + 3 * scale + noise * scale * (unit(random) - 0.5));
        }
        // Every fourth set has one value whose lowest bit lies far below
        // the others', so that its column spans more than the sums' fixed
        // words hold: first (every sum on GMP) or last (the sums moved there).
        if (set % 4 == 1)
            ys.front() = scale * 1e-40;
        if (set % 4 == 3)
            xs.back() = scale * 1e-40 * (unit(random) + 1);
        const LineFit f = fitLine(xs, ys);
        ASSERT_TRUE(f.r) << "set " << set;
        const std::vector<std::string> shown = {
            eText(f.A.digits), eText(f.B.digits), eText(f.sA.digits), eText(f.sB.digits),
            points::generalText(points::cutDigits(f.r->digits, 15), ',')};
        const Reference expected = reference(xs, ys);
        EXPECT_EQ(shown, expected.texts) << "set " << set << ", n " << n << ", scale " << scale;
        EXPECT_EQ(doublesOf(f), expected.doubles) << "set " << set;
        // The doubles alone, as the command line works them out.
        LineSums sums;
        for (int k = 0; k < n; ++k)
            sums.add(xs[k], ys[k]);
        EXPECT_EQ(doublesOf(fitSums(sums, false)), expected.doubles) << "set " << set;
        if (const auto quick = provenFit(sums)) {
            ++proven;
            EXPECT_EQ(doublesOf(*quick), expected.doubles) << "set " << set << " proven";
        }
    }
    // The quick route proves every set whose sums stay in the fixed words,
    // however far its centred sums cancel: all but the half with a value
    // far below the others.
    EXPECT_EQ(proven, 150);
}

// A column whose values span exactly as many bits as the sums' fixed words
// hold (127), and one and two more, which the sums take in GMP integers:
// each sum equals the one worked out in rationals, whether the widest value
// comes first (the sums then shifted to lower bits) or last (the span then
// reached only by the last point).
TEST(ExactFit, SumsAreExactAtTheLimitOfTheFixedWords) {
    const auto sum = [](const mpz_class& v, long scale) { return timesTwoTo(mpq_class(v), scale); };
    for (const int span : {127, 128, 129})
        for (const bool inY : {false, true})
            for (const bool widestFirst : {true, false}) {
                SCOPED_TRACE(std::to_string(span) + " bits in " + (inY ? "y" : "x") +
                             (widestFirst ? ", the widest first" : ", the widest last"));
                // 2^(span-1) · (1 + 2^-52) reaches the span's top bit; 1 and
                // -3 its lowest; the others lie between.
                std::vector<double> wide = {std::ldexp(1 + 0x1p-52, span - 1), -3,
                                            -std::ldexp(1.5, span - 2), 1, std::ldexp(-1, 90)};
                if (!widestFirst)
                    std::reverse(wide.begin(), wide.end());
                const std::vector<double> other = {2, -0.5, 7, 1e10, -3.25};
                const std::vector<double>& xs = inY ? other : wide;
                const std::vector<double>& ys = inY ? wide : other;
                LineSums sums;
                mpq_class SX, SY, SXX, SXY, SYY;
                for (std::size_t k = 0; k < xs.size(); ++k) {
                    sums.add(xs[k], ys[k]);
                    const mpq_class x(xs[k]), y(ys[k]);
                    SX += x;
                    SY += y;
                    SXX += x * x;
                    SXY += x * y;
                    SYY += y * y;
                }
                const BigSums s = sums.exact();
                EXPECT_EQ(s.n, static_cast<long>(xs.size()));
                EXPECT_EQ(sum(s.SX, s.xScale), SX);
                EXPECT_EQ(sum(s.SY, s.yScale), SY);
                EXPECT_EQ(sum(s.SXX, 2 * s.xScale), SXX);
                EXPECT_EQ(sum(s.SXY, s.xScale + s.yScale), SXY);
                EXPECT_EQ(sum(s.SYY, 2 * s.yScale), SYY);
            }
}
