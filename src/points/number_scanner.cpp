// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_scanner.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace points {

namespace {

// Eight bytes at a time through long runs of digits and of zeros: a token
// may be a gigabyte long.
using Word = std::uint64_t;
constexpr Word eachByte = 0x0101010101010101ull;

Word eightBytes(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether all eight bytes are digits: each has the high nibble 3 and stays
// below 0x40 when 6 is added.
bool allDigits(Word w) {
    constexpr Word high = eachByte * 0xF0;
    return ((w & high) | (((w + eachByte * 6) & high) >> 4)) == eachByte * 0x33;
}

std::size_t endOfDigits(std::string_view text, std::size_t at) {
    const char* p = text.data();
    while (at + 32 <= text.size() && allDigits(eightBytes(p + at)) &&
           allDigits(eightBytes(p + at + 8)) && allDigits(eightBytes(p + at + 16)) &&
           allDigits(eightBytes(p + at + 24)))
        at += 32;
    while (at + 8 <= text.size() && allDigits(eightBytes(p + at)))
        at += 8;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The first byte from `at` on that is not '0', or the text's size.
std::size_t endOfZeros(std::string_view text, std::size_t at) {
    constexpr Word zeros = eachByte * '0';
    const char* p = text.data();
    while (at + 32 <= text.size() &&
           ((eightBytes(p + at) ^ zeros) | (eightBytes(p + at + 8) ^ zeros) |
            (eightBytes(p + at + 16) ^ zeros) | (eightBytes(p + at + 24) ^ zeros)) == 0)
        at += 32;
    while (at + 8 <= text.size() && eightBytes(p + at) == zeros)
        at += 8;
    while (at < text.size() && text[at] == '0')
        ++at;
    return at;
}

// Far beyond any exponent that can matter, and far from the long long limit
// even after the digit counts of a file of any size are added.
constexpr long long exponentCeiling = 100'000'000'000'000'000LL;

} // namespace

NumberGrammar tableGrammar(char separator) {
    return {separator, true, true, false, 500};
}

std::size_t NumberScanner::digitRun(std::string_view piece, std::size_t start, bool fraction) {
    mantissa_ = true;
    std::size_t i = start;
    if (number_.digits.empty()) {
        // Leading zeros: nothing before the point, one place less after it.
        i = endOfZeros(piece, i);
        if (fraction)
            number_.exponent -= static_cast<long long>(i - start);
    }
    // The significant digits, up to maxDigits of them.
    const std::size_t room = DecimalNumber::maxDigits - number_.digits.size();
    std::size_t end = i;
    while (end < piece.size() && end - i < room && isDigit(piece[end]))
        ++end;
    number_.digits.append(piece.substr(i, end - i));
    if (end - i == room) {
        // Beyond them zeros change nothing, and any other digit cuts the
        // number: one pass through the zeros, then through the other digits.
        const std::size_t after = dropped_ ? end : endOfZeros(piece, end);
        if (after < piece.size() && isDigit(piece[after]))
            dropped_ = true;
        end = endOfDigits(piece, after);
    }
    if (!fraction)
        number_.exponent += static_cast<long long>(end - i);
    return end - 1; // the loop steps past the run's last digit
}

void NumberScanner::feed(std::string_view piece) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        switch (state_) {
        case State::Lead:
            if (grammar_.blanks && c == ' ')
                break;
            if (c == '+' || c == '-') {
                number_.negative = c == '-';
                state_ = State::Sign;
                break;
            }
            [[fallthrough]];
        case State::Sign:
        case State::Whole:
            if (isDigit(c)) {
                state_ = State::Whole;
                i = digitRun(piece, i, false);
            } else if (c == grammar_.separator) {
                mantissa_ = true;
                state_ = State::Fraction;
            } else if (c == 'E' || c == 'e') {
                state_ = (grammar_.mantissaRequired && !mantissa_) ? State::Invalid
                                                                   : State::ExponentMark;
            } else if (grammar_.blanks && c == ' ' && mantissa_) {
                state_ = State::Trail;
            } else {
                state_ = State::Invalid;
            }
            break;
        case State::Fraction:
            if (isDigit(c))
                i = digitRun(piece, i, true);
            else if (c == 'E' || c == 'e')
                state_ = State::ExponentMark;
            else if (grammar_.blanks && c == ' ')
                state_ = State::Trail;
            else
                state_ = State::Invalid;
            break;
        case State::ExponentMark:
            if (c == '+' || c == '-') {
                negativeExponent_ = c == '-';
                state_ = State::ExponentSign;
                break;
            }
            [[fallthrough]];
        case State::ExponentSign:
        case State::ExponentDigits:
            if (isDigit(c) &&
                (grammar_.exponentLimit == 0 || exponentValue_ < grammar_.exponentLimit)) {
                exponentDigits_ = true;
                state_ = State::ExponentDigits;
                if (exponentValue_ < exponentCeiling)
                    exponentValue_ = exponentValue_ * 10 + (c - '0');
            } else if (grammar_.blanks && c == ' ' &&
                       (exponentDigits_ || !grammar_.exponentDigitRequired)) {
                state_ = State::Trail;
            } else {
                state_ = State::Invalid;
            }
            break;
        case State::Trail:
            if (c != ' ')
                state_ = State::Invalid;
            break;
        case State::Invalid:
            return;
        }
    }
}

std::optional<DecimalNumber> NumberScanner::finish() {
    bool valid = false;
    switch (state_) {
    case State::Lead:
    case State::Sign:
        valid = false; // nothing, or a sign alone
        break;
    case State::Whole:
    case State::Fraction:
    case State::Trail:
        valid = mantissa_ || !grammar_.mantissaRequired;
        break;
    case State::ExponentMark:
    case State::ExponentSign:
    case State::ExponentDigits:
        valid = exponentDigits_ || !grammar_.exponentDigitRequired;
        break;
    case State::Invalid:
        valid = false;
        break;
    }
    std::optional<DecimalNumber> result;
    if (valid) {
        result = std::move(number_);
        if (result->digits.empty()) {
            result->exponent = 0;
        } else {
            if (dropped_)
                result->digits += '1';
            result->exponent += negativeExponent_ ? -exponentValue_ : exponentValue_;
        }
    }
    *this = NumberScanner(grammar_);
    return result;
}

std::optional<DecimalNumber> scanNumber(std::string_view text, const NumberGrammar& grammar) {
    NumberScanner scanner(grammar);
    scanner.feed(text);
    return scanner.finish();
}

double toDouble(const DecimalNumber& number) {
    const double zero = number.negative ? -0.0 : 0.0;
    if (number.digits.empty())
        return zero;
    // The first digit stands for d × 10^(exponent - 1).
    const long long leading = number.exponent - 1;
    if (leading > 400)
        throw platform::EOverflow();
    if (leading < -400)
        return zero;

    std::string text = number.digits;
    text += 'e';
    char exponentText[24];
    const long long scale = number.exponent - static_cast<long long>(number.digits.size());
    text.append(exponentText,
                std::to_chars(exponentText, exponentText + sizeof exponentText, scale).ptr);
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec ==
        std::errc::result_out_of_range) {
        if (leading > 0)
            throw platform::EOverflow();
        value = 0; // below the subnormal range
    }
    return number.negative ? -value : value;
}

} // namespace points
