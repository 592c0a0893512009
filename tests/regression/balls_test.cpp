// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/balls.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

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
