// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/weighted_fit.h"

#include "regression/exact_rounding.h"
#include "regression/wide_number.h"

#include "platform/exceptions.h"
#include "points/number_text.h"

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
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

// 1300 points whose u(y) are more different values than the sums gather
// by u(y) (1200 of them, u = m 2^k with m odd), then 100 repeated: points
// weighted in groups, one by one, and both again.
WeightedCase manyUncertainties() {
    WeightedCase c;
    for (int i = 0; i < 1300; ++i) {
        const int k = i % 1200;
        c.x.push_back(i * 0.5);
        c.y.push_back(3 + 0.125 * i + (i % 7) * 0.01);
        c.u.push_back(std::ldexp(1 + 2 * (k % 80), k / 80 - 30));
    }
    return c;
}

// The weighted fit of the doubles in exact rationals, worked out here
// independently from the weighted means and centred sums.
struct ExactFit {
    mpq_class A, B, cov, chi2, sA2, sB2, r2;
    long nu = 0;
    int rSign = 0;
};

ExactFit exactFit(const WeightedCase& c) {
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
    ExactFit e;
    e.A = cxy / cxx;
    e.B = my - e.A * mx;
    for (std::size_t i = 0; i < w.size(); ++i)
        e.chi2 += w[i] * (Y[i] - e.A * X[i] - e.B) * (Y[i] - e.A * X[i] - e.B);
    e.nu = static_cast<long>(c.x.size()) - 2;
    e.sA2 = 1 / cxx;
    e.sB2 = 1 / S + mx * mx / cxx;
    e.cov = -mx / cxx;
    e.r2 = cxy * cxy / (cxx * cyy);
    e.rSign = sgn(cxy);
    return e;
}

// Weights of every kind, for the sums over one denominator: u(y) that
// share their odd part (0.1, 0.2, 0.4: m 2^k, the same m), powers of two
// (m = 1), u from 1e-300 to 1e300 and subnormal, each point its own u, and
// x and y far apart in scale with a point at 0 (a column whose lowest bit
// some points do not set).
std::vector<WeightedCase> weightsOfEveryKind() {
    std::vector<WeightedCase> cases;
    const auto line = [](int count, const auto& u) {
        WeightedCase c;
        for (int i = 0; i < count; ++i) {
            c.x.push_back(1 + i * 0.25);
            c.y.push_back(2.5 * i - 3 + (i % 7) * 0.1);
            c.u.push_back(u(i));
        }
        return c;
    };
    const double shared[] = {0.1, 0.2, 0.4, 0.15, 0.3, 0.6, 0.05};
    cases.push_back(line(60, [&](int i) { return shared[i % 7]; }));
    cases.push_back(line(40, [](int i) { return std::ldexp(1.0, i % 9 - 4); }));
    const double extreme[] = {1e-300, 1e300, 3e-200, 5e250, 0.1};
    cases.push_back(line(30, [&](int i) { return extreme[i % 5]; }));
    const double subnormal[] = {4.9e-324, 1e-310, 1, 0.3};
    cases.push_back(line(20, [&](int i) { return subnormal[i % 4]; }));
    cases.push_back(line(300, [](int i) { return 0.01 * (1 + i * 0.37); }));
    WeightedCase scales = line(25, [](int i) { return 0.1 + (i % 5) * 0.05; });
    for (std::size_t i = 0; i < scales.x.size(); ++i) {
        scales.x[i] *= 1e-200;
        scales.y[i] *= 1e200;
    }
    scales.x[3] = scales.y[3] = 0;
    cases.push_back(scales);
    return cases;
}

} // namespace

