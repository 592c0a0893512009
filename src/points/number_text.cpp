// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_text.h"

#include "conversions.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace points {

// Turns doubles into decimal text in two steps: the digits are worked out first, as 0.digits ×
// 10^exponent without trailing zeros, and then laid out by generalText or exponentText. Zero and
// non-finite values get no digits, which the layouts write as a zero. FloatToStr and cellText also
// check by decimalToDouble that their text can be read again. shortestText alone skips these steps
// and takes the library's own layout.
SignificantDigits significantDigits(double value, int precision, Rounding rounding) {
    SignificantDigits out;
    if (value == 0 || !std::isfinite(value))
        return out;
    out.negative = std::signbit(value);
    // d.ddd...e+XX, rounded to nearest with ties to even: 18 digits for the
    // digit rule, `precision` digits when rounding to nearest directly.
    const int taken = rounding == Rounding::Nearest ? precision : 18;
    // Room for 34 digits: with the point and an exponent such as e-308 they fill all 40
    // characters.
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, taken - 1)
                         .ptr;
    const std::string text(buffer, end);
    // The point moves before the first digit, hence the 1 added to the exponent: 1.25e+02 becomes
    // digits 125 (after the zeros are cut) and exponent 3, for 0.125 × 10^3.
    out.digits = text.substr(0, 1) + (taken > 1 ? text.substr(2, taken - 1) : "");
    out.exponent = std::atoi(text.c_str() + text.find('e') + 1) + 1;
    // After direct rounding there are just `precision` digits, so this only strips the trailing
    // zeros.
    return cutDigits(out, precision);
}

// Rounds half up by the first dropped digit alone, read before the resize removes it. Cutting 1996
// to 3 digits: the 6 rounds up, both nines turn to 0 and the 1 to 2, and 200 is stored as 2.
SignificantDigits cutDigits(SignificantDigits out, int precision) {
    if (out.digits.empty())
        return out;
    std::string digits = std::move(out.digits);
    const bool roundUp = static_cast<int>(digits.size()) > precision && digits[precision] >= '5';
    digits.resize(std::min<std::size_t>(digits.size(), precision));
    if (roundUp) {
        int i = precision - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        // All kept digits were nines: 0.9996 at 3 digits becomes 0.1 × 10^1.
        if (i < 0) {
            digits = "1";
            ++out.exponent;
        } else {
            ++digits[i];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    out.digits = digits;
    return out;
}

SignificantDigits readableDigits(double value, int precision, Rounding rounding) {
    SignificantDigits d = significantDigits(value, precision, rounding);
    // Below 10^308 no rounding leaves the double range.
    if (d.exponent <= 308)
        return d;
    try {
        // Only the EOverflow matters here, the value is dropped. At 15 digits the largest double
        // rounds up to 1.79769313486232E308, which is beyond the range; the cut below gives
        // 1.79769313486231E308.
        decimalToDouble(false, d.digits, d.exponent - static_cast<long long>(d.digits.size()));
        return d;
    } catch (const platform::EOverflow&) {
    }
    d = significantDigits(value, 18); // 18 digits with nothing dropped yet: cut them
    // The overflow came from rounding up, so there are more than `precision` digits and this only
    // shortens.
    d.digits.resize(precision);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// Writes no sign; the caller adds it. Digits 125 with exponent 3, precision 5 and two exponent
// digits give 1,2500E+02 with a comma. `precision` must be at least 1, as the first digit is
// always read.
std::string exponentText(const SignificantDigits& d, int precision, int exponentDigits,
                         char separator) {
    std::string digits = d.digits;
    digits.resize(precision, '0');
    const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
    std::string text(1, digits[0]);
    text += separator;
    text += digits.substr(1);
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    std::string magnitude = std::to_string(std::abs(exponent));
    // A width above 4 means no padding at all, not a wider exponent.
    const int minimum = exponentDigits > 4 ? 0 : exponentDigits;
    if (static_cast<int>(magnitude.size()) < minimum)
        magnitude.insert(0, minimum - magnitude.size(), '0');
    return text + magnitude;
}

std::string FloatToStr(double value, char separator) {
    // Every text must read back, also next to the largest double.
    return generalText(readableDigits(value, 15, Rounding::DigitRule), separator);
}

namespace {

// Compares exactly, sign included; digits that overflow count as not reading back.
bool readsBackAs(const SignificantDigits& d, double value) {
    if (d.digits.empty())
        return value == 0;
    try {
        return decimalToDouble(d.negative, d.digits,
                               d.exponent - static_cast<long long>(d.digits.size())) == value;
    } catch (const platform::EOverflow&) {
        return false;
    }
}

// The fewest significant digits that read back to `value` (17 at most).
SignificantDigits shortestDigits(double value) {
    SignificantDigits out;
    if (value == 0 || !std::isfinite(value))
        return out;
    out.negative = std::signbit(value);
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific)
                         .ptr;
    const std::string text(buffer, end);
    const std::size_t e = text.find('e');
    // A single digit comes without a point, as in 5e-324: then e is 1 and nothing follows the
    // digit.
    out.digits = text.substr(0, 1) + (e > 1 ? text.substr(2, e - 2) : "");
    out.digits.erase(out.digits.find_last_not_of('0') + 1);
    out.exponent = std::atoi(text.c_str() + e + 1) + 1;
    return out;
}

} // namespace

std::string cellText(double value, char separator) {
    const SignificantDigits fifteen = readableDigits(value, 15, Rounding::DigitRule);
    return generalText(readsBackAs(fifteen, value) ? fifteen : shortestDigits(value), separator);
}

std::string generalText(const SignificantDigits& d, char separator) {
    if (d.digits.empty())
        return "0";
    const int m = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    std::string text = d.negative ? "-" : "";
    // Plain notation covers exponents -3 to 15: 0.0001 (exponent -3) is written out, 0.00001
    // becomes 1E-5, and 10^15 (exponent 16) becomes 1E15.
    if (e > 15 || e < -3) {
        text += d.digits[0];
        if (m > 1)
            text += separator + d.digits.substr(1);
        text += 'E';
        if (e - 1 < 0)
            text += '-';
        text += std::to_string(std::abs(e - 1));
    } else if (e >= 1) {
        text += d.digits.substr(0, e);
        // Restores the stripped zeros of a whole number: digits 12 with exponent 4 give 1200. When
        // m equals e, no separator is written.
        if (m < e)
            text += std::string(e - m, '0');
        else if (m > e)
            text += separator + d.digits.substr(e);
    } else {
        text += '0';
        text += separator;
        text += std::string(-e, '0') + d.digits;
    }
    return text;
}

std::string FloatToStrF(double value, FloatFormat, int precision, int exponentDigits,
                        char separator) {
    // The same precision cuts the digits and then pads them with zeros, so the text has exactly
    // that many.
    return exponentFormatText(significantDigits(value, precision), precision, exponentDigits,
                              separator);
}

std::string exponentFormatText(const SignificantDigits& d, int precision, int exponentDigits,
                               char separator) {
    const std::string sign = d.negative && !d.digits.empty() ? "-" : ""; // no sign for zero
    return sign + exponentText(d, precision, exponentDigits, separator);
}

std::string shortestText(double value, char separator) {
    char buffer[32];
    std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    // to_chars writes a point whatever the locale. Its exponent form also stays as it is, 1e+20
    // where generalText writes 1E20.
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

} // namespace points
