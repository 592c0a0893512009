// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decimal_separator.h"

#include <string>

// The number texts the user sees.
namespace points {

// The significant digits of a double under the digit rule: the value as
// 0.d1d2...dm x 10^exponent, taken from its 18 correctly rounded significant
// digits and then cut to `precision` digits (2..18), the kept digits
// increased by one in the last place when the first dropped digit is 5 or
// more; trailing zeros dropped. Zero has no digits and exponent 0.
struct SignificantDigits {
    std::string digits;
    int exponent = 0;
    bool negative = false;
};

// DigitRule: the digit rule above. Nearest: the value correctly rounded to
// `precision` digits, ties to even.
enum class Rounding { DigitRule, Nearest };

SignificantDigits significantDigits(double value, int precision,
                                    Rounding rounding = Rounding::DigitRule);

// The digit rule's second step: `digits` (as many as known, 18 for the rule)
// cut to `precision`, increased in the last place when the first dropped
// digit is 5 or more, trailing zeros dropped.
SignificantDigits cutDigits(SignificantDigits digits, int precision);

// significantDigits, except that where rounding up would give a number
// beyond the double range (only next to the largest double) the last digit is
// cut instead, so that the text written reads back.
SignificantDigits readableDigits(double value, int precision, Rounding rounding);

// d<separator>ddd...E<sign><exponent> for the digits, the value's sign left
// out: `precision` digits in all (missing ones written as 0), the exponent's
// sign always written, the exponent padded to `exponentDigits` digits (a
// count above 4 counts as 0).
std::string exponentText(const SignificantDigits& digits, int precision, int exponentDigits,
                         char separator);

// The shortest text that reads back to the same double (the C++ run time's
// to_chars), with `separator`: "2.04", "1e-05", "-0".
std::string shortestText(double value, char separator = '.');

// The general text: 15 significant digits, plain for magnitudes from 0.0001
// up to below 1E15, otherwise d.dddE[-]x; "0" for both zeros. The digits are
// readableDigits', so that every text reads back.
std::string FloatToStr(double value, char separator);

// The text a table cell gets for a stored double: the general text when its
// 15 digits read back to the same double, otherwise the general text of the
// shortest digits that do (16 or 17), so that a loaded value never changes
// on its way through the table.
std::string cellText(double value, char separator);

// The general text of digits already cut to at most 15.
std::string generalText(const SignificantDigits& digits, char separator);

enum class FloatFormat { Exponent };

// The exponent format d.ddd...E+x with `precision` significant digits (all of
// them written) and a signed exponent; an exponent-digit count above 4 counts
// as 0, so the exponent has no leading zeros.
std::string FloatToStrF(double value, FloatFormat format, int precision, int exponentDigits,
                        char separator);

// The same text for digits already cut to `precision`.
std::string exponentFormatText(const SignificantDigits& digits, int precision, int exponentDigits,
                               char separator);

} // namespace points