// Each result is the exact rational of the weighted fit of the doubles.
TEST(WeightedFit, EqualsTheExactRationalsOfTheCentredForm) {
    std::vector<WeightedCase> cases(std::begin(weightedCases), std::end(weightedCases));
    cases.push_back(manyUncertainties());
    for (WeightedCase& c : weightsOfEveryKind())
        cases.push_back(std::move(c));
    static_assert(WeightedSums::groupLimit < 1200 &&
                  WeightedSums::groupLimit + WeightedSums::exactLimit > 1200);
    for (const WeightedCase& c : cases) {
        const UncertainFit f = fitWeighted(sumsOf(c.x, c.y, c.u));
        const ExactFit e = exactFit(c);
        const long nu = e.nu;
        const mpq_class &A = e.A, &B = e.B, &chi2 = e.chi2, &sA2 = e.sA2, &sB2 = e.sB2;
        EXPECT_EQ(f.method, FitMethod::Weighted);
        EXPECT_EQ(f.n, static_cast<long long>(c.x.size()));
        EXPECT_EQ(f.dof, nu);
        expectExact(f.A, A, false, "A");
        expectExact(f.B, B, false, "B");
        expectExact(f.cov, e.cov, false, "cov");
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
        expectRoot(*f.r, e.r2, "r");
        EXPECT_EQ(f.r->exact.negative, e.rSign < 0);
    }
}

namespace {

// `count` points, each with its own u(y) (past the rationals' reach), on a
// noisy line with x from x0.
// The first `shared` points take 50 values of u(y) in turn, the others one
// each.
WeightedCase everyUncertaintyItsOwn(int count, double x0, double slope, int shared = 0) {
    WeightedCase c;
    for (int i = 0; i < count; ++i) {
        c.x.push_back(x0 + i * 0.001);
        c.y.push_back(slope * i * 0.001 - 3 + ((i * 7919) % 1000 - 500) * 1e-5);
        // Short, so the exact reference stays quick.
        c.u.push_back((8192 + (i < shared ? i % 50 : i)) * 0x1p-15);
    }
    return c;
}

// Σ terms in exact rationals, pairwise: each sum of two then holds about
// as many bits as the two, so many different weights cost n log n, not n².
mpq_class treeSum(std::vector<mpq_class> terms) {
    if (terms.empty())
        return 0;
    while (terms.size() > 1) {
        std::vector<mpq_class> next;
        for (std::size_t i = 0; i + 1 < terms.size(); i += 2)
            next.push_back(terms[i] + terms[i + 1]);
        if (terms.size() % 2 != 0)
            next.push_back(terms.back());
        terms.swap(next);
    }
    return terms[0];
}

// The weighted sums S, Sx, Sy, Sxx, Sxy, Syy of the doubles, exactly.
std::array<mpq_class, 6> exactSums(const WeightedCase& c) {
    std::array<std::vector<mpq_class>, 6> terms;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
        const mpq_class u(c.u[i]), X(c.x[i]), Y(c.y[i]), w = 1 / (u * u);
        const mpq_class t[6] = {w, w * X, w * Y, w * X * X, w * X * Y, w * Y * Y};
        for (int k = 0; k < 6; ++k)
            terms[k].push_back(t[k]);
    }
    std::array<mpq_class, 6> s;
    for (int k = 0; k < 6; ++k)
        s[k] = treeSum(std::move(terms[k]));
    return s;
}

// The weighted fit from those sums, in their closed forms.
ExactFit exactFitOfSums(const std::array<mpq_class, 6>& s, long n) {
    const auto& [S, Sx, Sy, Sxx, Sxy, Syy] = s;
    const mpq_class delta = S * Sxx - Sx * Sx, top = S * Sxy - Sx * Sy;
    ExactFit e;
    e.A = top / delta;
    e.B = (Sxx * Sy - Sx * Sxy) / delta;
    e.chi2 = Syy - e.A * Sxy - e.B * Sy;
    e.nu = n - 2;
    e.sA2 = S / delta;
    e.sB2 = Sxx / delta;
    e.cov = -Sx / delta;
    e.r2 = top * top / (delta * (S * Syy - Sy * Sy));
    e.rSign = sgn(top);
    return e;
}

// The 18 digits without their trailing zeros: "1e1" for 1, however made.
std::string valueText(const FitResult& r) {
    FitResult t = r;
    t.digits.digits.erase(t.digits.digits.find_last_not_of('0') + 1);
    return digitsText(t);
}

