// SPDX-License-Identifier: GPL-3.0-or-later
#include "points/conversions.h"

#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>

using namespace points;

namespace {

// Pins down how text is read as a double or a 32-bit integer, and how integers are written. The
// floating-point tests cover the accepted forms, rounding to the nearest double, and the limits
// where a text is refused, overflows or becomes 0. Two of them send seeded random texts through
// both the quick reading and the full one. The separator is passed to each floating-point call,
// and the last test covers how it is derived from a setting. The tests share no changing state, so
// their order does not matter.
struct FloatCase {
    char separator;
    std::string text;
    double value;
};

// Digits may be missing in places: a lone separator reads as 0, and an "e" without digits after
// it, as in "5e" or "5E+", counts as exponent 0.
const FloatCase acceptedFloats[] = {
    {',', "7", 7},
    {',', "  7  ", 7},
    {',', "+7", 7},
    {',', "7,", 7},
    {',', "7e0", 7},
    {',', "0,7e1", 7},
    {',', ",", 0},
    {'.', "7.", 7},
    {'.', "0.7e1", 7},
    {'.', "-2.5", -2.5},
    {'.', "5e", 5},
    {'.', "5E+", 5},
    {'.', ".5", 0.5},
    {'.', "1e-400", 0},
    {'.', "0.1", 0.1},
    {',', "-0,25", -0.25},
    {'.', "1.5e-3", 0.0015},
    {'.', "00012", 12},
    {'.', "4.9406564584124654e-324", DBL_TRUE_MIN},
    {'.', "1.7976931348623157e308", DBL_MAX},
    {'.', "123456789012345678901234567890", 1.2345678901234568e29},
};

} // namespace

TEST(StrToFloat, AcceptsTheRunTimesNumberForms) {
    for (const auto& c : acceptedFloats) {
        EXPECT_EQ(StrToFloat(c.text, c.separator), c.value) << c.text << " with " << c.separator;
    }
}

// Plain decimals of up to 30 digits, read quickly, and the same digits with
// blanks, an exponent or a "+" (the full reading), against the correctly
// rounded reading of the C++ library, bit for bit, -0 included.
TEST(StrToFloat, PlainDecimalsGiveTheNearestDouble) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(20261224);
    for (int round = 0; round < 20000; ++round) {
        const int count = 1 + static_cast<int>(random() % 30);
        std::string digits;
        for (int i = 0; i < count; ++i)
            digits += static_cast<char>('0' + random() % 10);
        // Runs from 0 to the digit count; both ends leave the text without a point.
        const auto point = static_cast<std::size_t>(random() % (digits.size() + 1));
        const bool negative = random() % 2;
        std::string plain = (negative ? "-" : "") + digits;
        // The size difference is the length of the sign, 1 or 0: for "-1234" and point 2 the
        // offset is 5 - 4 + 2 = 3, giving "-12.34".
        if (point > 0 && point < digits.size())
            plain.insert(plain.size() - digits.size() + point, 1, '.');
        double expected = 0;
        // from_chars knows only the full stop and takes no leading "+", so it must read the text
        // before the separator is replaced and a "+" is put in front.
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        const char separator = round % 2 ? ',' : '.';
        std::string text = plain;
        std::replace(text.begin(), text.end(), '.', separator);
        // A negative text is repeated as it stands, because "+-" would be refused.
        for (const std::string& form :
             {text, " " + text, text + "e0", negative ? text : "+" + text}) {
            const double read = StrToFloat(form, separator);
            // Bytes are compared because == holds between 0 and -0, which would hide a lost sign.
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
                << form << " read as " << read << ", not " << expected;
        }
    }
}

// Any text of up to 24 digits, signs, separators, blanks and exponents reads
// alike with a blank after it, which the quick reading of plain decimals
// never takes: the same double, bit for bit, or a refusal both ways.
TEST(StrToFloat, QuickAndFullReadingsAgreeOnEveryText) {
    std::mt19937_64 random(7);
    const std::string others = "-+.,e ";
    for (int round = 0; round < 100000; ++round) {
        // Mostly digits, so that runs reach past the quick reading's 15.
        std::string text;
        const int length = 1 + static_cast<int>(random() % 24);
        // Three characters in four are digits; the rest come from the six others, so many texts
        // are malformed and test refusals too.
        for (int i = 0; i < length; ++i)
            text += random() % 4 != 0 ? static_cast<char>('0' + random() % 10)
                                      : others[random() % others.size()];
        const char separator = round % 2 ? ',' : '.';
        // Turns a platform::Exception into nullopt, so the comparison covers whether a text is
        // refused, not with which exception or message.
        const auto read = [&](const std::string& t) -> std::optional<double> {
            try {
                return StrToFloat(t, separator);
            } catch (const platform::Exception&) {
                return std::nullopt;
            }
        };
        const std::optional<double> quick = read(text), full = read(text + " ");
        // ASSERT rather than EXPECT: past this line, a quick value guarantees a full one, which
        // makes dereferencing both valid.
        ASSERT_EQ(quick.has_value(), full.has_value()) << "\"" << text << "\" with " << separator;
        if (quick) {
            EXPECT_EQ(std::memcmp(&*quick, &*full, sizeof(double)), 0) << text;
        }
    }
}

