// SPDX-License-Identifier: GPL-3.0-or-later
#include "point_file_format.h"

#include "platform/exceptions.h"
#include "points/conversions.h"
#include "points/number_text.h"
#include "points/polish_count.h"
#include "points/uncertainties.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace files {

namespace {

bool isBlank(unsigned char c) {
    return c <= 32;
}

constexpr char endOfFile = 26;

// The bytes ahead that a point line of the plain shape is read within at
// once: two short tokens read eight bytes at a time, blanks and a line end.
constexpr std::size_t quickLineRoom = 256;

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
    constexpr std::uint64_t spaces = eachByte * ' ';
    const char* p = bytes.data();
    // Most blanks stand alone: one space between numbers, a line's end.
    if (at < bytes.size() && !plainBlanks[static_cast<unsigned char>(p[at])])
        return at;
    // Runs of spaces or of zero bytes (a sparse file's hole) 32 bytes at a
    // time, then any blanks 8 at a time.
    const auto run = [&](std::uint64_t blank) {
        return ((eightBytes(p + at) ^ blank) | (eightBytes(p + at + 8) ^ blank) |
                (eightBytes(p + at + 16) ^ blank) | (eightBytes(p + at + 24) ^ blank)) == 0;
    };
    while (at + 32 <= bytes.size() && (run(spaces) || run(0)))
        at += 32;
    for (; at + 8 <= bytes.size(); at += 8) {
        const std::uint64_t w = eightBytes(p + at);
        if (anyAbove(w, 32) || anyEqual(w, '\n') || anyEqual(w, '\r') || anyEqual(w, endOfFile))
            break;
    }
    while (at < bytes.size() && plainBlanks[static_cast<unsigned char>(bytes[at])])
        ++at;
    return at;
}

// The position of the first blank from `at` on.
std::size_t skipToken(std::string_view bytes, std::size_t at) {
    const char* p = bytes.data();
    const auto blanks = [&](std::size_t i) {
        const std::uint64_t w = eightBytes(p + i);
        return (w - eachByte * 33) & ~w & highBits; // a byte below 33 (anyBelow)
    };
    while (at + 32 <= bytes.size() &&
           (blanks(at) | blanks(at + 8) | blanks(at + 16) | blanks(at + 24)) == 0)
        at += 32;
    // The lowest flagged byte is exact (only those above it may be flagged
    // by a borrow), so it is the token's end.
    for (; at + 8 <= bytes.size(); at += 8)
        if (const std::uint64_t found = blanks(at))
            return at + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    while (at < bytes.size() && !isBlank(static_cast<unsigned char>(bytes[at])))
        ++at;
    return at;
}

// The bytes from `at` up to its first that is not a digit, at most eight of
// them (eight readable bytes at `at`): their count and their value.
struct DigitRun {
    std::size_t count;
    std::uint64_t value;
};
[[gnu::always_inline]] inline DigitRun eightDigits(const char* at) {
    const std::uint64_t w = eightBytes(at);
    // A byte's high bit where it is not a digit: above '9' (+0x46 reaches
    // 0x80), below '0' (-0x30 borrows) or above 0x7f. No digit carries or
    // borrows, so the lowest flag is exact.
    const std::uint64_t others = ((w + eachByte * 0x46) | (w - eachByte * '0') | w) & highBits;
    const std::size_t count = others ? static_cast<std::size_t>(std::countr_zero(others)) / 8 : 8;
    if (count == 0)
        return {0, 0};
    // The digits' values in the high bytes, the first one lowest, zeros
    // below them: eight digits of which the first are zeros. Pairs, then
    // fours, then all eight are combined.
    std::uint64_t v = (w - eachByte * '0') << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    return {count, v};
}