// Equal double and 18 digits.
void expectRounds(const FitResult& r, const mpq_class& q, bool root, int sign, const char* what) {
    const FitResult e = roundExact(abs(q), root, sign < 0);
    EXPECT_EQ(r.nearest, e.nearest) << what;
    EXPECT_EQ(valueText(r), valueText(e)) << what;
}

} // namespace

// Points of one u(y) added as their plain sums (a LineSums) join those added
// one by one: the same exact results as all the points one by one, with
// the line and through the origin.
TEST(WeightedFit, SumsAddedWholeJoinThePointsAddedOneByOne) {
    for (const WeightedCase& c : weightsOfEveryKind()) {
        WeightedSums whole, origin(true);
        LineSums first;
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            if (c.u[i] == c.u[0]) {
                first.add(c.x[i], c.y[i]);
                continue;
            }
            whole.add(c.x[i], c.y[i], c.u[i]);
            origin.add(c.x[i], c.y[i], c.u[i]);
        }
        whole.add(first, c.u[0]);
        origin.add(first, c.u[0]);
        WeightedSums origins(true);
        for (std::size_t i = 0; i < c.x.size(); ++i)
            origins.add(c.x[i], c.y[i], c.u[i]);
        const std::pair<UncertainFit, UncertainFit> fits[] = {
            {fitWeighted(whole), fitWeighted(sumsOf(c.x, c.y, c.u))},
            {fitThroughOrigin(origin, true), fitThroughOrigin(origins, true)}};
        for (const auto& [got, expected] : fits) {
            EXPECT_EQ(got.n, expected.n);
            const auto same = [](const FitResult& a, const FitResult& b, const char* what) {
                EXPECT_EQ(a.exact.magnitude, b.exact.magnitude) << what;
                EXPECT_EQ(a.exact.negative, b.exact.negative) << what;
                EXPECT_EQ(a.nearest, b.nearest) << what;
            };
            same(got.A, expected.A, "A");
            same(got.B, expected.B, "B");
            same(got.sA, expected.sA, "sA");
            same(*got.chi2, *expected.chi2, "chi2");
            same(*got.sAScaled, *expected.sAScaled, "sA scaled");
            same(*got.rSquared, *expected.rSquared, "R2");
        }
    }
}

// Through the origin, weighted and not, each result the exact rational of
// the sums of the doubles: A = Σwxy/Σwx², u(A)² = 1/Σwx² and χ² weighted,
// s² = Σ(y − Ax)²/ν and u(A)² = s²/Σx² unweighted, and R².
TEST(ThroughOrigin, EqualsTheExactRationalsOfTheSums) {
    std::vector<WeightedCase> cases(std::begin(weightedCases), std::end(weightedCases));
    for (WeightedCase& c : weightsOfEveryKind())
        cases.push_back(std::move(c));
    for (const WeightedCase& c : cases) {
        for (const bool weighted : {true, false}) {
            WeightedCase plain = c;
            if (!weighted)
                plain.u.assign(c.u.size(), 1.0);
            const auto& [S, Sx, Sy, Sxx, Sxy, Syy] = exactSums(plain);
            WeightedSums sums(true);
            for (std::size_t i = 0; i < c.x.size(); ++i) {
                if (weighted)
                    sums.add(c.x[i], c.y[i], c.u[i]);
                else
                    sums.add(c.x[i], c.y[i]);
            }
            const UncertainFit f = fitThroughOrigin(sums, weighted);
            const long nu = static_cast<long>(c.x.size()) - 1;
            const mpq_class A = Sxy / Sxx, chi2 = Syy - A * Sxy;
            const auto expectRoot = [](const FitResult& r, const mpq_class& square,
                                       const char* what) {
                EXPECT_TRUE(r.exact.root) << what;
                EXPECT_EQ(r.exact.magnitude, square) << what;
            };
            EXPECT_EQ(f.dof, nu);
            expectExact(f.A, A, false, "A");
            expectExact(*f.rSquared, mpq_class(Sxy * Sxy / (Sxx * Syy)), false, "R2");
            if (weighted) {
                expectRoot(f.sA, mpq_class(1 / Sxx), "sA");
                expectExact(*f.chi2, chi2, false, "chi2");
                expectExact(*f.chi2PerDof, mpq_class(chi2 / nu), false, "chi2/nu");
                expectRoot(*f.sAScaled, mpq_class(chi2 / (Sxx * nu)), "sA scaled");
            } else {
                expectRoot(*f.s, mpq_class(chi2 / nu), "s");
                expectRoot(f.sA, mpq_class(chi2 / (nu * Sxx)), "sA");
            }
        }
    }
}

