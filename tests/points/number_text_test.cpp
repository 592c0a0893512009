// SPDX-License-Identifier: GPL-3.0-or-later
#include "points/conversions.h"
#include "points/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace points;

namespace {

// Checks how doubles are written: the general form with up to 15 digits, the exponent form with
// four, and the cell text that must read back as the same double. The digits behind such texts are
// also tested alone, where rounding and carry show without separator or exponent. Most tables give
// each value with both separators, and the cell test passes its text back through StrToFloat to
// close the circle.
struct TextCase {
    double value;
    const char* comma; // with "," as separator
    const char* point; // with "."
};

// Asks for four significant digits. The 11 is above 4, so the exponent is not padded; the count of
// 3 used further down gives E+000.
std::string exponentText(double v, char separator) {
    return FloatToStrF(v, FloatFormat::Exponent, 4, 11, separator);
}

} // namespace

TEST(FloatToStr, WritesFifteenSignificantDigitsPlainOrWithAnExponent) {
    // Plain notation holds from 0.0001 to below 1e15; 0.00009 and 1e15 take an exponent. DBL_MAX
    // is 1.7976931348623157E308: rounded to 15 digits it would end in 232, above the largest
    // double, and reading it would overflow.
    const TextCase cases[] = {
        {1, "1", "1"},
        {-0.25, "-0,25", "-0.25"},
        {1234.5, "1234,5", "1234.5"},
        {2.0 / 3, "0,666666666666667", "0.666666666666667"},
        {0.0001, "0,0001", "0.0001"},
        {0.00009, "9E-5", "9E-5"},
        {0.00001, "1E-5", "1E-5"},
        {1e15, "1E15", "1E15"},
        {999999999999999, "999999999999999", "999999999999999"},
        {1.2345e17, "1,2345E17", "1.2345E17"},
        {-2.5, "-2,5", "-2.5"},
        {0.1, "0,1", "0.1"},
        {1234.5678, "1234,5678", "1234.5678"},
        {100, "100", "100"},
        {1.5e14, "150000000000000", "150000000000000"},
        {0, "0", "0"},
        {-0.0, "0", "0"},
        // A carry out of the first digit: 0.99999999999999994449 has the
        // 18 digits 999999999999999944.
        {0.99999999999999994, "1", "1"},
        {9.9999999999999999e22, "1E23", "1E23"},
        {123456789012345678.0, "1,23456789012346E17", "1.23456789012346E17"},
        {DBL_MAX, "1,79769313486231E308", "1.79769313486231E308"}, // cut, to stay readable
        {1.7976931348623e308, "1,7976931348623E308", "1.7976931348623E308"},
        {-DBL_MIN, "-2,2250738585072E-308", "-2.2250738585072E-308"},
        {DBL_TRUE_MIN, "4,94065645841247E-324", "4.94065645841247E-324"},
        {0.9989922980237592, "0,998992298023759", "0.998992298023759"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStr(c.value, ','), c.comma) << c.comma;
        EXPECT_EQ(FloatToStr(c.value, '.'), c.point) << c.point;
    }
}

TEST(FloatToStrF, ExponentTextHasFourDigitsAndASignedExponentWithoutLeadingZeros) {
    // Ties go away from zero: 1234.5 is exactly 1.2345E+3 and becomes 1.235, not the even 1.234.
    // In 9.99951 the carry runs through all four digits and raises the exponent.
    const TextCase cases[] = {
        {2.5, "2,500E+0", "2.500E+0"},
        {-0.0123456, "-1,235E-2", "-1.235E-2"},
        {12345.678, "1,235E+4", "1.235E+4"},
        {1234.5, "1,235E+3", "1.235E+3"},
        {0.125, "1,250E-1", "1.250E-1"},
        {9.99951, "1,000E+1", "1.000E+1"},
        {1e-10, "1,000E-10", "1.000E-10"},
        {0, "0,000E+0", "0.000E+0"},
        {-0.0, "0,000E+0", "0.000E+0"},
        {-1, "-1,000E+0", "-1.000E+0"},
        {2.04, "2,040E+0", "2.040E+0"},
        {DBL_MAX, "1,798E+308", "1.798E+308"},
        {DBL_TRUE_MIN, "4,941E-324", "4.941E-324"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exponentText(c.value, ','), c.comma) << c.comma;
        EXPECT_EQ(exponentText(c.value, '.'), c.point) << c.point;
    }
    // An exponent-digit count of 4 or less pads the exponent.
    EXPECT_EQ(FloatToStrF(2.5, FloatFormat::Exponent, 4, 3, ','), "2,500E+000");
}

TEST(SignificantDigits, RoundsTheEighteenDigitsHalfUpWithCarry) {
    // 0.125 has the digits 125: cut to 2 the dropped 5 rounds up.
    const auto d = significantDigits(0.125, 2);
    EXPECT_EQ(d.digits, "13");
    // The exponent places the point before the first digit: "13" with 0 means 0.13.
    EXPECT_EQ(d.exponent, 0);
    // The 18 digits are correctly rounded with ties to even before the cut:
    // 976562500.0009765625 has 19 digits, its 18 end in ...562.
    EXPECT_EQ(significantDigits(976562500.0009765625, 18).digits, "976562500000976562");
    // 9.96 cut to two digits carries to 10; the trailing zero is dropped, leaving "1" with
    // exponent 2, that is 0.1 · 10².
    const auto nines = significantDigits(-9.96, 2);
    EXPECT_EQ(nines.digits, "1");
    EXPECT_EQ(nines.exponent, 2);
    EXPECT_TRUE(nines.negative);
    // Zero has no significant digits, so a caller must supply the "0" itself.
    EXPECT_TRUE(significantDigits(0.0, 15).digits.empty());
}

// A loaded value keeps the general text when 15 digits hold it, and gets the
// fewest digits that read back otherwise.
TEST(CellText, KeepsEveryDoubleItIsGiven) {
    // 0.1 stays as it is, 1.0 / 3 needs 16 digits and 0.1 + 0.2 needs 17. DBL_MAX is written in
    // full here, not cut to 15 digits.
    const TextCase cases[] = {
        {1, "1", "1"},
        {-2.5, "-2,5", "-2.5"},
        {0.1, "0,1", "0.1"},
        {1e15 + 1, "1,000000000000001E15", "1.000000000000001E15"},
        {1e16 + 2, "1,0000000000000002E16", "1.0000000000000002E16"},
        {1.0 / 3, "0,3333333333333333", "0.3333333333333333"},
        {0.1 + 0.2, "0,30000000000000004", "0.30000000000000004"},
        {-1e13 - 0.3, "-10000000000000,3", "-10000000000000.3"},
        {1e-5 / 3, "3,3333333333333337E-6", "3.3333333333333337E-6"},
        {DBL_MAX, "1,7976931348623157E308", "1.7976931348623157E308"},
        {-0.0, "0", "0"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(cellText(c.value, ','), c.comma) << c.comma;
        EXPECT_EQ(cellText(c.value, '.'), c.point) << c.point;
        // The round trip is exact, with no tolerance; -0.0 is written "0" and passes because ==
        // holds between the two zeros.
        EXPECT_EQ(StrToFloat(cellText(c.value, ','), ','), c.value) << c.comma;
    }
}
