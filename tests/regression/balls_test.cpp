// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/balls.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace regression::balls;

namespace {

bool sameBits(const Pair& a, const Fused& b) {
    return std::bit_cast<std::uint64_t>(a.hi) == std::bit_cast<std::uint64_t>(b.hi) &&
           std::bit_cast<std::uint64_t>(a.lo) == std::bit_cast<std::uint64_t>(b.lo);
}

std::string text(const Pair& p) {
    char line[80];
    std::snprintf(line, sizeof line, "%a + %a", p.hi, p.lo);
    return line;
}

} // namespace

// The pairs with fused products give Pair's numbers bit for bit: products,
// reciprocals, sums and differences of pairs of either sign, of exponents
// from 2^-300 to 2^300, with low parts of every size below their high
// parts; and an exact product's error as the split halves give it.
TEST(Balls, FusedPairsGiveThePairsNumbers) {
    std::uint64_t state = 0x243f6a8885a308d3ULL;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    const auto pair = [&] {
        const double fraction = static_cast<double>(next()) * 0x1p-53 + 0.5; // [0.5, 1.5)
        const int exponent = static_cast<int>(next() % 601) - 300;
        const double hi = std::ldexp(next() & 1 ? -fraction : fraction, exponent);
        const double lo = hi * static_cast<double>(next()) * 0x1p-53 *
                          std::ldexp(1.0, -53 - static_cast<int>(next() % 40));
        return quickSum(hi, next() & 1 ? -lo : lo);
    };
    for (int i = 0; i < 20000; ++i) {
        const Pair a = pair(), b = pair();
        const Fused fa = fused(a), fb = fused(b);
        const std::string what = text(a) + ", " + text(b);
        EXPECT_TRUE(sameBits(a * b, fa * fb)) << "product of " << what;
        EXPECT_TRUE(sameBits(inverse(a), inverseOf(fa))) << "reciprocal of " << text(a);
        EXPECT_TRUE(sameBits(a + b, fa + fb)) << "sum of " << what;
        EXPECT_TRUE(sameBits(a - b, fa - fb)) << "difference of " << what;
        EXPECT_EQ(magnitude(a), magnitude(fa)) << what;
        EXPECT_EQ(rounding(a), rounding(fa)) << what;
        const Pair exact = twoProduct(a.hi, b.hi);
        EXPECT_TRUE(sameBits(exact, fused(Pair{a.hi}) * fused(Pair{b.hi}))) << what;
    }
}

namespace {

// The edges of the cells that round as `r` does (r the rounding of v >= 0
// or, for a root, of sqrt(v)), in v's own terms: halfway to the doubles
// either side of r's, and halfway to the 18-digit numbers either side of
// its digits.
std::vector<mpq_class> cellEdges(const regression::FitResult& r, bool root) {
    std::vector<mpq_class> edges;
    const auto add = [&](const mpq_class& e) { edges.push_back(root ? mpq_class(e * e) : e); };
    int exponent = 0;
    const double fraction = std::frexp(std::abs(r.nearest), &exponent);
    const mpq_class M(mpz_class(static_cast<unsigned long>(std::ldexp(fraction, 53))));
    const mpq_class unit = regression::timesTwoTo(mpq_class(1), exponent - 53L);
    add((M - mpq_class(1, 2)) * unit);
    add((M - mpq_class(1, 4)) * unit); // halfway below a power of two
    add((M + mpq_class(1, 2)) * unit);
    const mpq_class N{mpz_class(r.digits.digits)};
    mpz_class ten;
    mpz_ui_pow_ui(ten.get_mpz_t(), 10,
                  static_cast<unsigned long>(std::abs(r.digits.exponent - 18)));
    const mpq_class place =
        r.digits.exponent >= 18 ? mpq_class(ten) : mpq_class(1 / mpq_class(ten));
    add((N - mpq_class(1, 2)) * place);
    add((N + mpq_class(1, 2)) * place);
    add((N - mpq_class(1, 20)) * place); // halfway below a power of ten, a digit lower
    return edges;
}

} // namespace

// An interval whose end lies on an edge of the cells that round alike, or
// just inside or outside it, for the double's cell (of an even and an odd
// last bit, below a power of two) and the 18 digits' (of an even and an odd
// last digit, and of a power of ten, written "1" or "100…0"), of values,
// their roots and negatives, tiny, huge and near the double range's ends:
// the rounding shared by both ends, found from the cells of the midpoint's,
// is the one both ends rounded in full give, or none where they differ.
// A pair's exact rational is the sum of its two doubles' rationals: parts
// of either sign, far apart or near, a low part subnormal or zero, a high
// part at the doubles' ends.
TEST(Balls, APairIsTheSumOfItsDoubles) {
    const Pair cases[] = {{1, 0x1p-60},
                          {-1, 0x1p-54},
                          {0x1p-1000, -0x1p-1074},
                          {3.5, 0x1.8p-1070},
                          {0x1.fffffffffffffp1023, 0x1p970},
                          {-0x1p-1022, 0x1p-1074},
                          {0.1, 0},
                          {0, 0x1p-1074},
                          {-5e300, -1e283}};
    for (const Pair& p : cases) {
        const mpq_class expected = mpq_class(p.hi) + mpq_class(p.lo);
        EXPECT_EQ(rationalOf(p), expected) << text(p);
    }
}

