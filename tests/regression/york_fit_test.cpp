// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/york_fit.h"

#include "platform/exceptions.h"
#include "points/number_text.h"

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
    const std::vector<double> x = {0.0, 0.9, 1.8, 2.6, 3.3, 4.4, 5.2, 6.1, 6.5, 7.4};
    const std::vector<double> y = {5.9, 5.4, 4.4, 4.6, 3.5, 3.7, 2.8, 2.8, 2.4, 1.5};
    const double wx[] = {1000, 1000, 500, 800, 200, 80, 60, 20, 1.8, 1};
    const double wy[] = {1, 1.8, 4, 8, 20, 20, 70, 70, 100, 500};
    std::vector<double> ux, uy;
    for (int i = 0; i < 10; ++i) {
        ux.push_back(1 / std::sqrt(wx[i]));
        uy.push_back(1 / std::sqrt(wy[i]));
    }
    const UncertainFit f = fitYork(x, y, ux, uy);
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