constexpr std::uint64_t tens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The digits from `i` on, eight at a time, into `digits` (mod 2^64), with
// their count.
[[gnu::always_inline]] inline std::size_t digitsFrom(const char* p, std::size_t& i,
                                                     std::uint64_t& digits) {
    std::size_t count = 0;
    for (;;) {
        const DigitRun run = eightDigits(p + i);
        digits = digits * tens[run.count] + run.value;
        count += run.count;
        i += run.count;
        if (run.count < 8)
            return count;
    }
}

// The digits at `p`, at most 24 of them, into `digits` (mod 2^64), `p`
// moved past them: their count (24 where there may be more).
[[gnu::always_inline]] inline std::size_t boundedDigits(const char*& p, std::uint64_t& digits) {
    std::size_t count = 0;
    for (int word = 0; word < 3; ++word) {
        const DigitRun run = eightDigits(p);
        digits = digits * tens[run.count] + run.value;
        count += run.count;
        p += run.count;
        if (run.count < 8)
            break;
    }
    return count;
}

// The powers of ten that doubles hold exactly.
constexpr double exactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A short token of the plain form (a sign, digits with an optional ".", an
// exponent with digits), read at once: the scanner's double for it, or
// nothing where the scanner is to decide (any other form, a value beyond the
// normal range or below it). `readable`: the bytes at the token's start that
// may be read, the token's and those after it.
[[gnu::always_inline]] inline bool quickNumber(std::string_view token, std::size_t readable,
                                               double& value) {
    const std::size_t n = token.size();
    if (n > 40)
        return false;
    const char* p = token.data();
    std::size_t i = 0;
    const bool negative = p[0] == '-';
    if (p[0] == '+' || p[0] == '-')
        ++i;
    // The digits as one integer (while at most 19 of them, exact), and the
    // places after the point; eight bytes at a time where the token has
    // room behind it (a digit run stops at its token's end, a blank).
    std::uint64_t digits = 0;
    std::size_t count = 0, places = 0;
    if (readable >= n + 8) {
        count = digitsFrom(p, i, digits);
        if (i < n && p[i] == '.') {
            ++i;
            places = digitsFrom(p, i, digits);
            count += places;
        }
    } else {
        for (; i < n && points::isDigit(p[i]); ++i, ++count)
            digits = digits * 10 + static_cast<unsigned>(p[i] - '0');
        if (i < n && p[i] == '.')
            for (++i; i < n && points::isDigit(p[i]); ++i, ++count, ++places)
                digits = digits * 10 + static_cast<unsigned>(p[i] - '0');
    }
    if (count == 0)
        return false;
    long exponent = 0;
    if (i < n && (p[i] == 'E' || p[i] == 'e')) {
        ++i;
        const bool negativeExponent = i < n && p[i] == '-';
        if (i < n && (p[i] == '+' || p[i] == '-'))
            ++i;
        const std::size_t first = i;
        for (; i < n && points::isDigit(p[i]); ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (p[i] - '0');
        if (i == first)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    // Digits and a power of ten that are both exact doubles: one rounding,
    // that of the product or quotient, gives the nearest double, and the
    // value is within the normal range.
    const long scale = exponent - static_cast<long>(places);
    if (count <= 19 && digits <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        const double d = static_cast<double>(digits);
        const double magnitude = scale < 0 ? d / exactTens[-scale] : d * exactTens[scale];
        value = negative ? -magnitude : magnitude;
        return true;
    }
    const std::size_t start = p[0] == '+' ? 1 : 0; // the run time's reader takes no "+"
    const auto [end, error] = std::from_chars(p + start, p + n, value);
    if (error != std::errc() || end != p + n || (value != 0 && std::fabs(value) < DBL_MIN))
        return false;
    return true;
}

// The commonest token, read in one pass: a sign, at most 19 digits with an
// optional "." and a blank after them. Its end (the blank), with the nearest
// double as quickNumber gives it; nullptr for any other token, which
// quickNumber then reads. At least 80 bytes at `p` are readable.
[[gnu::always_inline]] inline const char* plainToken(const char* p, double& value) {
    const bool negative = *p == '-';
    p += *p == '-' || *p == '+';
    std::uint64_t digits = 0;
    std::size_t count = boundedDigits(p, digits), places = 0;
    if (*p == '.') {
        ++p;
        places = boundedDigits(p, digits);
        count += places;
    }
    if (count == 0 || count > 19 || places > 22 || digits > (std::uint64_t{1} << 53) ||
        !isBlank(static_cast<unsigned char>(*p)))
        return nullptr;
    const double d = static_cast<double>(digits);
    const double magnitude = places == 0 ? d : d / exactTens[places];
    value = negative ? -magnitude : magnitude;
    return p;
}

} // namespace

PointCollector::PointCollector(EachPoint each) {
    if (each)
        each_ = [each = std::move(each)](double x, double y, double, double) { each(x, y); };
}

void PointCollector::add(double x, double y, double ux, double uy) {
    ++count_;
    if (each_) {
        each_(x, y, ux, uy);
        return;
    }
    if (static_cast<int>(points_.xs.size()) == maxFilePoints) {
        platform::EInOutError e("Plik ma więcej niż " + std::to_string(maxFilePoints) +
                                " punktów, więcej niż program może wczytać");
        e.explain("Okno mieści najwyżej " + std::to_string(maxFilePoints) +
                  " punktów; wszystkie punkty pliku dopasuje wiersz poleceń: regresja --fit.");
        throw e;
    }
    points_.xs.push_back(x);
    points_.ys.push_back(y);
    points_.uxs.push_back(ux);
    points_.uys.push_back(uy);
}

namespace {

std::string numbers(long long count) {
    return points::polishCount(count, "liczbę", "liczby", "liczb");
}

} // namespace

std::string fieldCountMessage(long long line, long long count) {
    return "Wiersz " + std::to_string(line) + " pliku ma " + numbers(count) +
           "; wiersz punktu ma 2 liczby (x, y), 3 (x, y, u(y)) albo 4 (x, y, u(x), u(y))";
}

std::string mixedFieldsMessage(long long line, long long count, int before) {
    return "Wiersz " + std::to_string(line) + " pliku ma " + numbers(count) +
           ", a wcześniejsze wiersze po " + std::to_string(before) +
           "; każdy wiersz pliku ma tyle samo liczb";
}

std::string badFileUncertaintyMessage(long long line, bool ux) {
    return "Wiersz " + std::to_string(line) + " pliku: niepewność " + (ux ? "u(x)" : "u(y)") +
           " nie jest liczbą większą od zera ani zerem (brak niepewności)";
}

std::string FloatToFileText(double value) {
    // Correctly rounded; cut where rounding would leave the double range, so
    // that every field written reads back.
    const points::SignificantDigits digits =
        points::readableDigits(value, 15, points::Rounding::Nearest);
    return (std::signbit(value) ? "-" : " ") + points::exponentText(digits, 15, 4, '.');
}

std::string pointFileText(const points::PointStore& store, int count) {
    const bool ux = points::anyUx(store, count);
    const bool uy = ux || points::anyUy(store, count);
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += FloatToFileText(store.xs[i]);
        text += "  ";
        text += FloatToFileText(store.ys[i]);
        if (ux) {
            text += "  ";
            text += FloatToFileText(store.uxs[i]);
        }
        if (uy) {
            text += "  ";
            text += FloatToFileText(store.uys[i]);
        }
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
            if (c == '\n' || c == '\r') {
                endLine();
                // CR LF is one line end of the lines' count.
                if (!(c == '\n' && lineEndCR_))
                    ++line_;
                lineEndCR_ = c == '\r';
            } else {
                lineEndCR_ = false;
            }
            // The rest of a run of blanks, fast: a file may hold mostly that.
            // A blank between a CR and an LF makes them two line ends.
            const std::size_t next = skipPlainBlanks(bytes, i + 1);
            if (next != i + 1)
                lineEndCR_ = false;
            i = next;
            continue;
        }
        // A run of token bytes: the first two (four with uncertainties) go
        // to the scanner, later ones are only counted.
        lineEndCR_ = false;
        if (tokens_ == 0 && !inToken_ && !inSkipped_) {
            if (bytes.size() - i >= quickLineRoom) {
                const std::size_t next = quickLines(bytes, i);
                if (next != i) {
                    i = next;
                    continue;
                }
            } else if (const std::size_t taken = quickTail(bytes.substr(i)); taken != 0) {
                i += taken;
                continue;
            }
        }
        const std::size_t j = skipToken(bytes, i);
        if (tokens_ >= keptTokens() && !inSkipped_) {
            ++tokens_;
            inSkipped_ = true;
        }
        if (tokens_ < keptTokens()) {
            const std::string_view token = bytes.substr(i, j - i);
            double quick = 0;
            if (!inToken_ && j < bytes.size() && quickNumber(token, bytes.size() - i, quick)) {
                numbers_[tokens_++] = {true, quick, std::nullopt};
            } else {
                scanner_.feed(token);
                inToken_ = true;
            }
        }
        i = j;
    }
    return !ended_;
}

