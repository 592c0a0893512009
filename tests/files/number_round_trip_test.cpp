// SPDX-License-Identifier: GPL-3.0-or-later
// Every number text the program writes reads back to the same text, over
// many seeded random doubles of every kind.

#include "files/point_file_format.h"
#include "points/conversions.h"
#include "points/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <random>

namespace {

// The fixed seed makes both tests walk the same list under one standard library, so a failing
// value turns up again on the next run.
std::vector<double> awkwardDoubles() {
    std::mt19937_64 random(20261222);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  DBL_MIN,
                                  DBL_TRUE_MIN,
                                  std::nextafter(DBL_MAX, 0.0),
                                  1e15,
                                  999999999999999.0,
                                  0.0001};
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_real_distribution<double> unit(-1, 1);
    // Wider than the range of a double on purpose: 10^-330 becomes 0 and 10^310 infinity, so the
    // products below also reach signed zeros and infinities, and the latter are dropped.
    std::uniform_int_distribution<int> exponent(-330, 310);
    for (int i = 0; i < 40000; ++i) {
        // Any bit pattern that is a number: normal, subnormal, huge, negative.
        const double pattern = std::bit_cast<double>(bits(random));
        if (std::isfinite(pattern))
            values.push_back(pattern);
        // The mask clears the eleven exponent bits and keeps the sign and the fraction.
        values.push_back(std::bit_cast<double>(bits(random) & 0x800FFFFFFFFFFFFFull)); // subnormal
        if (const double scaled = unit(random) * std::pow(10.0, exponent(random));
            std::isfinite(scaled))
            values.push_back(scaled);
        // The last factor stays below 1000, so the product cannot overflow; at each multiple of
        // 1000 it is a signed zero.
        values.push_back(std::nextafter(DBL_MAX, 0.0) * unit(random) * 1e-3 * (i % 1000));
    }
    return values;
}

} // namespace

TEST(NumberRoundTrip, FileFieldsReadBackToTheSameField) {
    for (const double v : awkwardDoubles()) {
        const std::string field = files::FloatToFileText(v);
        // Sign or blank, digit, point, fourteen digits, E, sign and four exponent digits:
        // 1+1+1+14+1+1+4 = 23.
        ASSERT_EQ(field.size(), 23u) << field;
        const auto back = files::ReadFileReal(field[0] == ' ' ? field.substr(1) : field);
        ASSERT_TRUE(back) << field;
        // Texts are compared, not doubles: fifteen digits do not tell all doubles apart.
        ASSERT_EQ(files::FloatToFileText(*back), field);
    }
}

TEST(NumberRoundTrip, GeneralTextsReadBackToTheSameTextUnderBothSeparators) {
    for (const double v : awkwardDoubles())
        for (const char separator : {',', '.'}) {
            const std::string text = points::FloatToStr(v, separator);
            const double back = points::StrToFloat(text, separator);
            ASSERT_EQ(points::FloatToStr(back, separator), text) << v;
        }
}
