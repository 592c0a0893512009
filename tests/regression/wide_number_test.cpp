// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/wide_number.h"

#include "regression/exact_rounding.h"

#include <boost/math/special_functions/gamma.hpp>
#include <gmpxx.h>

#include <gtest/gtest.h>

#include <string>

using regression::chiSquaredTail;
using regression::ExactValue;
using regression::Wide;

// The tail's finite sums (even and odd ν, up to 1000 degrees) against the
// regularised upper incomplete gamma function Q(ν/2, χ²/2) at 50 digits,
// and past 1000 degrees, where the tail is that function itself. For an odd
// ν the cases take each of erfc's routes: the continued fraction (χ² = 200,
// ν = 1 among them, where erfc is the whole tail), the rest of erf's series
// (χ² = ν = 97, p near 1/2, and ν = 97, χ² = 11,87, p near 1) and the
// general erfc (ν = 1, χ² = 11,87).
TEST(ChiSquaredTail, AgreesWithTheIncompleteGammaFunctionToFortyFourDigits) {
    for (const long long nu : {1LL, 2LL, 3LL, 8LL, 97LL, 98LL, 999LL, 1000LL, 1001LL}) {
        for (const std::string chi2 : {"1/1000", "1/2", "1187/100", "200", "nu", "3nu"}) {
            mpq_class value;
            if (chi2 == "nu")
                value = static_cast<long>(nu);
            else if (chi2 == "3nu")
                value = 3 * static_cast<long>(nu);
            else
                value = mpq_class(chi2);
            const Wide tail = chiSquaredTail(ExactValue{value}, nu);
            const Wide reference =
                boost::math::gamma_q(Wide(nu) / 2, Wide(value.get_num().get_str()) /
                                                       Wide(value.get_den().get_str()) / 2);
            ASSERT_GT(reference, 0) << nu << " " << chi2;
            EXPECT_LT(abs(tail - reference) / reference, Wide("1e-44")) << nu << " " << chi2;
        }
    }
}

TEST(ChiSquaredTail, IsOneAtZero) {
    for (const long long nu : {1LL, 2LL, 97LL, 98LL})
        EXPECT_EQ(chiSquaredTail(ExactValue{mpq_class(0)}, nu), 1) << nu;
}

// The tail in 113-bit floats: its ball holds the 50-digit tail, is narrow
// enough to prove 18 digits, and the rounding made from it is the one made
// from the 50 digits. Past its reach (more than
// 1000 degrees, χ²/2 above 10000) there is no ball, and the rounding comes from the 50 digits.
TEST(ChiSquaredTail, QuickBallHoldsTheFiftyDigitTail) {
    using regression::balls::rationalOf;
    for (const long long nu : {1LL, 2LL, 3LL, 8LL, 97LL, 98LL, 999LL, 1000LL, 1001LL}) {
        for (const std::string chi2 :
             {"0", "tiny", "1/1000", "1/2", "1187/100", "200", "nu", "3nu", "19999", "20001"}) {
            mpq_class value;
            if (chi2 == "tiny") // below the doubles and the quad floats alike
                value = mpq_class(1) / mpq_class(mpz_class(1) << 32001);
            else if (chi2 == "nu")
                value = static_cast<long>(nu);
            else if (chi2 == "3nu")
                value = 3 * static_cast<long>(nu);
            else
                value = mpq_class(chi2);
            const mpq_class fifty = regression::rational(chiSquaredTail(ExactValue{value}, nu));
            const regression::FitResult rounded = regression::roundExact(fifty, false);
            const regression::FitResult quick = regression::tailRounded(value, nu);
            EXPECT_TRUE(regression::balls::sameRounding(quick, rounded))
                << nu << " " << chi2 << ": " << quick.digits.digits << " " << rounded.digits.digits;
            const auto ball = regression::quickTail(value, nu);
            ASSERT_EQ(ball.has_value(), nu <= 1000 && value <= 20000) << nu << " " << chi2;
            if (!ball)
                continue;
            const mpq_class radius = rationalOf(ball->r);
            EXPECT_LE(abs(mpq_class(rationalOf(ball->v) - fifty)), radius) << nu << " " << chi2;
            EXPECT_LE(radius, fifty / (mpz_class(1) << 80)) << nu << " " << chi2;
        }
    }
}
