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

// Every result rounded from its exact value: the 18 digits of each (those
// the window's texts are cut from) and its double, against the reference
// worked out another way. Pearson's data with York's weights; a cloud
// symmetric about the origin, whose intercept is exactly 0; points exactly
// on a line, where S is exactly 0 and p exactly 1.
TEST(YorkFit, RoundsEveryResultFromItsExactValue) {
    const testing_support::YorkSet pearson = testing_support::pearsonYork();
    struct Case {
        const char* what;
        std::vector<double> x, y, ux, uy;
    } cases[] = {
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
