// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one reader of decimal number texts: an optional sign, digits, a
// separator and digits, an exponent. The table's texts and the point file's
// tokens differ only in the grammar's choices below. The text may arrive in
// pieces of any size, so a token of any length is read in bounded memory.
namespace points {

// '0' to '9', whatever the locale: the digits of every number text.
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct NumberGrammar {
    char separator;
    // Blanks (spaces) before and after the number.
    bool blanks;
    // At least a digit or the separator before the exponent part; otherwise
    // only a sign alone (or nothing) is refused, and no digits read as 0.
    bool mantissaRequired;
    // At least one digit after "E".
    bool exponentDigitRequired;
    // Exponent digits are taken while the exponent is below this; a digit
    // left over ends the number. 0: every digit is taken.
    int exponentLimit;
};

// The table's and the boxes' texts (StrToFloat).
NumberGrammar tableGrammar(char separator);
// A point file's token (ReadFileReal).
inline constexpr NumberGrammar fileGrammar{'.', false, false, true, 0};

// The value 0.digits × 10^exponent, exactly as the text gave it, or rounded
// only beyond any digit that can decide the nearest double: digits holds the
// significant digits (the first non-zero, none for a zero), at most
// maxDigits of them, the last one a 1 when non-zero digits were dropped.
struct DecimalNumber {
    static constexpr std::size_t maxDigits = 800;
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

class NumberScanner {
public:
    explicit NumberScanner(const NumberGrammar& grammar) : grammar_(grammar) {}

    // The next piece of the text.
    void feed(std::string_view piece);
    // The number, or nothing when the text is not of the grammar. The scanner
    // is then ready for the next text.
    std::optional<DecimalNumber> finish();

private:
    enum class State {
        Lead,
        Sign,
        Whole,
        Fraction,
        ExponentMark,
        ExponentSign,
        ExponentDigits,
        Trail,
        Invalid
    };
    std::size_t digitRun(std::string_view piece, std::size_t start, bool fraction);

    NumberGrammar grammar_;
    State state_ = State::Lead;
    DecimalNumber number_;
    bool mantissa_ = false; // a digit or the separator seen
    bool dropped_ = false;  // non-zero digits beyond maxDigits
    bool negativeExponent_ = false;
    bool exponentDigits_ = false;
    long long exponentValue_ = 0;
};

// The whole text at once.
std::optional<DecimalNumber> scanNumber(std::string_view text, const NumberGrammar& grammar);

// The double nearest to the number; EOverflow beyond the double range,
// silently 0 (with the sign) below the subnormal range.
double toDouble(const DecimalNumber& number);

} // namespace points