std::size_t PointFileReader::quickTail(std::string_view rest) {
    // The last lines of a piece, copied where a byte that no number holds
    // follows them: the quick way reads through to it and stops at it, so
    // it takes the whole lines alone and leaves a line cut by the piece's end
    // to the scanner.
    char padded[2 * quickLineRoom];
    std::memcpy(padded, rest.data(), rest.size());
    std::memset(padded + rest.size(), '#', quickLineRoom);
    return quickLines(std::string_view(padded, rest.size() + quickLineRoom), 0);
}

std::size_t PointFileReader::quickLines(std::string_view bytes, std::size_t at) {
    const auto token = [&](std::size_t& from, double& value) {
        if (const char* end = plainToken(bytes.data() + from, value)) {
            from = static_cast<std::size_t>(end - bytes.data());
            return true;
        }
        const std::size_t end = skipToken(bytes, from);
        const bool read = quickNumber(bytes.substr(from, end - from), bytes.size() - from, value);
        from = end;
        return read;
    };
    // Each line's point is handed on once the next line is read, so that its
    // numbers' divisions are done by then; the lines' effects keep their
    // order. A line the quick way cannot take whole (one number, more than
    // the line's numbers, a u below 0, a count other than the first line's)
    // is left to the scanner, which says what is wrong with it.
    const int most = keptTokens();
    struct Line {
        double v[4];
        int count;
        std::size_t end;
        bool endCR;
    };
    std::optional<Line> pending;
    int fields = fields_;
    const auto commit = [&] {
        if (!pending)
            return;
        const Line& l = *pending;
        if (most == 2) {
            points_.add(l.v[0], l.v[1]);
        } else {
            if (fields_ == 0)
                fields_ = l.count;
            points_.add(l.v[0], l.v[1], l.count == 4 ? l.v[2] : 0,
                        l.count >= 3 ? l.v[l.count - 1] : 0);
        }
        ++line_;
        lineEndCR_ = l.endCR;
        at = l.end;
        pending.reset();
    };
    for (std::size_t i = at; bytes.size() - i >= quickLineRoom;) {
        Line l{};
        if (!token(i, l.v[0]) || !plainBlanks[static_cast<unsigned char>(bytes[i])])
            break;
        l.count = 1;
        bool whole = true;
        for (;;) {
            // Mostly one blank between the numbers, none before the line's end.
            if (plainBlanks[static_cast<unsigned char>(bytes[i])] &&
                plainBlanks[static_cast<unsigned char>(bytes[++i])])
                i = skipPlainBlanks(bytes, i);
            if (i + 1 >= bytes.size()) {
                whole = false;
                break;
            }
            if (bytes[i] == '\n' || bytes[i] == '\r')
                break;
            if (l.count == most || bytes.size() - i < quickLineRoom / 2 ||
                isBlank(static_cast<unsigned char>(bytes[i])) || !token(i, l.v[l.count])) {
                whole = false;
                break;
            }
            ++l.count;
        }
        if (!whole || l.count < 2)
            break;
        if (most == 4) {
            if (fields != 0 && l.count != fields)
                break;
            bool positive = true;
            for (int k = 2; k < l.count; ++k)
                positive &= l.v[k] >= 0 && !std::signbit(l.v[k]);
            if (!positive)
                break;
            fields = l.count;
        }
        if (bytes[i] == '\n') {
            ++i;
        } else {
            // CR LF together; a lone CR leaves the next byte to say.
            l.endCR = bytes[i + 1] != '\n';
            i += l.endCR ? 1 : 2;
        }
        l.end = i;
        commit();
        pending = l;
        if (i >= bytes.size() || isBlank(static_cast<unsigned char>(bytes[i])))
            break;
    }
    commit();
    return at;
}

