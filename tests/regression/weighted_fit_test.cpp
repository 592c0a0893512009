// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/weighted_fit.h"

#include "platform/exceptions.h"
#include "points/number_text.h"

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace regression;

namespace {

// The 18 rounded digits as "±DDD…DeE", the value being 0.DDD…D · 10^E.
std::string digitsText(const FitResult& r) {
    if (r.digits.digits.empty())
        return "0";
    return (r.digits.negative ? "-" : "") + r.digits.digits + "e" +
           std::to_string(r.digits.exponent);
}

std::string general15(const FitResult& r) {
    return points::generalText(points::cutDigits(r.digits, 15), '.');
}

// The exact value a result rounds: q itself, or q² for a root (with q's sign).
void expectExact(const FitResult& r, const mpq_class& q, bool root, const char* what) {
    EXPECT_EQ(r.exact.root, root) << what;
    EXPECT_EQ(r.exact.negative, sgn(q) < 0) << what;
    const mpq_class magnitude = root ? mpq_class(q * q) : mpq_class(abs(q));
    EXPECT_EQ(r.exact.magnitude, magnitude) << what << ": " << r.exact.magnitude.get_str();
}

WeightedSums sumsOf(const std::vector<double>& x, const std::vector<double>& y,
                    const std::vector<double>& u) {
    WeightedSums s;
    for (std::size_t i = 0; i < x.size(); ++i)
        s.add(x[i], y[i], u[i]);
    return s;
}

struct WeightedCase {
    std::vector<double> x, y, u;
    // The 18 digits of A, B, u(A), u(B), cov, χ², χ²/ν, p, the scaled u(A)
    // and u(B), r: from exact rational arithmetic on the doubles (and, for
    // p, its closed form for even ν at 80 digits) outside the program.
    std::vector<std::string> digits;
};

const WeightedCase weightedCases[] = {
    {{1, 2, 3, 4},
     {2.1, 3.9, 6.2, 7.8},
     {0.1, 0.2, 0.1, 0.4},
     {"202710843373493978e1", "578313253012048706e-1", "667669927831200536e-1",
      "152093820125874708e0", "-915662650602409740e-2", "235542168674699187e1",
      "117771084337349594e1", "307982953483344768e0", "724571341534929301e-1",
      "165055843754638302e0", "998724803800162357e0"}},
    {{0, 1, 2, 3, 4, 5},
     {0.9, 3.2, 4.8, 7.1, 9.2, 10.7},
     {0.25, 0.25, 0.5, 0.5, 1, 0.125},
     {"193024142312579398e1", "106964845404489640e1", "471554244320546571e-1",
      "188846113866754431e0", "-762388818297331639e-2", "159404997882253466e1",
      "398512494705633665e0", "809861142095334429e0", "297682037402287662e-1",
      "119214484035363857e0", "999524662310245849e0"}},
};

// 5000 points whose u(y) are more different values than the sums gather
// by u(y) (4880 of them, u = m 2^k with m odd), then 120 repeated: points
// weighted in groups, one by one, and both again.
WeightedCase manyUncertainties() {
    WeightedCase c;
    for (int i = 0; i < 5000; ++i) {
        const int k = i % 4880;
        c.x.push_back(i * 0.5);
        c.y.push_back(3 + 0.125 * i + (i % 7) * 0.01);
        c.u.push_back(std::ldexp(1 + 2 * (k % 80), k / 80 - 30));
    }
    return c;
}

} // namespace

// Each result is the exact rational of the weighted fit of the doubles,
// worked out here independently from the weighted means and centred sums.
TEST(WeightedFit, EqualsTheExactRationalsOfTheCentredForm) {
    std::vector<WeightedCase> cases(std::begin(weightedCases), std::end(weightedCases));
    cases.push_back(manyUncertainties());
    static_assert(WeightedSums::groupLimit < 4880);
    for (const WeightedCase& c : cases) {
        const UncertainFit f = fitWeighted(sumsOf(c.x, c.y, c.u));
        std::vector<mpq_class> w, X, Y;
        mpq_class S, mx, my;
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            const mpq_class u(c.u[i]);
            w.push_back(1 / (u * u));
            X.emplace_back(c.x[i]);
            Y.emplace_back(c.y[i]);
            S += w.back();
            mx += w.back() * X.back();
            my += w.back() * Y.back();
        }
        mx /= S;
        my /= S;
        mpq_class cxx, cxy, cyy;
        for (std::size_t i = 0; i < w.size(); ++i) {
            cxx += w[i] * (X[i] - mx) * (X[i] - mx);
            cxy += w[i] * (X[i] - mx) * (Y[i] - my);
            cyy += w[i] * (Y[i] - my) * (Y[i] - my);
        }
        const mpq_class A = cxy / cxx, B = my - A * mx;
        mpq_class chi2;
        for (std::size_t i = 0; i < w.size(); ++i)
            chi2 += w[i] * (Y[i] - A * X[i] - B) * (Y[i] - A * X[i] - B);
        const long nu = static_cast<long>(c.x.size()) - 2;
        const mpq_class sA2 = 1 / cxx, sB2 = 1 / S + mx * mx / cxx;
        EXPECT_EQ(f.method, FitMethod::Weighted);
        EXPECT_EQ(f.n, static_cast<long long>(c.x.size()));
        EXPECT_EQ(f.dof, nu);
        expectExact(f.A, A, false, "A");
        expectExact(f.B, B, false, "B");
        expectExact(f.cov, mpq_class(-mx / cxx), false, "cov");
        expectExact(*f.chi2, chi2, false, "chi2");
        expectExact(*f.chi2PerDof, mpq_class(chi2 / nu), false, "chi2/nu");
        // Roots: compared through their squares.
        const auto expectRoot = [](const FitResult& r, const mpq_class& square, const char* what) {
            EXPECT_TRUE(r.exact.root) << what;
            EXPECT_FALSE(r.exact.negative) << what;
            EXPECT_EQ(r.exact.magnitude, square) << what;
        };
        expectRoot(f.sA, sA2, "sA");
        expectRoot(f.sB, sB2, "sB");
        expectRoot(*f.sAScaled, mpq_class(sA2 * chi2 / nu), "sA scaled");
        expectRoot(*f.sBScaled, mpq_class(sB2 * chi2 / nu), "sB scaled");
        expectRoot(*f.r, mpq_class(cxy * cxy / (cxx * cyy)), "r");
        EXPECT_EQ(f.r->exact.negative, sgn(cxy) < 0);
    }
}

