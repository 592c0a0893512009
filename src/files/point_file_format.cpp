#include "point_file_format.h"

#include "platform/exceptions.h"
#include "points/conversions.h"
#include "points/number_text.h"

#include <cmath>

namespace files {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(unsigned char c) { return c <= 32; }

constexpr char endOfFile = 26;

} // namespace

std::string FloatToFileText(double value)
{
    // Correctly rounded; cut where rounding would leave the double range, so
    // that every field written reads back.
    const points::SignificantDigits digits =
        points::readableDigits(value, 15, points::Rounding::Nearest);
    return (std::signbit(value) ? "-" : " ") + points::exponentText(digits, 15, 4, '.');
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
