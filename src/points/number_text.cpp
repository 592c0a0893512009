#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace points {

SignificantDigits significantDigits(double value, int precision)
{
    SignificantDigits out;
    if (value == 0 || !std::isfinite(value))
        return out;
    out.negative = std::signbit(value);
    // d.ddddddddddddddddde+XX: 18 digits, rounded to nearest with ties to even.
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, 17)
                         .ptr;
    const std::string text(buffer, end);
    std::string digits = text.substr(0, 1) + text.substr(2, 17);
    out.exponent = std::atoi(text.c_str() + text.find('e') + 1) + 1;

    const bool roundUp = digits[precision] >= '5';
    digits.resize(precision);
    if (roundUp) {
        int i = precision - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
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

std::string FloatToStr(double value, char separator)
{
    SignificantDigits d = significantDigits(value, 15);
    // Next to the largest double, rounding up the fifteenth digit gives a text
    // beyond the double range that StrToFloat refuses; the digit is cut there.
    if (std::fabs(value) > 1.79769313486231e308) {
        d = significantDigits(value, 18);
        d.digits.resize(15);
        d.digits.erase(d.digits.find_last_not_of('0') + 1);
    }
    if (d.digits.empty())
        return "0";
    const int m = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    std::string text = d.negative ? "-" : "";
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

std::string FloatToStrF(double value, FloatFormat, int precision, int exponentDigits, char separator)
{
    const SignificantDigits d = significantDigits(value, precision);
    std::string digits = d.digits;
    digits.resize(precision, '0');
    const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
    std::string text = d.negative && !d.digits.empty() ? "-" : "";
    text += digits[0];
    text += separator;
    text += digits.substr(1);
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    std::string magnitude = std::to_string(std::abs(exponent));
    const int minimum = exponentDigits > 4 ? 0 : exponentDigits;
    if (static_cast<int>(magnitude.size()) < minimum)
        magnitude.insert(0, minimum - magnitude.size(), '0');
    return text + magnitude;
}

} // namespace points