// Past the rationals' reach the results come from wide sums with their
// bounds: each double and each of the 18 digits the exact rationals', for
// data near 0 and near 10^6 (taken from their first point), with a rising
// and a falling line, every u(y) its own or some shared by many points
// (whose sums stay exact).
TEST(WeightedFit, WideSumsGiveTheDigitsOfTheExactRationals) {
    const int count = static_cast<int>(WeightedSums::groupLimit + WeightedSums::exactLimit) + 5000;
    const struct {
        double x0, slope;
        int shared;
    } cases[] = {{0, 2.5, 0}, {1e6, -0.75, 3000}};
    for (const auto& k : cases) {
        const WeightedCase c = everyUncertaintyItsOwn(count, k.x0, k.slope, k.shared);
        const WeightedSums sums = sumsOf(c.x, c.y, c.u);
        ASSERT_TRUE(sums.wide());
        const UncertainFit f = fitWeighted(sums);
        const std::array<mpq_class, 6> exact = exactSums(c);
        const ExactFit e = exactFitOfSums(exact, count);
        EXPECT_EQ(f.n, count);
        EXPECT_EQ(f.dof, e.nu);
        expectRounds(f.A, e.A, false, sgn(e.A), "A");
        expectRounds(f.B, e.B, false, sgn(e.B), "B");
        expectRounds(f.sA, e.sA2, true, 1, "sA");
        expectRounds(f.sB, e.sB2, true, 1, "sB");
        expectRounds(f.cov, e.cov, false, sgn(e.cov), "cov");
        expectRounds(*f.chi2, e.chi2, false, 1, "chi2");
        expectRounds(*f.chi2PerDof, mpq_class(e.chi2 / e.nu), false, 1, "chi2/nu");
        expectRounds(*f.sAScaled, mpq_class(e.sA2 * e.chi2 / e.nu), true, 1, "sA scaled");
        expectRounds(*f.sBScaled, mpq_class(e.sB2 * e.chi2 / e.nu), true, 1, "sB scaled");
        expectRounds(*f.r, e.r2, true, e.rSign, "r");
        expectRounds(*f.rSquared, e.r2, false, 1, "R2");
        const FitResult p = roundExact(
            rational(chiSquaredTail({roundExact(e.chi2, false).exact.magnitude}, e.nu)), false);
        EXPECT_EQ(f.p->nearest, p.nearest);
        EXPECT_EQ(valueText(*f.p), valueText(p));

        // Through the origin, from sums kept about 0 as the command line
        // keeps them, and (near 0) about the first point.
        const mpq_class &xx = exact[3], &xy = exact[4], &yy = exact[5];
        const mpq_class A = xy / xx, chi2 = yy - A * xy;
        const long nu = count - 1;
        for (const bool aboutOrigin : {true, false}) {
            if (!aboutOrigin && k.x0 != 0)
                continue;
            WeightedSums s(aboutOrigin);
            for (std::size_t i = 0; i < c.x.size(); ++i)
                s.add(c.x[i], c.y[i], c.u[i]);
            const UncertainFit o = fitThroughOrigin(s, true);
            EXPECT_EQ(o.dof, nu);
            expectRounds(o.A, A, false, sgn(A), "origin A");
            expectRounds(o.sA, mpq_class(1 / xx), true, 1, "origin sA");
            expectRounds(*o.chi2, chi2, false, 1, "origin chi2");
            expectRounds(*o.sAScaled, mpq_class(chi2 / (xx * nu)), true, 1, "origin sA scaled");
            expectRounds(*o.rSquared, mpq_class(xy * xy / (xx * yy)), false, 1, "origin R2");
        }
    }
}

