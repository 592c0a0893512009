#include "regression/least_squares.h"

#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace regression;

namespace {

void expectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": " << actual << " against " << expected;
}

} // namespace

// NIST StRD "Norris" (calibration of ozone monitors), with its certified
// values.
TEST(FitLine, MatchesTheCertifiedValuesOfTheNorrisReferenceData)
{
    const std::vector<double> x = {0.2,   337.4, 118.2, 884.6, 10.1,  226.5, 666.3, 996.3, 448.6,
                                   777.0, 558.2, 0.4,   0.6,   775.5, 666.9, 338.0, 447.5, 11.6,
                                   556.0, 228.1, 995.8, 887.6, 120.2, 0.3,   0.3,   556.8, 339.1,
                                   887.2, 999.0, 779.0, 11.1,  118.3, 229.2, 669.1, 448.9, 0.5};
    const std::vector<double> y = {0.1,   338.8, 118.1, 888.0, 9.2,   228.1, 668.5, 998.5, 449.1,
                                   778.9, 559.2, 0.3,   0.1,   778.1, 668.8, 339.3, 448.9, 10.8,
                                   557.7, 228.3, 998.0, 888.8, 119.6, 0.3,   0.6,   557.6, 339.3,
                                   888.0, 998.5, 778.9, 10.2,  117.6, 228.9, 668.4, 449.2, 0.2};
    const LineFit f = fitLine(x, y);
    expectRelative(f.A, 1.00211681802045, 1e-13, "slope");
    expectRelative(f.B, -0.262323073774029, 1e-12, "intercept");
    expectRelative(f.sA, 0.429796848199937e-3, 1e-12, "slope's standard error");
    expectRelative(f.sB, 0.232818234301152, 1e-12, "intercept's standard error");
    expectRelative(f.s, 0.884796396144373, 1e-12, "residual standard deviation");
    expectRelative(correlationCoefficient(f) * correlationCoefficient(f), 0.999993745883712, 1e-13,
                   "R squared");
}

// x far from zero compared with its spread: the raw sums n Sxx - Sx Sx lose
// every digit there, the centred ones keep them.
TEST(FitLine, KeepsSlopeAndInterceptForXFarFromZero)
{
    struct Case {
        const char* what;
        double x0, dx, y0, dy;
        double A, B;
    } perfectLines[] = {
        {"Unix seconds", 1700000000, 1, 3, 0.5, 0.5, -849999997},
        {"Unix milliseconds", 1700000000000, 1000, 3, 0.5, 0.0005, -849999997},
        {"1e8 + k", 100000000, 1, 3, 0.5, 0.5, -49999997},
    };
    for (const auto& c : perfectLines) {
        std::vector<double> x, y;
        for (int k = 0; k <= 98; ++k) {
            x.push_back(c.x0 + c.dx * k);
            y.push_back(c.y0 + c.dy * k);
        }
        const LineFit f = fitLine(x, y);
        EXPECT_EQ(f.A, c.A) << c.what;
        EXPECT_EQ(f.B, c.B) << c.what;
        // What is left of the standard errors is the rounding of y to doubles.
        EXPECT_LT(f.sA, 1e-9 * c.A) << c.what;
        EXPECT_LT(f.sB, 1e-9 * -c.B) << c.what;
        EXPECT_EQ(correlationCoefficient(f), 1) << c.what;
    }

    // With scatter: y = 2 + k/4 + ((7k mod 5) - 2)/8 at x = 1e8 + k; the exact
    // rational fit gives these values.
    std::vector<double> x, y;
    for (int k = 0; k <= 98; ++k) {
        x.push_back(100000000.0 + k);
        y.push_back(2 + k / 4.0 + ((7 * k) % 5 - 2) / 8.0);
    }
    const LineFit f = fitLine(x, y);
    expectRelative(f.A, 0.2500773036487322201607915893630179344465, 1e-13, "slope");
    expectRelative(f.B, -25007728.36992372706658420944135229849516, 1e-13, "intercept");
}

TEST(FitLine, DegenerateRangesFailWithTheRunTimesErrors)
{
    using V = std::vector<double>;
    struct Case {
        const char* what;
        V x, y;
        std::string message;
    } cases[] = {
        {"no point", {}, {}, "Invalid floating point operation"},
        {"one point", {2}, {3}, "Invalid floating point operation"},
        {"two points on an exact line", {1, 2}, {1, 2}, "Invalid floating point operation"},
        {"two points with a rounding residual", {0.1, 0.7}, {0.3, 0.1}, "Floating point division by zero"},
        {"equal x", {1, 1, 1}, {1, 2, 3}, "Invalid floating point operation"},
        {"x beyond 1.3e154", {1e155, 2e155, 3e155}, {1, 2, 3}, "Floating point overflow"},
    };
    for (const auto& c : cases) {
        try {
            fitLine(c.x, c.y);
            ADD_FAILURE() << c.what << " completed";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
    }
    // Equal y: the line is found, the correlation coefficient is 0/0.
    const LineFit flat = fitLine(V{1, 2, 3}, V{5, 5, 5});
    EXPECT_EQ(flat.A, 0);
    EXPECT_EQ(flat.B, 5);
    EXPECT_THROW(correlationCoefficient(flat), platform::EInvalidOp);
}