void PointFileReader::endToken() {
    inSkipped_ = false;
    if (!inToken_)
        return;
    inToken_ = false;
    Token& token = numbers_[tokens_++];
    token.read = false;
    token.number = scanner_.finish();
}

double PointFileReader::valueOf(const Token& token) const {
    return token.read ? token.value : points::toDouble(*token.number);
}

void PointFileReader::endLine() {
    const long long tokens = tokens_;
    tokens_ = 0;
    if (tokens == 0)
        return;
    // The point's name for a failure's words, made only for a failure.
    const auto number = [&] { return " nr " + std::to_string(points_.count() + 1) + " pliku"; };
    const auto invalidInput = [&] {
        platform::EInOutError e("Invalid numeric input");
        e.explain("Punkt" + number() +
                  " nie jest parą liczb: jego wiersz ma jedną liczbę albo coś, co nie jest "
                  "liczbą; separator dziesiętny w pliku punktów to kropka.");
        return e;
    };
    const auto isNumber = [](const Token& t) { return t.read || t.number.has_value(); };
    const auto value = [&](const Token& t) {
        try {
            return valueOf(t);
        } catch (platform::EOverflow& e) {
            e.explain("Liczba punktu" + number() +
                      " wykracza poza zakres liczb podwójnej precyzji.");
            throw;
        }
    };
    if (tokens == 1 || !isNumber(numbers_[0]))
        throw invalidInput();
    const double x = value(numbers_[0]);
    if (!isNumber(numbers_[1]))
        throw invalidInput();
    const double y = value(numbers_[1]);
    if (extra_ == ExtraColumns::Ignored) {
        points_.add(x, y);
        return;
    }
    if (tokens > 4)
        throw platform::EInOutError(fieldCountMessage(line_, tokens));
    if (fields_ == 0)
        fields_ = static_cast<int>(tokens);
    if (tokens != fields_)
        throw platform::EInOutError(mixedFieldsMessage(line_, tokens, fields_));
    const double ux = tokens == 4 ? uncertaintyOf(numbers_[2], true) : 0;
    const double uy = tokens >= 3 ? uncertaintyOf(numbers_[tokens - 1], false) : 0;
    points_.add(x, y, ux, uy);
}

double PointFileReader::uncertaintyOf(const Token& token, bool ux) const {
    if (!token.read && !token.number)
        throw platform::EInOutError(badFileUncertaintyMessage(line_, ux));
    const double u = valueOf(token);
    if (!(u >= 0) || std::signbit(u))
        throw platform::EInOutError(badFileUncertaintyMessage(line_, ux));
    return u;
}

FilePoints PointFileReader::finish() {
    endToken();
    endLine();
    FilePoints points = points_.take();
    if (fields_ != 0)
        points.fields = fields_;
    return points;
}

} // namespace files
