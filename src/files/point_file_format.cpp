// SPDX-License-Identifier: GPL-3.0-or-later
#include "point_file_format.h"

#include "platform/exceptions.h"
#include "points/conversions.h"
#include "points/number_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace files {

namespace {

bool isBlank(unsigned char c) {
    return c <= 32;
}

constexpr char endOfFile = 26;

// The blanks that neither end a line nor the file, looked up in one step.
constexpr auto plainBlanks = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c <= 32; ++c)
        table[c] = c != '\n' && c != '\r' && c != endOfFile;
    return table;
}();

// Eight bytes at a time, for files that hold mostly blanks or long tokens.
constexpr std::uint64_t eachByte = 0x0101010101010101ull;
constexpr std::uint64_t highBits = 0x8080808080808080ull;

std::uint64_t eightBytes(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether a byte of `word` is below n (n <= 128), or above n (n <= 127).
constexpr bool anyBelow(std::uint64_t word, std::uint64_t n) {
    return ((word - eachByte * n) & ~word & highBits) != 0;
}
constexpr bool anyAbove(std::uint64_t word, std::uint64_t n) {
    return (((word + eachByte * (127 - n)) | word) & highBits) != 0;
}
constexpr bool anyEqual(std::uint64_t word, std::uint64_t byte) {
    return anyBelow(word ^ (eachByte * byte), 1);
}

// The position of the first byte from `at` on that is not a plain blank.
std::size_t skipPlainBlanks(std::string_view bytes, std::size_t at) {
    for (; at + 8 <= bytes.size(); at += 8) {
        const std::uint64_t w = eightBytes(bytes.data() + at);
        if (anyAbove(w, 32) || anyEqual(w, '\n') || anyEqual(w, '\r') || anyEqual(w, endOfFile))
            break;
    }
    while (at < bytes.size() && plainBlanks[static_cast<unsigned char>(bytes[at])])
        ++at;
    return at;
}

// The position of the first blank from `at` on.
std::size_t skipToken(std::string_view bytes, std::size_t at) {
    for (; at + 8 <= bytes.size(); at += 8)
        if (anyBelow(eightBytes(bytes.data() + at), 33))
            break;
    while (at < bytes.size() && !isBlank(static_cast<unsigned char>(bytes[at])))
        ++at;
    return at;
}

} // namespace

std::string FloatToFileText(double value) {
    // Correctly rounded; cut where rounding would leave the double range, so
    // that every field written reads back.
    const points::SignificantDigits digits =
        points::readableDigits(value, 15, points::Rounding::Nearest);
    return (std::signbit(value) ? "-" : " ") + points::exponentText(digits, 15, 4, '.');
}

std::string pointFileText(const points::PointStore& store, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += FloatToFileText(store.xs[i]);
        text += "  ";
        text += FloatToFileText(store.ys[i]);
        text += "\r\n";
    }
    return text;
}

std::optional<double> ReadFileReal(std::string_view token) {
    const std::optional<points::DecimalNumber> number =
        points::scanNumber(token, points::fileGrammar);
    if (!number)
        return std::nullopt;
    return points::toDouble(*number);
}

bool PointFileReader::feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && !ended_) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == endOfFile) {
            ended_ = true;
            break;
        }
        if (isBlank(c)) {
            endToken();
            // A CR, an LF or both end a line; the empty line between a CR and
            // its LF holds no token and counts for nothing.
            if (c == '\n' || c == '\r')
                endLine();
            // The rest of a run of blanks, fast: a file may hold mostly that.
            i = skipPlainBlanks(bytes, i + 1);
            continue;
        }
        // A run of token bytes: the first two go to the scanner, later ones
        // are skipped.
        const std::size_t j = skipToken(bytes, i);
        if (tokens_ < 2) {
            scanner_.feed(bytes.substr(i, j - i));
            inToken_ = true;
        }
        i = j;
    }
    return !ended_;
}

void PointFileReader::endToken() {
    if (!inToken_)
        return;
    inToken_ = false;
    numbers_[tokens_++] = scanner_.finish();
}

void PointFileReader::endLine() {
    const int tokens = tokens_;
    tokens_ = 0;
    if (tokens == 0)
        return;
    const auto invalidInput = [] { return platform::EInOutError("Invalid numeric input"); };
    if (tokens == 1 || !numbers_[0])
        throw invalidInput();
    const double x = points::toDouble(*numbers_[0]);
    if (!numbers_[1])
        throw invalidInput();
    const double y = points::toDouble(*numbers_[1]);
    if (static_cast<int>(points_.xs.size()) == maxFilePoints)
        throw platform::EInOutError("Plik ma więcej niż " + std::to_string(maxFilePoints) +
                                    " punktów, więcej niż program może wczytać");
    points_.xs.push_back(x);
    points_.ys.push_back(y);
}

FilePoints PointFileReader::finish() {
    endToken();
    endLine();
    return std::move(points_);
}

FilePoints readPointFile(std::string_view bytes) {
    PointFileReader reader;
    reader.feed(bytes);
    return reader.finish();
}

} // namespace files
