// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/york_fit.h"

#include "platform/exceptions.h"
#include "points/number_text.h"
#include "support/reference_rounding.h"
#include "support/york_reference.h"

#include <boost/math/special_functions/gamma.hpp>
#include <gmpxx.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace regression;

namespace {

std::string digits(const FitResult& r, int count) {
    return points::generalText(points::cutDigits(r.digits, count), '.');
}

} // namespace

// Pearson's data with York's weights ω(x), ω(y) (u = 1/sqrt(ω)): the
// published slope −0.4805…, intercept 5.4799… and errors 0.05799… and
// 0.2950…, and ten digits of each from the same equations worked out at 60
// digits outside the program.
TEST(YorkFit, MatchesPearsonsDataWithYorksWeights) {
    const testing_support::YorkSet set = testing_support::pearsonYork();
    const UncertainFit f = fitYork(set.x, set.y, set.ux, set.uy);
    EXPECT_EQ(f.method, FitMethod::York);
    EXPECT_EQ(f.dof, 8);
    const struct {
        const FitResult& result;
        std::string published, ten;
    } cases[] = {
        {f.A, "-0.4805", "-0.4805334074"}, {f.B, "5.48", "5.479910224"},
        {f.sA, "0.05799", "0.057985009"},  {f.sB, "0.295", "0.2949707355"},
        {*f.chi2, "11.87", "11.86635319"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(digits(c.result, 4), c.published);
        EXPECT_EQ(digits(c.result, 10), c.ten);
    }
    EXPECT_EQ(digits(*f.chi2PerDof, 3), "1.48");
    EXPECT_EQ(digits(*f.p, 2), "0.16");
}

TEST(YorkFit, RefusesTooFewPointsAndEqualX) {
    EXPECT_THROW(fitYork(std::vector<double>{1, 2}, std::vector<double>{1, 2},
                         std::vector<double>{0.1, 0.1}, std::vector<double>{0.1, 0.1}),
                 platform::EInvalidOp);
    EXPECT_THROW(fitYork(std::vector<double>{1, 1, 1}, std::vector<double>{1, 2, 3},
                         std::vector<double>{0.1, 0.1, 0.1}, std::vector<double>{0.1, 0.1, 0.1}),
                 platform::EInvalidOp);
}

namespace {

struct Case {
    const char* what;
    std::vector<double> x, y, ux, uy;
};

// n measurements of the line y = slope·x + intercept at x = x0 + k·step,
// each coordinate off by up to about its uncertainty (u(x) = ux·(1 + k mod
// 7)/4, 0 on every `exactX`-th point if it is not 0; u(y) likewise from
// uy and k mod 11) and written to `digits` decimals, as an instrument
// gives them.
Case measured(const char* what, int n, double slope, double intercept, double x0, double step,
              double ux, double uy, int digits, int exactX = 0) {
    Case c{what, {}, {}, {}, {}};
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    const auto noise = [&] { // in [-1, 1)
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * 0x1p-52 - 1;
    };
    const double scale = std::pow(10.0, digits);
    const auto written = [&](double v) { return std::nearbyint(v * scale) / scale; };
    for (int k = 0; k < n; ++k) {
        const double u = exactX != 0 && k % exactX == 0 ? 0 : ux * (1 + k % 7) / 4;
        const double v = uy * (1 + k % 11) / 6;
        const double x = x0 + k * step;
        c.x.push_back(written(x + u * noise()));
        c.y.push_back(written(slope * x + intercept + v * noise()));
        c.ux.push_back(u);
        c.uy.push_back(v);
    }
    return c;
}

} // namespace

// Every result rounded from its exact value: the 18 digits of each (those
// the window's texts are cut from) and its double, against the reference
// worked out another way. Pearson's data with York's weights; a cloud
// symmetric about the origin, whose intercept is exactly 0; points exactly
// on a line, where S is exactly 0 and p exactly 1; and measured lines of
// more points than the exact rationals are tried on: steep or flat,
// rising or falling, far from the origin or on a tiny scale (one beyond
// the double-double numbers' range), errors mostly in x or in y, some x
// without an error.
TEST(YorkFit, RoundsEveryResultFromItsExactValue) {
    const testing_support::YorkSet pearson = testing_support::pearsonYork();
    const Case cases[] = {
        {"Pearson-York", pearson.x, pearson.y, pearson.ux, pearson.uy},
        {"symmetric about the origin",
         {-3, -1.5, -0.25, 0.25, 1.5, 3},
         {-2.1, -1.3, 0.4, -0.4, 1.3, 2.1},
         {0.1, 0.3, 0.2, 0.2, 0.3, 0.1},
         {0.2, 0.1, 0.4, 0.4, 0.1, 0.2}},
        {"on a line",
         {1, 2, 4, 7, 11},
         {1, 4, 10, 19, 31},
         {0.5, 0.25, 0.125, 0.5, 1},
         {0.1, 0.2, 0.3, 0.1, 0.7}},
        measured("an instrument's line", 800, 2.5, -3, 0, 0.01, 0.0008, 0.015, 4),
        measured("steep and falling, errors mostly in x", 700, -40, 7, -2, 0.005, 0.01, 0.002, 5),
        measured("flat", 600, 1e-3, 0.25, 10, 0.1, 0.05, 0.001, 6),
        measured("far from the origin", 650, 3, 2e8, 1e6, 1, 0.2, 0.5, 2),
        measured("a tiny scale, some x exact", 720, 0.7, 1e-9, 1e-9, 1e-11, 3e-12, 2e-12, 15, 5),
        measured("below a pair's range", 540, -1.5, 4e-61, 1e-61, 1e-63, 2e-64, 3e-64, 66),
    };
    for (const Case& c : cases) {
        const UncertainFit f = fitYork(c.x, c.y, c.ux, c.uy);
        const testing_support::Reference r = testing_support::referenceYork(c.x, c.y, c.ux, c.uy);
        const mpf_class scale = abs(r.A) + abs(r.B) + 1;
        const struct {
            const char* name;
            const FitResult& got;
            const mpf_class& expected;
        } results[] = {{"A", f.A, r.A},
                       {"B", f.B, r.B},
                       {"sA", f.sA, r.sA},
                       {"sB", f.sB, r.sB},
                       {"cov", f.cov, r.cov},
                       {"chi2", *f.chi2, r.chi2},
                       {"chi2/dof", *f.chi2PerDof, r.chi2PerDof},
                       {"sA_scaled", *f.sAScaled, r.sAScaled},
                       {"sB_scaled", *f.sBScaled, r.sBScaled}};
        for (const auto& result : results) {
            const points::SignificantDigits want =
                testing_support::digitsOf(result.expected, scale);
            EXPECT_EQ(result.got.digits.digits, want.digits) << c.what << ": " << result.name;
            EXPECT_EQ(result.got.digits.exponent, want.exponent) << c.what << ": " << result.name;
            EXPECT_EQ(result.got.digits.negative, want.negative) << c.what << ": " << result.name;
            const double nearest = want.digits.empty() ? 0.0 : nearestTo(result.expected);
            EXPECT_EQ(result.got.nearest, nearest) << c.what << ": " << result.name;
        }
        const double p = boost::math::gamma_q(static_cast<double>(f.dof) / 2, r.chi2.get_d() / 2);
        EXPECT_NEAR(f.p->nearest, p, 1e-12) << c.what;
    }
}