// Points exactly on their line: χ² is 0, which no bound proves; past the
// rationals' reach the fit says so rather than guess.
TEST(WeightedFit, WideSumsRefuseWhatTheirBoundsCannotProve) {
    WeightedCase c = everyUncertaintyItsOwn(
        static_cast<int>(WeightedSums::groupLimit + WeightedSums::exactLimit) + 10, 0, 2);
    for (std::size_t i = 0; i < c.x.size(); ++i) {
        c.x[i] = static_cast<double>(i);
        c.y[i] = 2 * static_cast<double>(i) + 1;
    }
    try {
        fitWeighted(sumsOf(c.x, c.y, c.u));
        ADD_FAILURE() << "a χ² of 0 taken as proven";
    } catch (const platform::EInvalidOp& e) {
        EXPECT_EQ(e.explanation(),
                  "Nie udało się dowieść cyfr wyników dopasowania ważonego w arytmetyce "
                  "o podwyższonej precyzji, a do rachunku dokładnego jest za dużo punktów "
                  "o różnych u(y) (ponad 1536).");
    }
}

// Points whose u(y)² or products leave the double-double pairs' range (near
// the doubles' underflow or overflow) are summed in 113 bits instead: one
// such point (of a weight next to nothing, or at 10^-290), or all of them in
// units of 10^-150 or 10^160, give the exact rationals' digits all the same,
// with the line and through the origin.
TEST(WeightedFit, WideSumsTakePointsBeyondThePairsRange) {
    const int count = static_cast<int>(WeightedSums::groupLimit + WeightedSums::exactLimit) + 300;
    const WeightedCase plain = everyUncertaintyItsOwn(count, 0, 2.5);
    WeightedCase huge = plain, steep = plain, small = plain, large = plain;
    huge.u.back() = 1e300;
    steep.x.back() = 1e-290;
    steep.y.back() = 1e-290;
    steep.u.back() = 1e100;
    for (std::size_t i = 0; i < plain.x.size(); ++i) {
        small.x[i] *= 1e-150;
        small.y[i] *= 1e-150;
        small.u[i] *= 1e-150;
        large.x[i] = (plain.x[i] + 1) * 1e160;
        large.y[i] *= 1e160;
    }
    const std::pair<const char*, const WeightedCase*> cases[] = {
        {"one u huge", &huge},
        {"one tiny point", &steep},
        {"units of 1e-150", &small},
        {"x and y in units of 1e160", &large}};
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        const std::array<mpq_class, 6> exact = exactSums(*c);
        const ExactFit e = exactFitOfSums(exact, count);
        const WeightedSums sums = sumsOf(c->x, c->y, c->u);
        ASSERT_TRUE(sums.wide());
        const UncertainFit f = fitWeighted(sums);
        expectRounds(f.A, e.A, false, sgn(e.A), "A");
        expectRounds(f.B, e.B, false, sgn(e.B), "B");
        expectRounds(f.sA, e.sA2, true, 1, "sA");
        expectRounds(*f.chi2, e.chi2, false, 1, "chi2");
        WeightedSums o(true);
        for (std::size_t i = 0; i < c->x.size(); ++i)
            o.add(c->x[i], c->y[i], c->u[i]);
        const mpq_class A = exact[4] / exact[3];
        const UncertainFit through = fitThroughOrigin(o, true);
        expectRounds(through.A, A, false, sgn(A), "origin A");
        expectRounds(*through.chi2, mpq_class(exact[5] - A * exact[4]), false, 1, "origin chi2");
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