TEST(Balls, SharedRoundingIsThatOfBothEndsRoundedInFull) {
    const mpq_class values[] = {
        mpq_class(1),
        mpq_class(3, 2),
        mpq_class(3),
        regression::timesTwoTo(mpq_class(1), -52) + 1, // an odd last bit
        mpq_class(1, 10),
        mpq_class(123456789, 1000),
        mpq_class("123456789012345678"),      // 18 digits, the last even
        mpq_class("123456789012345679/1000"), // and odd
        mpq_class(1e-300),
        mpq_class(1e300),
        regression::timesTwoTo(mpq_class(3), -1001),
        regression::timesTwoTo(mpq_class(3), 1018),
        regression::timesTwoTo(mpq_class(3), -1010), // below and beyond what the cells place
        regression::timesTwoTo(mpq_class(5), 1021),
        regression::timesTwoTo(mpq_class(1), 1025), // beyond the double range
        mpq_class(2, 3),
    };
    int shared = 0, differing = 0;
    for (const mpq_class& value : values)
        for (const bool root : {false, true})
            for (const int sign : {1, -1}) {
                const regression::FitResult r = regression::roundExact(value, root);
                for (const mpq_class& edge : cellEdges(r, root))
                    for (const int step : {-1, 0, 1})
                        for (const bool edgeLow : {true, false}) {
                            if (sgn(edge) <= 0) // beyond the range: no double's cell
                                continue;
                            const mpq_class tiny = regression::timesTwoTo(edge, -150);
                            const mpq_class width = regression::timesTwoTo(edge, -125);
                            const mpq_class at = edge + step * tiny;
                            mpq_class low = edgeLow ? at : mpq_class(at - width);
                            mpq_class high = edgeLow ? mpq_class(at + width) : at;
                            if (sign < 0) {
                                std::swap(low, high);
                                low = -low;
                                high = -high;
                            }
                            const mpq_class middle = (low + high) / 2;
                            const auto got = sharedRounding(exactOf(middle, root), low, high, root);
                            std::optional<regression::FitResult> expected;
                            if (!(root && sgn(low) < 0)) {
                                const regression::FitResult a = exactOf(low, root);
                                if (sameRounding(a, exactOf(high, root)))
                                    expected = a;
                            }
                            const std::string what =
                                value.get_str() + (root ? " root" : "") +
                                (sign < 0 ? " negative" : "") + " edge " + edge.get_str() +
                                " step " + std::to_string(step) + (edgeLow ? " low" : " high");
                            ASSERT_EQ(got.has_value(), expected.has_value()) << what;
                            if (!got) {
                                ++differing;
                                continue;
                            }
                            ++shared;
                            EXPECT_EQ(std::bit_cast<std::uint64_t>(got->nearest),
                                      std::bit_cast<std::uint64_t>(expected->nearest))
                                << what;
                            EXPECT_EQ(got->beyondRange, expected->beyondRange) << what;
                            EXPECT_EQ(got->digits.digits, expected->digits.digits) << what;
                            EXPECT_EQ(got->digits.exponent, expected->digits.exponent) << what;
                            EXPECT_EQ(got->digits.negative, expected->digits.negative) << what;
                        }
            }
    // Both outcomes met often: the edges are those of the cells.
    EXPECT_GT(shared, 300);
    EXPECT_GT(differing, 300);
}

// The rounding proven in double-double is the exact one, digit for digit
// and bit for bit, on and beside every edge of the cells (a double's and the
// 18 digits', of even and odd last places, at powers of two and of ten) of
// values, their roots, tiny and huge: where it is taken, which is wherever
// the value lies well inside its cells, and where the exact rounding then
// decides, which is wherever it lies within 2^-100 or so of an edge.
TEST(Balls, QuickRoundingIsTheExactRounding) {
    const mpq_class values[] = {
        mpq_class(1),
        mpq_class(3, 2),
        regression::timesTwoTo(mpq_class(1), -52) + 1,
        mpq_class(1, 10),
        mpq_class(2, 3),
        mpq_class("123456789012345678"),
        mpq_class("123456789012345679/1000"),
        mpq_class("999999999999999999/1000"),
        mpq_class(1e-27),
        mpq_class(7e61),
        mpq_class(1e-300), // beyond the powers of ten the pairs hold: exact alone
        regression::timesTwoTo(mpq_class(3), -1001),
    };
    int quick = 0, exact = 0;
    for (const mpq_class& value : values)
        for (const bool root : {false, true}) {
            const regression::FitResult r = regression::roundExact(value, root);
            for (const mpq_class& edge : cellEdges(r, root))
                for (const int step : {-60, -150, 0, 150, 60}) {
                    const mpq_class at = edge + (step < 0 ? -1 : 1) *
                                                    regression::timesTwoTo(edge, -std::abs(step)) *
                                                    (step != 0);
                    const std::string what = at.get_str() + (root ? " root" : "");
                    const regression::FitResult got = regression::roundExact(at, root);
                    const regression::FitResult expected =
                        regression::nearestDouble(at.get_num(), at.get_den(), 0, root, false);
                    const points::SignificantDigits digits =
                        regression::significantDigits({at, root, false}, 18);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.nearest),
                              std::bit_cast<std::uint64_t>(expected.nearest))
                        << what;
                    EXPECT_EQ(got.digits.digits, digits.digits) << what;
                    EXPECT_EQ(got.digits.exponent, digits.exponent) << what;
                    EXPECT_EQ(got.exact.magnitude, at) << what;
                    const auto ball = pairBallOf(at);
                    ++(ball && quickRounding(*ball, root) ? quick : exact);
                }
        }
    EXPECT_GT(quick, 250);
    EXPECT_GT(exact, 350);
}