TEST(StrToFloat, RejectsOtherTextsNamingTheWholeText) {
    // The value column is not read here; the 0 only fills the struct.
    const FloatCase rejected[] = {
        {',', "e7", 0},      {',', "7 7", 0},
        {',', "1 000", 0},   {',', "7x", 0},
        {',', "   ", 0},     {',', "", 0},
        {',', "7.5", 0},     {'.', "7,5", 0},
        {'.', "+-7", 0},     {'.', "--7", 0},
        {'.', "1..2", 0},    {'.', "INF", 0},
        {'.', "NAN", 0},     {'.', "0x10", 0},
        {'.', "\t7", 0},     {'.', "7\t", 0},
        {'.', "+", 0},       {'.', "-e5", 0},
        {'.', "1e5000", 0},  {'.', "1e1e1", 0},
        {'.', "1e5.", 0},    {'.', "1e99999", 0},
        {'.', "1e-5000", 0}, {'.', "- 7", 0},
        {'.', "7e 5", 0},    {',', "1" + std::string(5000, '0'), 0},
    };
    for (const auto& c : rejected) {
        try {
            StrToFloat(c.text, c.separator);
            // Reached only when StrToFloat returned without throwing.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const platform::EConvertError& e) {
            EXPECT_EQ(e.message(), "'" + c.text + "' is not a valid floating point value");
        }
    }
}

// A digit joins the exponent only if the value so far is below 500. In "1e5000" the value runs 5,
// 50, 500, and the last 0 is left over, which makes the text invalid.
TEST(StrToFloat, TakesExponentDigitsOnlyWhileTheExponentIsBelow500) {
    // 500 is taken whole, then a further digit is left over.
    EXPECT_THROW(StrToFloat("1e500", '.'), platform::EOverflow);
    EXPECT_EQ(StrToFloat("1e-500", '.'), 0.0);
    EXPECT_THROW(StrToFloat("1e5000", '.'), platform::EConvertError);
    // Leading zeros keep the value at 0 and so do not use up the limit.
    EXPECT_EQ(StrToFloat("1e-0499", '.'), 0.0);
    // 4999 is taken (499 is still below 500); the result then leaves the
    // extended range and the text is invalid.
    EXPECT_THROW(StrToFloat("1e4999", '.'), platform::EConvertError);
    // Too small a result gives 0, although the same exponent with a plus is refused.
    EXPECT_EQ(StrToFloat("1e-4999", '.'), 0.0);
}

// There are two upper limits: a value beyond the double range but within the extended one, such as
// 1e400, raises EOverflow, while one beyond the extended range raises EConvertError.
TEST(StrToFloat, BeyondTheDoubleRangeOverflowsAndBelowItUnderflowsSilently) {
    EXPECT_THROW(StrToFloat("1e400", '.'), platform::EOverflow);
    EXPECT_THROW(StrToFloat("-1.8e308", '.'), platform::EOverflow);
    EXPECT_EQ(StrToFloat("1e-400", '.'), 0.0);
    EXPECT_EQ(StrToFloat("2e-310", '.'), 2e-310); // subnormal
    // Many digits scaled back into range are fine, however many.
    EXPECT_EQ(StrToFloat("0." + std::string(400, '0') + "1e401", '.'), 1.0);
    // The ten million zeros after the separator add nothing to 1e300, and e-300 brings it back to
    // exactly 1.
    EXPECT_EQ(
        StrToFloat(" 1" + std::string(300, '0') + "." + std::string(10'000'000, '0') + "e-300 ",
                   '.'),
        1.0);
    // The 1 stands at decimal place 10,000,001, so e499 still leaves it far below the smallest
    // double.
    EXPECT_EQ(StrToFloat("0." + std::string(10'000'000, '0') + "1e499", '.'), 0.0);
}

TEST(StrToFloat, TakesTheSeparatorItIsGiven) {
    EXPECT_EQ(StrToFloat("0,5", ','), 0.5);
    EXPECT_THROW(StrToFloat("0.5", ','), platform::EConvertError);
    EXPECT_EQ(StrToFloat("0.5", '.'), 0.5);
    EXPECT_THROW(StrToFloat("0,5", '.'), platform::EConvertError);
}

// Hexadecimal digits give the 32-bit pattern, so $FFFFFFFF is -1, while decimal text must lie in
// the signed range. A sign before the prefix negates the result: -$10 is -16.
TEST(StrToInt, ReadsDecimalAndHexadecimalThirtyTwoBitIntegers) {
    struct Case {
        std::string text;
        std::int32_t value;
    } cases[] = {
        {"5", 5},
        {" 5", 5},
        {"  -17", -17},
        {"+3", 3},
        {"$A", 10},
        {"x10", 16},
        {"X10", 16},
        {"0x1f", 31},
        {"0XFF", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"007", 7},
        {"0", 0},
        {"$00000000FF", 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

// Blanks may lead but not follow, unlike in StrToFloat. $100000000 needs a 33rd bit and is
// refused, whereas the zeros leading $00000000FF do no harm.
TEST(StrToInt, RejectsEverythingElseNamingTheText) {
    const std::string rejected[] = {
        "",           "5 ", "5.0", " ",   "-",          "+-5",
        "$",          "0x", "$G",  "1e3", "2147483648", "-2147483649",
        "$100000000", "5a", "\t5", "- 5", "x-5",        "99999999999999999999"};
    for (const auto& text : rejected) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const platform::EConvertError& e) {
            EXPECT_EQ(e.message(), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(IntToStr, WritesPlainDecimalDigits) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(99), "99");
    // The smallest 32-bit value, whose magnitude does not fit a signed 32-bit integer.
    EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
}

TEST(DecimalSeparator, IsTheSettingsFirstCharacterOrAFullStop) {
    EXPECT_EQ(separatorFromSetting(","), ',');
    EXPECT_EQ(separatorFromSetting("."), '.');
    EXPECT_EQ(separatorFromSetting(""), '.');
    // The separator is a single char, so a character of several bytes falls back to the full stop
    // instead of being cut to its first byte.
    EXPECT_EQ(separatorFromSetting("\xd9\xab"), '.'); // a separator outside single bytes
}
