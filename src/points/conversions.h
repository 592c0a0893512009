// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decimal_separator.h"

#include <cstdint>
#include <string>
#include <string_view>

// The conversions between the texts of the table and the boxes and numbers.
namespace points {

// Leading blanks, an optional sign, digits with at most one separator (at
// least a digit or the separator), an optional exponent "E"/"e" with an
// optional sign and digits taken while their value is below 500, trailing
// blanks. The value is rounded to the nearest double.
// EConvertError naming the whole text when it is not of this form (or beyond
// the extended range); EOverflow when it lies beyond the double range.
double StrToFloat(std::string_view text, char separator);

// Optional leading blanks and sign, then decimal digits within the 32-bit
// range, or "$", "x", "X", "0x", "0X" and hexadecimal digits of at most 32
// bits (two's complement); nothing after. EConvertError naming the text.
std::int32_t StrToInt(std::string_view text);

std::string IntToStr(long long value);

// The double nearest to digits x 10^scale (digits: decimal digits, leading
// zeros allowed), negated when `negative`; EOverflow beyond the double range,
// silently 0 below the subnormal range.
double decimalToDouble(bool negative, std::string_view digits, long long scale);

} // namespace points
