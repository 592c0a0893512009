// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversions.h"

#include "number_scanner.h"

#include "platform/exceptions.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace points {

namespace {

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The position after the leading blanks and an optional sign.
std::size_t skipBlanksAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    return i;
}

// The leading digits of the largest extended real, 1.18973149535723176502e4932.
constexpr std::string_view extendedMaxDigits = "118973149535723176502";
constexpr long long extendedMaxExponent = 4932;

// A plain decimal ("-12,5", "0.15000000000000002": a sign, digits and at
// most one separator between digits), the cells of a table are mostly such.
// Up to 15 digits it is an integer below 2^53 over an exact power of ten,
// so one correctly rounded division gives the double the full reading
// gives; longer, the C++ library's correctly rounded reader does. None for
// any other text, or one of over 40 characters.
std::optional<double> plainDecimal(std::string_view text, char separator) {
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    char plain[40];
    if (text.empty() || text.size() > sizeof plain)
        return std::nullopt;
    const bool negative = text[0] == '-';
    std::uint64_t mantissa = 0;
    std::size_t digits = 0, fraction = 0;
    bool point = false;
    plain[0] = '-';
    for (std::size_t i = negative; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            plain[i] = c;
            // Past 19 digits this wraps, but is then not used.
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            fraction += point;
        } else if (c == separator && !point && digits > 0 && i + 1 < text.size() &&
                   isDigit(text[i + 1])) {
            point = true;
            plain[i] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (digits <= 15) {
        const double value = static_cast<double>(mantissa) / powersOfTen[fraction];
        return negative ? -value : value;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain, plain + text.size(), value);
    if (error != std::errc() || end != plain + text.size())
        return std::nullopt;
    return value;
}

} // namespace

double StrToFloat(std::string_view text, char separator) {
    if (const std::optional<double> plain = plainDecimal(text, separator))
        return *plain;
    const std::optional<DecimalNumber> number = scanNumber(text, tableGrammar(separator));
    // Beyond the extended range the text is no number at all.
    if (!number || number->exponent - 1 > extendedMaxExponent ||
        (number->exponent - 1 == extendedMaxExponent &&
         std::string_view(number->digits).substr(0, extendedMaxDigits.size()) >= extendedMaxDigits))
        throw platform::EConvertError::invalidFloat(std::string(text));
    return toDouble(*number);
}

double decimalToDouble(bool negative, std::string_view digits, long long scale) {
    DecimalNumber number;
    number.negative = negative;
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    if (firstSignificant != std::string_view::npos) {
        digits.remove_prefix(firstSignificant);
        number.digits = digits;
        number.exponent = scale + static_cast<long long>(digits.size());
    }
    return toDouble(number);
}

std::int32_t StrToInt(std::string_view text) {
    const auto invalid = [&] { return platform::EConvertError::invalidInteger(std::string(text)); };
    const std::size_t n = text.size();
    bool negative = false;
    std::size_t i = skipBlanksAndSign(text, negative);

    std::size_t prefix = 0;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X'))
        prefix = 1;
    else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        prefix = 2;

    if (prefix != 0) {
        i += prefix;
        if (i == n)
            throw invalid();
        std::uint64_t value = 0;
        for (; i < n; ++i) {
            const int d = hexValue(text[i]);
            if (d < 0)
                throw invalid();
            value = value * 16 + static_cast<std::uint64_t>(d);
            if (value > 0xFFFFFFFFu)
                throw invalid();
        }
        const auto bits = static_cast<std::uint32_t>(value);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }

    if (i == n)
        throw invalid();
    std::int64_t value = 0;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < n; ++i) {
        if (!isDigit(text[i]))
            throw invalid();
        value = value * 10 + (text[i] - '0');
        if (value > limit)
            throw invalid();
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string IntToStr(long long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

} // namespace points