TEST(WeightedFit, RoundsEveryResultOnceToItsExactDigits) {
    for (const WeightedCase& c : weightedCases) {
        const UncertainFit f = fitWeighted(sumsOf(c.x, c.y, c.u));
        const std::vector<std::string> shown = {
            digitsText(f.A),           digitsText(f.B),   digitsText(f.sA),
            digitsText(f.sB),          digitsText(f.cov), digitsText(*f.chi2),
            digitsText(*f.chi2PerDof), digitsText(*f.p),  digitsText(*f.sAScaled),
            digitsText(*f.sBScaled),   digitsText(*f.r)};
        EXPECT_EQ(shown, c.digits);
    }
}

// A set on its line: χ² is 0, so p is 1 and the scaled errors are 0.
TEST(WeightedFit, PointsOnTheLineGiveZeroChiSquaredAndPOne) {
    const UncertainFit f = fitWeighted(sumsOf({1, 2, 3}, {3, 5, 7}, {0.5, 1, 2}));
    EXPECT_EQ(digitsText(f.A), "200000000000000000e1");
    EXPECT_EQ(digitsText(f.B), "100000000000000000e1");
    EXPECT_EQ(digitsText(*f.chi2), "0");
    EXPECT_EQ(digitsText(*f.p), "100000000000000000e1");
    EXPECT_EQ(digitsText(*f.sAScaled), "0");
    EXPECT_EQ(f.r->nearest, 1.0);
}

TEST(WeightedFit, RefusesTooFewPointsAndEveryWeightOnOneX) {
    EXPECT_THROW(fitWeighted(sumsOf({1, 2}, {1, 2}, {1, 1})), platform::EInvalidOp);
    EXPECT_THROW(fitWeighted(sumsOf({2, 2, 2}, {1, 2, 3}, {1, 0.5, 1})), platform::EInvalidOp);
    EXPECT_THROW(fitThroughOrigin(sumsOf({1}, {1}, {1}), true), platform::EInvalidOp);
    EXPECT_THROW(fitThroughOrigin(sumsOf({0, 0}, {1, 2}, {1, 1}), true), platform::EInvalidOp);
}

// NIST StRD NoInt1 and NoInt2 (the line through the origin), with their
// certified values to every certified digit.
TEST(ThroughOrigin, MatchesTheCertifiedValuesOfTheNoIntReferenceData) {
    struct Case {
        std::vector<double> x, y;
        std::string A, sA, s, rSquared;
    } cases[] = {
        {{60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70},
         {130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140},
         "2.07438016528926",
         "0.0165289256198347",
         "3.56753034006338",
         "0.999365492298663"},
        {{4, 5, 6},
         {3, 4, 4},
         "0.727272727272727",
         "0.0420827318078432",
         "0.369274472937998",
         "0.993348115299335"},
    };
    for (const Case& c : cases) {
        WeightedSums sums;
        for (std::size_t i = 0; i < c.x.size(); ++i)
            sums.add(c.x[i], c.y[i]);
        const UncertainFit f = fitThroughOrigin(sums, false);
        EXPECT_EQ(f.method, FitMethod::Origin);
        EXPECT_EQ(f.dof, static_cast<long long>(c.x.size()) - 1);
        EXPECT_EQ(general15(f.A), c.A);
        EXPECT_EQ(general15(f.sA), c.sA);
        EXPECT_EQ(general15(*f.s), c.s);
        EXPECT_EQ(general15(*f.rSquared), c.rSquared);
        EXPECT_FALSE(f.chi2);
    }
}

// Weighted through the origin: A = Σwxy/Σwx², u(A)² = 1/Σwx², ν = n − 1;
// digits from exact rational arithmetic outside the program.
TEST(ThroughOrigin, WeightedGivesTheExactDigitsWithChiSquared) {
    const std::vector<double> x = {1, 2, 3}, y = {1.1, 1.9, 3.2}, u = {0.1, 0.3, 0.2};
    const UncertainFit f = fitThroughOrigin(sumsOf(x, y, u), true);
    EXPECT_EQ(f.method, FitMethod::OriginWeighted);
    EXPECT_EQ(f.dof, 2);
    EXPECT_EQ(digitsText(f.A), "106165413533834592e1");
    EXPECT_EQ(digitsText(f.sA), "520265981714472018e-1");
    EXPECT_EQ(digitsText(*f.chi2), "706766917293234362e0");
    EXPECT_EQ(digitsText(*f.p), "702307835724585999e0");
    EXPECT_EQ(digitsText(*f.sAScaled), "309277651145912059e-1");
    EXPECT_EQ(digitsText(*f.rSquared), "998305566793916060e0");
    EXPECT_EQ(digitsText(f.B), "0");
    EXPECT_FALSE(f.s);
}
