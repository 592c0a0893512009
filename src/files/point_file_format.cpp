#include "point_file_format.h"

#include "platform/exceptions.h"
#include "points/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace files {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(unsigned char c) { return c <= 32; }

constexpr char endOfFile = 26;

} // namespace

namespace {

// d.dddddddddddddde+XX: the magnitude with `digits` significant digits.
std::string scientific(double magnitude, int digits)
{
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                   std::chars_format::scientific, digits - 1)
                         .ptr;
    return std::string(buffer, end);
}

} // namespace

std::string FloatToFileText(double value)
{
    // 15 significant digits, rounded to nearest; next to the largest double
    // that would leave the double range and the file could not be read back,
    // so there the 15th digit is cut instead.
    std::string text = scientific(std::fabs(value), 15);
    if (std::fabs(value) > 1.79769313486231e308) {
        const std::string longer = scientific(std::fabs(value), 17);
        text = longer.substr(0, 16) + longer.substr(18);
    }
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string field(1, std::signbit(value) ? '-' : ' ');
    field += text.substr(0, e);
    field += exponent < 0 ? "E-" : "E+";
    const std::string digits = std::to_string(std::abs(exponent));
    field += std::string(4 - digits.size(), '0') + digits;
    return field;
}

std::string pointFileText(const points::PointStore& store, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += FloatToFileText(store.xs[i]);
        text += "  ";
        text += FloatToFileText(store.ys[i]);
        text += "\r\n";
    }
    return text;
}

std::optional<double> ReadFileReal(std::string_view token)
{
    std::size_t i = 0;
    const std::size_t n = token.size();
    bool negative = false;
    if (i < n && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    if (i == n)
        return std::nullopt; // empty, or a sign alone
    std::string digits;
    long long fractionDigits = 0;
    while (i < n && isDigit(token[i]))
        digits += token[i++];
    if (i < n && token[i] == '.') {
        ++i;
        while (i < n && isDigit(token[i])) {
            digits += token[i++];
            ++fractionDigits;
        }
    }
    long long exponent = 0;
    if (i < n && (token[i] == 'E' || token[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            negativeExponent = token[i++] == '-';
        if (i == n || !isDigit(token[i]))
            return std::nullopt;
        while (i < n && isDigit(token[i])) {
            // Beyond a million the value is 0 or an overflow whatever follows.
            if (exponent < 1000000)
                exponent = exponent * 10 + (token[i] - '0');
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;
    if (digits.empty())
        return 0.0;
    return points::decimalToDouble(negative, digits, exponent - fractionDigits);
}

FilePoints readPointFile(std::string_view bytes)
{
    const auto invalidInput = [] { return platform::EInOutError("Invalid numeric input"); };
    FilePoints points;
    std::size_t pos = 0;
    bool ended = false;
    while (!ended && pos < bytes.size()) {
        std::size_t lineEnd = bytes.find_first_of(std::string_view("\n\r\x1a", 3), pos);
        if (lineEnd == std::string_view::npos)
            lineEnd = bytes.size();
        const std::string_view line = bytes.substr(pos, lineEnd - pos);
        if (lineEnd == bytes.size() || bytes[lineEnd] == endOfFile)
            ended = true;
        else if (bytes[lineEnd] == '\r' && lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n')
            pos = lineEnd + 2;
        else
            pos = lineEnd + 1;

        std::string_view tokens[2];
        int count = 0;
        for (std::size_t i = 0; i < line.size() && count < 2;) {
            if (isBlank(static_cast<unsigned char>(line[i]))) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < line.size() && !isBlank(static_cast<unsigned char>(line[j])))
                ++j;
            tokens[count++] = line.substr(i, j - i);
            i = j;
        }
        if (count == 0)
            continue;
        if (count == 1)
            throw invalidInput();
        const std::optional<double> x = ReadFileReal(tokens[0]);
        if (!x)
            throw invalidInput();
        const std::optional<double> y = ReadFileReal(tokens[1]);
        if (!y)
            throw invalidInput();
        if (static_cast<int>(points.xs.size()) == maxFilePoints)
            throw platform::EInOutError("Plik ma więcej niż " + std::to_string(maxFilePoints) +
                                        " punktów, więcej niż program może wczytać");
        points.xs.push_back(*x);
        points.ys.push_back(*y);
    }
    return points;
}

} // namespace files
