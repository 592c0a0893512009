// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/least_squares.h"

#include "points/number_text.h"

#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace regression;

namespace {

void expectRelative(double actual, double expected, double tolerance, const char* what) {
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": " << actual << " against " << expected;
}

} // namespace

// NIST StRD "Norris" (calibration of ozone monitors), with its certified
// values.
TEST(FitLine, MatchesTheCertifiedValuesOfTheNorrisReferenceData) {
    const std::vector<double> x = {0.2,   337.4, 118.2, 884.6, 10.1,  226.5, 666.3, 996.3, 448.6,
                                   777.0, 558.2, 0.4,   0.6,   775.5, 666.9, 338.0, 447.5, 11.6,
                                   556.0, 228.1, 995.8, 887.6, 120.2, 0.3,   0.3,   556.8, 339.1,
                                   887.2, 999.0, 779.0, 11.1,  118.3, 229.2, 669.1, 448.9, 0.5};
    const std::vector<double> y = {0.1,   338.8, 118.1, 888.0, 9.2,   228.1, 668.5, 998.5, 449.1,
                                   778.9, 559.2, 0.3,   0.1,   778.1, 668.8, 339.3, 448.9, 10.8,
                                   557.7, 228.3, 998.0, 888.8, 119.6, 0.3,   0.6,   557.6, 339.3,
                                   888.0, 998.5, 778.9, 10.2,  117.6, 228.9, 668.4, 449.2, 0.2};
    const LineFit f = fitLine(x, y);
    // The certified values are those of the decimal data; the fit is that
    // of the doubles nearest to them, whose exact values (found outside the
    // program by rational arithmetic) differ from 13 digits on.
    const auto digits15 = [](const FitResult& r) {
        return points::generalText(points::cutDigits(r.digits, 15), '.');
    };
    EXPECT_EQ(digits15(f.A), "1.00211681802045");
    EXPECT_EQ(digits15(f.B), "-0.262323073774027");
    EXPECT_EQ(digits15(f.sA), "0.000429796848199941");
    EXPECT_EQ(digits15(f.sB), "0.232818234301155");
    EXPECT_EQ(digits15(f.s), "0.884796396144381");
    expectRelative(f.A.nearest, 1.00211681802045, 1e-14, "slope");
    expectRelative(f.B.nearest, -0.262323073774029, 1e-13, "intercept");
    expectRelative(f.sA.nearest, 0.429796848199937e-3, 1e-13, "slope's standard error");
    expectRelative(f.sB.nearest, 0.232818234301152, 1e-13, "intercept's standard error");
    expectRelative(f.s.nearest, 0.884796396144373, 1e-13, "residual standard deviation");
    const double r = correlationCoefficient(f).nearest;
    expectRelative(r * r, 0.999993745883712, 1e-14, "R squared");
}

