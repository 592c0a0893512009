// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exceptions.h"
#include "platform/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace platform;

// Checks the arithmetic on extended values at the edges where it must round, saturate or throw.
// Results are stored as doubles or turned into integers and pixels, and each step has its own
// exception for what it cannot represent. The long double literals matter: many of these values do
// not exist as doubles.
TEST(StoreDouble, RoundsToNearestAndRaisesOverflowOnlyBeyondTheDoubleRange) {
    EXPECT_EQ(storeDouble(0.1L), 0.1);
    EXPECT_EQ(storeDouble(Extended(DBL_MAX)), DBL_MAX);
    // Just below the midpoint to 2^1024 still rounds down to DBL_MAX.
    EXPECT_EQ(storeDouble(0x1.fffffffffffff7fep1023L), DBL_MAX);
    // Exactly halfway between DBL_MAX and 2^1024; the tie goes to the even neighbour, 2^1024,
    // which is out of range.
    EXPECT_THROW(storeDouble(0x1.fffffffffffff8p1023L), EOverflow);
    EXPECT_THROW(storeDouble(-1e309L), EOverflow);
    // Underflow is silent.
    EXPECT_EQ(storeDouble(1e-400L), 0.0);
    EXPECT_EQ(storeDouble(Extended(DBL_TRUE_MIN)), DBL_TRUE_MIN);
}

TEST(Divide, DistinguishesZeroOverZeroFromDivisionByZero) {
    EXPECT_EQ(divide(243, 2.5L), 97.2L);
    EXPECT_THROW(divide(0, 0), EInvalidOp);
    EXPECT_THROW(divide(-0.0L, 0), EInvalidOp);
    EXPECT_THROW(divide(3, 0), EZeroDivide);
    EXPECT_THROW(divide(-3, -0.0L), EZeroDivide);
    EXPECT_THROW(divide(LDBL_MAX, 0.5L), EOverflow);
}

TEST(SquareRoot, RejectsNegativeArguments) {
    EXPECT_EQ(squareRoot(6.25L), 2.5L);
    // Negative zero equals zero in a comparison, so only the sign bit shows that the root kept it.
    EXPECT_TRUE(std::signbit(squareRoot(-0.0L)));
    EXPECT_THROW(squareRoot(-1e-4000L), EInvalidOp);
}

TEST(RoundToInt64, SendsHalvesToTheEvenNeighbour) {
    struct Case {
        Extended value;
        std::int64_t rounded;
    } cases[] = {
        {40.5L, 40},  {41.5L, 42},        {2.5L, 2},
        {3.5L, 4},    {-2.5L, -2},        {-3.5L, -4},
        {19.44L, 19}, {0.5000000001L, 1}, {-9223372036854775807.0L, -9223372036854775807LL}};
    for (const auto& c : cases)
        EXPECT_EQ(roundToInt64(c.value), c.rounded) << static_cast<double>(c.value);
    EXPECT_EQ(roundToInt64(-9223372036854775808.0L), INT64_MIN);
    // 2^63 is one more than the largest 64-bit integer, while -2^63 above is still the smallest.
    // The next line goes 2048 below that, to the nearest smaller double.
    EXPECT_THROW(roundToInt64(9223372036854775808.0L), EInvalidOp);
    EXPECT_THROW(roundToInt64(-9223372036854777856.0L), EInvalidOp);
}

// The offset is rounded before it is added or subtracted: 14.876 becomes 15, and 200 - 15 is 185.
// An offset of 1e15 fits 64 bits and is clamped to 32, but 1e30 fits neither and throws.
TEST(PixelCoordinate, OffsetsFromTheOriginAndSaturatesTo32Bits) {
    EXPECT_EQ(pixelCoordinate(37, +1, 19.44L), 56);
    EXPECT_EQ(pixelCoordinate(200, -1, 14.876L), 185);
    EXPECT_EQ(pixelCoordinate(37, +1, 1e15L), INT32_MAX);
    EXPECT_EQ(pixelCoordinate(200, -1, 1e15L), INT32_MIN);
    EXPECT_THROW(pixelCoordinate(0, 1, 1e30L), EInvalidOp);
}
