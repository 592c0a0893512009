// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_scanner.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace points {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Far beyond any exponent that can matter, and far from the long long limit
// even after the digit counts of a file of any size are added.
constexpr long long exponentCeiling = 100'000'000'000'000'000LL;

} // namespace

NumberGrammar tableGrammar(char separator) {
    return {separator, true, true, false, 500};
}

void NumberScanner::digits(std::string_view run, bool fraction) {
    mantissa_ = true;
    std::size_t i = 0;
    if (number_.digits.empty()) {
        // Leading zeros: nothing before the point, one place less after it.
        i = std::min(run.find_first_not_of('0'), run.size());
        if (fraction)
            number_.exponent -= static_cast<long long>(i);
    }
    const std::size_t room = DecimalNumber::maxDigits - number_.digits.size();
    const std::size_t kept = std::min(room, run.size() - i);
    number_.digits.append(run.substr(i, kept));
    if (!fraction)
        number_.exponent += static_cast<long long>(run.size() - i);
    if (run.find_first_not_of('0', i + kept) != std::string_view::npos)
        dropped_ = true;
}

std::size_t NumberScanner::digitRun(std::string_view piece, std::size_t start, bool fraction) {
    std::size_t end = start;
    while (end < piece.size() && isDigit(piece[end]))
        ++end;
    digits(piece.substr(start, end - start), fraction);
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