// Every shown digit is that of the exact fit of the doubles. The sets are
// hard on purpose; their texts come from exact rational arithmetic outside
// the program (data/hard_sets.py).
TEST(FitLine, ShowsTheDigitsOfTheExactFitOnHardSets) {
    struct Case {
        const char* what;
        std::vector<double> x, y;
        std::vector<std::string> shown; // A, B, sA, sB, r
    } cases[] = {
        {"x = 1e15 + k",
         {1000000000000000.0, 1000000000000001.0, 1000000000000002.0, 1000000000000003.0,
          1000000000000004.0, 1000000000000005.0, 1000000000000006.0, 1000000000000007.0,
          1000000000000008.0, 1000000000000009.0},
         {2.75, 5.0, 7.25, 8.875, 11.125, 12.75, 15.0, 17.25, 18.875, 21.125},
         {"2,015E+0", "-2,015E+15", "2,109E-2", "2,109E+13", "0,999562162332036"}},
        {"x = 1e12 + k, noise 1e-3",
         {1000000000000.0, 1000000000001.0, 1000000000002.0, 1000000000003.0, 1000000000004.0,
          1000000000005.0, 1000000000006.0, 1000000000007.0, 1000000000008.0, 1000000000009.0},
         {-0.003, 0.5, 1.003, 1.499, 2.002, 2.498, 3.001, 3.497, 4.0, 4.503},
         {"5,002E-1", "-5,002E+11", "2,581E-4", "2,581E+8", "0,999998935181689"}},
        {"x = 1e9 + k, y = 1e9 - 3k",
         {1000000000.0, 1000000001.0, 1000000002.0, 1000000003.0, 1000000004.0, 1000000005.0,
          1000000006.0, 1000000007.0, 1000000008.0, 1000000009.0},
         {1000000000.0, 999999998.0, 999999995.0, 999999991.0, 999999989.0, 999999986.0,
          999999982.0, 999999980.0, 999999977.0, 999999973.0},
         {"-3,000E+0", "4,000E+9", "6,030E-2", "6,030E+7", "-0,998387745827706"}},
        {"time stamps in seconds with milliseconds",
         {1700000000.0, 1700000000.001, 1700000000.002, 1700000000.003, 1700000000.004,
          1700000000.005, 1700000000.006, 1700000000.007, 1700000000.008, 1700000000.009},
         {1000000000000.0, 1000000000002.0, 1000000000003.0, 1000000000003.0, 1000000000005.0,
          1000000000006.0, 1000000000006.0, 1000000000008.0, 1000000000009.0, 1000000000009.0},
         {"1,000E+3", "-7,000E+11", "6,030E+1", "1,025E+11", "0,985763258409222"}},
        {"y offset 1e15",
         {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
         {1000000000000000.0, 1000000000000003.0, 1000000000000006.0, 1000000000000006.0,
          1000000000000009.0, 1000000000000012.0, 1000000000000012.0, 1000000000000015.0,
          1000000000000018.0, 1000000000000018.0},
         {"2,018E+0", "1,000E+15", "1,020E-1", "5,448E-1", "0,989927800813369"}},
        {"nearly horizontal",
         {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
         {4.9999999999999, 5.000000000001, 5.0000000000021005, 5.0000000000029, 5.000000000004,
          5.0000000000051, 5.000000000005899, 5.000000000007, 5.0000000000081, 5.0000000000088995},
         {"1,002E-12", "5,000E+0", "1,024E-14", "5,466E-14", "0,999582473221324"}},
        {"nearly vertical",
         {0.9999999999999, 1.000000000001, 1.0000000000020999, 1.0000000000029001, 1.000000000004,
          1.0000000000051, 1.0000000000059002, 1.000000000007, 1.0000000000081, 1.0000000000089},
         {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
         {"9,974E+11", "-9,974E+11", "1,015E+10", "1,015E+10", "0,999585835556669"}},
        {"r within 1e-12 of 1",
         {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
         {0.0, 2.000001, 4.0, 6.000001, 8.0, 10.000001, 12.0, 14.000001, 16.0, 18.000001},
         {"2,000E+0", "3,636E-7", "6,061E-8", "3,235E-7", "0,999999999999996"}},
        {"r within 1e-12 of -1",
         {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
         {0.0, -1.999999, -4.0, -5.999999, -8.0, -9.999999, -12.0, -13.999999, -16.0, -17.999999},
         {"-2,000E+0", "3,636E-7", "6,061E-8", "3,235E-7", "-0,999999999999996"}},
        {"magnitudes near 1e-160",
         {0.0, 1e-160, 2e-160, 3e-160, 4e-160, 5e-160, 6e-160, 7e-160, 8e-160,
          8.999999999999999e-160},
         {0.0, 3e-160, 6e-160, 6e-160, 8.999999999999999e-160, 1.2e-159, 1.2e-159, 1.5e-159,
          1.7999999999999999e-159, 1.7999999999999999e-159},
         {"2,018E+0", "8,182E-161", "1,020E-1", "5,448E-161", "0,989927800813369"}},
        {"subnormal sums",
         {0.0, 1e-300, 2e-300, 3e-300, 4e-300, 5e-300, 6e-300, 7e-300, 8e-300, 9e-300},
         {0.0, 2e-10, 2e-10, 4e-10, 4e-10, 6e-10, 6e-10, 8e-10, 8e-10, 1e-09},
         {"1,030E+290", "3,636E-11", "6,061E+288", "3,235E-11", "0,986440050415621"}},
        {"a line near 1e160",
         {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0},
         {1e+160, 2e+160, 3e+160, 4e+160, 5e+160, 6e+160, 7e+160, 8e+160, 9e+160, 1e+161},
         {"1,000E+160", "-4,162E+143", "3,204E+143", "1,988E+144", "1"}},
    };
    const auto e = [](const FitResult& r) {
        return points::exponentFormatText(points::cutDigits(r.digits, 4), 4, 11, ',');
    };
    for (const auto& c : cases) {
        const LineFit f = fitLine(c.x, c.y);
        const std::vector<std::string> shown = {
            e(f.A), e(f.B), e(f.sA), e(f.sB),
            points::generalText(points::cutDigits(correlationCoefficient(f).digits, 15), ',')};
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

// x far from zero compared with its spread: the raw sums n Sxx - Sx Sx lose
// every digit there, the centred ones keep them.
TEST(FitLine, KeepsSlopeAndInterceptForXFarFromZero) {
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
        EXPECT_EQ(f.A.nearest, c.A) << c.what;
        EXPECT_EQ(f.B.nearest, c.B) << c.what;
        // What is left of the standard errors is the rounding of y to doubles.
        EXPECT_LT(f.sA.nearest, 1e-9 * c.A) << c.what;
        EXPECT_LT(f.sB.nearest, 1e-9 * -c.B) << c.what;
        EXPECT_EQ(correlationCoefficient(f).nearest, 1) << c.what;
    }

    // With scatter: y = 2 + k/4 + ((7k mod 5) - 2)/8 at x = 1e8 + k; the exact
    // rational fit gives these values.
    std::vector<double> x, y;
    for (int k = 0; k <= 98; ++k) {
        x.push_back(100000000.0 + k);
        y.push_back(2 + k / 4.0 + ((7 * k) % 5 - 2) / 8.0);
    }
    const LineFit f = fitLine(x, y);
    expectRelative(f.A.nearest, 0.2500773036487322201607915893630179344465, 1e-13, "slope");
    expectRelative(f.B.nearest, -25007728.36992372706658420944135229849516, 1e-13, "intercept");
}

// The double of a result is its exact value rounded once: a tie goes to the
// even neighbour, a hair above it goes up, and below the normal range the
// subnormals are kept down to 2^-1074. The command line's doubles-only fit
// gives the same doubles.
TEST(FitLine, RoundsEachDoubleOnceFromTheExactValue) {
    struct Case {
        const char* what;
        std::vector<double> y; // over x = 0, 1, 2
        double A;
        std::string shownA;
    } cases[] = {
        // A = (1 + 2^-53) / 2 = 0.5 + 2^-54, halfway between 0.5 and its successor.
        {"a tie", {-std::ldexp(1, -53), 0, 1}, 0.5, "5,000E-1"},
        {"just above a tie",
         {-std::ldexp(1, -53) - std::ldexp(1, -100), 0, 1},
         0.5 + std::ldexp(1, -53),
         "5,000E-1"},
        // A = 2^-1073 / 2, the smallest subnormal.
        {"the subnormal floor",
         {0, std::ldexp(1, -1074), std::ldexp(1, -1073)},
         std::ldexp(1, -1074),
         "4,941E-324"},
    };
    for (const auto& c : cases) {
        const std::vector<double> x = {0, 1, 2};
        const LineFit f = fitLine(x, c.y);
        EXPECT_EQ(f.A.nearest, c.A) << c.what;
        EXPECT_EQ(shownText(f.A, ','), c.shownA) << c.what;
        LineSums sums;
        for (int i = 0; i < 3; ++i)
            sums.add(x[i], c.y[i]);
        EXPECT_EQ(fitSums(sums, false).A.nearest, c.A) << c.what;
    }
}

// Below the normal range the texts come from the exact values too, not from
// their subnormal doubles: y = (213, 0, 0)·2^-1074 at x = 0, 1, 2 gives
// A = -106.5·2^-1074 (double: -106·2^-1074, -5,237E-322) and
// B = 177.5·2^-1074 (double: 178·2^-1074, 8,794E-322); the references were
// worked out with exact rationals.
TEST(FitLine, SubnormalResultsAreWrittenFromTheirExactDigits) {
    const std::vector<double> x = {0, 1, 2}, y = {213 * std::ldexp(1, -1074), 0, 0};
    const LineFit f = fitLine(x, y);
    EXPECT_EQ(shownText(f.A, ','), "-5,262E-322");
    EXPECT_EQ(shownText(f.B, ','), "8,770E-322");
    EXPECT_EQ(shownText(f.sA, ','), "3,038E-322");
    EXPECT_EQ(shownText(f.sB, ','), "3,922E-322");
    EXPECT_EQ(generalText(f.B, ','), "8,76966521368213E-322");
    EXPECT_EQ(f.B.nearest, 178 * std::ldexp(1, -1074)); // the double is still the nearest
}

TEST(FitLine, DegenerateRangesFailWithTheRunTimesErrors) {
    using V = std::vector<double>;
    struct Case {
        const char* what;
        V x, y;
        std::string message;
    } cases[] = {
        {"no point", {}, {}, "Invalid floating point operation"},
        {"one point", {2}, {3}, "Invalid floating point operation"},
        {"two points on an exact line", {1, 2}, {1, 2}, "Invalid floating point operation"},
        // Exactly, two points always lie on their line: Sres is 0.
        {"two points with a rounding residual",
         {0.1, 0.7},
         {0.3, 0.1},
         "Invalid floating point operation"},
        {"equal x", {1, 1, 1}, {1, 2, 3}, "Invalid floating point operation"},
        {"equal x inexact in binary",
         {0.1, 0.1, 0.1},
         {1, 2, 3},
         "Invalid floating point operation"},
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
    EXPECT_EQ(flat.A.nearest, 0);
    EXPECT_EQ(flat.B.nearest, 5);
    EXPECT_THROW(correlationCoefficient(flat), platform::EInvalidOp);
}
