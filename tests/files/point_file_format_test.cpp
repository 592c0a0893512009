// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/point_file_format.h"

#include "platform/exceptions.h"
#include "support/point_file_bytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace files;
using testing_support::readPointFile;

TEST(FloatToFileText, WritesTwentyThreeCharactersInScientificForm) {
    // A field holds fifteen significant digits, so 0.12345678901234567 ends in ...346 after
    // rounding. Positive values start with a blank where negative ones have their minus, which
    // keeps the width the same, and zero keeps its sign too.
    const struct {
        double value;
        const char* field;
    } cases[] = {
        {1, " 1.00000000000000E+0000"},
        {-2.5, "-2.50000000000000E+0000"},
        {0.1, " 1.00000000000000E-0001"},
        {12.5, " 1.25000000000000E+0001"},
        {1234.5678, " 1.23456780000000E+0003"},
        {0.00001, " 1.00000000000000E-0005"},
        {0, " 0.00000000000000E+0000"},
        {-0.0, "-0.00000000000000E+0000"},
        {DBL_MAX, " 1.79769313486231E+0308"}, // cut: rounding would leave the range
        {1.79769313486231e308, " 1.79769313486231E+0308"},
        {1.7976931348623e308, " 1.79769313486230E+0308"},
        {DBL_TRUE_MIN, " 4.94065645841247E-0324"},
        {0.12345678901234567, " 1.23456789012346E-0001"},
        {-1e300, "-1.00000000000000E+0300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToFileText(c.value), c.field);
}

// A line is two fields of 23 characters with two blanks between them and CR LF at the end: 23 + 2
// + 23 + 2 = 50. Where y is positive, three blanks show, the third being the field's own place for
// a sign.
TEST(PointFileText, WritesFiftyByteLinesInStoreOrder) {
    points::PointStore store;
    store.xs[0] = 1;
    store.ys[0] = -2.5;
    store.xs[1] = 0.1;
    store.ys[1] = 12.5;
    EXPECT_EQ(pointFileText(store, 2), " 1.00000000000000E+0000  -2.50000000000000E+0000\r\n"
                                       " 1.00000000000000E-0001   1.25000000000000E+0001\r\n");
    // The second argument decides how many points are written, whatever the store holds. A count
    // of zero or below gives an empty text, not an error.
    EXPECT_EQ(pointFileText(store, 0), "");
    EXPECT_EQ(pointFileText(store, -3), "");
}

TEST(PointFile, AWrittenFieldLoadsAndSavesToTheSameBytes) {
    for (const double v : {-0.0, 1e-300, 1e-320, DBL_MAX, -DBL_MAX, 0.1, 0.123456789012345,
                           0.12345678901234567, 2.0 / 3, 123456789.987654321, -7e-5, DBL_MIN}) {
        const std::string field = FloatToFileText(v);
        // The blank that stands for a plus sign is not part of the token, so it is cut off before
        // the reading; a minus stays.
        const std::optional<double> back = ReadFileReal(field.substr(field[0] == ' ' ? 1 : 0));
        ASSERT_TRUE(back) << field;
        // Values such as 2.0 / 3 lose digits when written, so the double read back may differ from
        // v. What must hold is that writing it again changes nothing.
        EXPECT_EQ(FloatToFileText(*back), field);
    }
}

// A token without a value gives an empty optional, while a well-formed one that is too large
// throws. Digits may be missing on either side of the point, and even \".\" or \"E5\" counts as
// zero, but a sign alone or an exponent without digits is refused.
TEST(ReadFileReal, AcceptsTheFileTokenGrammarOnly) {
    const struct {
        const char* token;
        std::optional<double> value;
    } cases[] = {
        {"1", 1},
        {"+1.5", 1.5},
        {"-2.50000000000000E+0000", -2.5},
        {"1.", 1},
        {".5", 0.5},
        {".", 0},
        {"E5", 0},
        {"-E5", 0},
        {"007", 7},
        {"1e-400", 0},
        {"1e+0002", 100},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"1,5", std::nullopt},
        {"1,000", std::nullopt},
        {"0x10", std::nullopt},
        {"INF", std::nullopt},
        {"nan", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"1e5.0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFileReal(c.token), c.value) << c.token;
    // Minus zero compares equal to zero, so a row in the table above could not show a lost sign;
    // only the sign bit can.
    EXPECT_TRUE(std::signbit(*ReadFileReal("-0")));
    EXPECT_THROW(ReadFileReal("1e400"), platform::EOverflow);
    EXPECT_THROW(ReadFileReal("-1.8e308"), platform::EOverflow);
    // A huge exponent is an overflow, a hugely negative one a zero.
    EXPECT_THROW(ReadFileReal("1e99999999999999999999"), platform::EOverflow);
    // This exponent has twenty digits and does not fit in 64 bits, so it must be limited while it
    // is read instead of wrapping round to some ordinary value.
    EXPECT_EQ(ReadFileReal("1e-99999999999999999999"), 0.0);
}

TEST(ReadPointFile, TakesOnePointALineWhateverTheLineEnds) {
    using P = std::vector<std::pair<double, double>>;
    const struct {
        const char* what;
        // A std::string built with an explicit length, because one case holds a NUL at which a
        // plain literal would stop: 1, NUL, 2, CR and LF make the 5 bytes. Literals are split
        // after an escape where the next character is a digit, which would otherwise be taken into
        // the escape.
        std::string bytes;
        P points;
    } cases[] = {
        {"CR LF", "1 2\r\n3 4\r\n", {{1, 2}, {3, 4}}},
        {"LF alone, tabs and runs of blanks", "1\t2\n   3    4\n", {{1, 2}, {3, 4}}},
        {"CR alone", "1 2\r3 4\r", {{1, 2}, {3, 4}}},
        {"no line end at the end", "1 2\r\n3 4", {{1, 2}, {3, 4}}},
        {"empty lines at the end add no point", "1 2\r\n\r\n\r\n", {{1, 2}}},
        {"blanks after the last line add no point", "1 2\r\n   ", {{1, 2}}},
        {"empty lines between points", "1 2\r\n\r\n \t\r\n3 4\r\n", {{1, 2}, {3, 4}}},
        {"numbers after the second are ignored", "1 2 3 x\r\n", {{1, 2}}},
        {"Ctrl-Z ends the file",
         "1 2\r\n\x1a"
         "3 4\r\n",
         {{1, 2}}},
        {"Ctrl-Z within a line", "1 2\x1a 9\r\n", {{1, 2}}},
        {"NUL bytes separate like blanks",
         std::string("1\0"
                     "2\r\n",
                     5),
         {{1, 2}}},
        {"an empty file", "", {}},
        {"a long token is one number", "1." + std::string(80, '0') + " 2\r\n", {{1, 2}}},
        {"a saved line", " 1.00000000000000E-0001   1.25000000000000E+0001\r\n", {{0.1, 12.5}}},
        // Long runs, read eight bytes at a time, with what ends them anywhere.
        {"line ends inside long blank runs",
         "1 2" + std::string(13, '\0') + "\r\n" + std::string(9, ' ') + "3" +
             std::string(11, '\t') + "4\n" + std::string(16, ' ') + "\n5 6",
         {{1, 2}, {3, 4}, {5, 6}}},
        {"Ctrl-Z inside a long blank run",
         "1 2" + std::string(10, ' ') + "\x1a" + "3 4\r\n",
         {{1, 2}}},
        {"a long token ended by a blank past eight bytes",
         "1234567890123 0.5\n",
         {{1234567890123, 0.5}}},
    };
    for (const auto& c : cases) {
        // Whole, and as it arrives from a disk in pieces of any size.
        for (const std::size_t piece : {c.bytes.size() + 1, std::size_t{1}, std::size_t{3}}) {
            PointFileReader reader;
            // substr shortens the last piece to what is left. For the empty file the loop does not
            // run, so finish must also work when nothing was fed.
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                reader.feed(std::string_view(c.bytes).substr(at, piece));
            // A last line without a line end becomes a point only here, since until then more
            // digits could follow.
            const FilePoints got = reader.finish();
            P points;
            for (std::size_t i = 0; i < got.xs.size(); ++i)
                points.emplace_back(got.xs[i], got.ys[i]);
            EXPECT_EQ(points, c.points) << c.what << " in pieces of " << piece;
        }
    }
}

TEST(ReadPointFile, ReadsATokenOfAnyLengthAsAShortOneOfTheSameValue) {
    // In the first case the 1 is digit 10,000,001 after the point, and the exponent 10000001
    // brings it back to exactly 1. With 10000400 the result is 10^399, an overflow. A reader that
    // drops digits must therefore still count their places.
    const std::string zeros(10'000'000, '0');
    const struct {
        const char* what;
        std::string token;
        std::optional<double> value; // nothing: an overflow
    } cases[] = {
        {"ten million zeros after the point", "0." + zeros + "1e10000001", 1.0},
        {"ten million digits before it", "1" + zeros + "e-10000000", 1.0},
        {"scaled beyond the double range", "0." + zeros + "1e10000400", std::nullopt},
        {"scaled below it", "1" + zeros + "e-10000400", 0.0},
        {"an exponent beyond every count", "0." + zeros + "1e" + std::string(30, '9'),
         std::nullopt},
        // 2^53 + 1 lies halfway between two doubles: the tie goes to the
        // even one, and any later non-zero digit, however far, decides it.
        {"a tie", "9007199254740993." + zeros, 9007199254740992.0},
        {"just above the tie", "9007199254740993." + zeros + "1", 9007199254740994.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same token serves as x and as y, so it is read once with a blank after it and once
        // with a line end.
        const std::string line = c.token + " " + c.token + "\r\n";
        const auto read = [&] {
            PointFileReader reader;
            // A token of ten million digits spans more than 150 of these pieces, so its state has
            // to last over many calls of feed.
            for (std::size_t at = 0; at < line.size(); at += 65536)
                reader.feed(std::string_view(line).substr(at, 65536));
            return reader.finish();
        };
        if (c.value) {
            const FilePoints got = read();
            // An assertion, not an expectation, because the next lines index the first element and
            // an empty result must end the test before them.
            ASSERT_EQ(got.xs.size(), 1u);
            EXPECT_EQ(got.xs[0], *c.value);
            EXPECT_EQ(got.ys[0], *c.value);
        } else {
            // The lambda covers both feeding and finishing, so the overflow may be raised at
            // either step.
            EXPECT_THROW(read(), platform::EOverflow);
        }
    }
}

TEST(ReadPointFile, RejectsMalformedLinesWithTheirMessage) {
    const struct {
        const char* what;
        std::string bytes;
        // The message tells a refused token from an overflow, as both arrive below through the
        // common base class. A byte-order mark is not skipped: it joins the first token and makes
        // it invalid.
        std::string message;
    } cases[] = {
        {"one number on a line", "1\r\n2 3\r\n", "Invalid numeric input"},
        {"one number on the last line", "1 2\r\n3", "Invalid numeric input"},
        {"a decimal comma", "1,5 2\r\n", "Invalid numeric input"},
        {"a header line", "x y\r\n1 2\r\n", "Invalid numeric input"},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "1 2\r\n",
         "Invalid numeric input"},
        {"a bad y", "1 2\r\n3 y\r\n", "Invalid numeric input"},
        {"an overflow", "1 2\r\n1e400 2\r\n", "Floating point overflow"},
    };
    for (const auto& c : cases) {
        try {
            readPointFile(c.bytes);
            // Reached only if the load did not throw; without it, a malformed file that loads
            // would pass unnoticed. It records the failure and lets the other cases run.
            ADD_FAILURE() << c.what << " loaded";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
    }
}

TEST(ReadPointFile, HoldsAtMostAsManyPointsAsTheStore) {
    std::string bytes;
    // The numbers 0 to 119 make 120 points, which still fit. The line added afterwards is the
    // 121st and must be refused with an exception, not dropped.
    for (int i = 0; i < 120; ++i)
        bytes += std::to_string(i) + " 1\r\n";
    EXPECT_EQ(readPointFile(bytes).xs.size(), 120u);
    bytes += "120 1\r\n";
    EXPECT_THROW(readPointFile(bytes), platform::EInOutError);
}

// A short token whole in one piece is read at once, a longer or split one by
// the scanner: both give the double, the overflow and the refusal that the
// token's own reading gives.
TEST(ReadPointFile, ReadsShortTokensAsTheTokenReaderDoes) {
    // Many of these sit at limits of exact arithmetic: 9007199254740993 is 2^53 + 1, the first
    // whole number a double cannot hold, and 1e22 is the last power of ten it holds exactly, so
    // 1e23 already needs rounding.
    const char* tokens[] = {"0",
                            "-0",
                            "+0",
                            "1",
                            "-1.5",
                            "+2.25",
                            ".5",
                            "5.",
                            "-.5",
                            "1e5",
                            "1E+05",
                            "2.5e-3",
                            "1e308",
                            "1.7976931348623157e308",
                            "1e309",
                            "-1e309",
                            "2.2250738585072014e-308",
                            "4.9e-324",
                            "1e-400",
                            "-1e-400",
                            "1e",
                            "1e+",
                            "E5",
                            ".",
                            "-",
                            "+",
                            "1.2.3",
                            "0x10",
                            "inf",
                            "nan",
                            "1,5",
                            "--1",
                            "+-1",
                            "1e5.5",
                            "123456789012345678901234567890",
                            "0.1000000000000000055511151231257827",
                            "9007199254740993",
                            "9007199254740992",
                            "-9007199254740992.0",
                            "1234567890123456789",
                            "12345678901234567890",
                            "12345678.12345678",
                            "1234567.123456789012",
                            "0.0000000000000000000001",
                            "-0.00000000000000000000001",
                            "00000000000000000000000000001.5",
                            "-0.000",
                            "+7.25",
                            "2500000.7500",
                            "1e22",
                            "1e23",
                            "3.0e-22",
                            "0.1",
                            "0.3",
                            "1.00000000000000011102230246251565404236316680908203125"};
    for (const char* token : tokens) {
        SCOPED_TRACE(token);
        // Three outcomes come out of this: a value, an overflow, or neither, which means the token
        // was refused. They select the branch below, so no expected numbers are written down here.
        std::optional<double> expected;
        bool overflows = false;
        try {
            expected = ReadFileReal(token);
        } catch (const platform::EOverflow&) {
            overflows = true;
        }
        const std::string line = std::string(token) + " 7\r\n";
        // Whole, split after its first byte, and fed a byte at a time.
        for (const std::size_t piece : {line.size(), std::size_t{1}, std::size_t{2}}) {
            PointFileReader reader;
            // The lambda works on the one reader declared above it, so each branch below calls it
            // exactly once.
            const auto read = [&] {
                for (std::size_t at = 0; at < line.size(); at += piece)
                    reader.feed(std::string_view(line).substr(at, piece));
                return reader.finish();
            };
            if (overflows) {
                EXPECT_THROW(read(), platform::EOverflow);
            } else if (!expected) {
                // What the token reader reports as an empty optional, the file reader turns into
                // an exception.
                EXPECT_THROW(read(), platform::EInOutError);
            } else {
                const FilePoints got = read();
                ASSERT_EQ(got.xs.size(), 1u);
                // Comparing bits is stricter than comparing values: it tells -0 from 0 and shows
                // an error in the last place.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got.xs[0]),
                          std::bit_cast<std::uint64_t>(*expected));
            }
        }
    }
}

namespace {

// Random text for comparing a file read whole with the same read a byte at
// a time: a seeded generator, numbers of the plain forms, blanks and line
// ends.
struct RandomText {
    std::uint64_t seed;
    // The multiplication wraps modulo 2^64, as unsigned arithmetic does. The low bits of such a
    // generator repeat quickly, so only the upper 31 are used. The result lies in 0 to n - 1, and
    // n must not be 0.
    std::uint64_t next(std::uint64_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 33) % n;
    }
    // Fewer than `whole` and `fraction` digits either side of the point, a
    // sign ("-" only where `minus`), one time in `exponentOdds` an exponent
    // below `exponents`.
    std::string number(std::uint64_t whole, std::uint64_t fraction, std::uint64_t exponentOdds,
                       std::uint64_t exponents, bool minus = true) {
        std::string t = minus && next(4) == 0 ? "-" : next(8) == 0 ? "+" : "";
        const std::uint64_t before = next(whole), after = next(fraction);
        for (std::uint64_t d = 0; d < before; ++d)
            t += static_cast<char>('0' + next(10));
        // With no digits before it the point is always written, so the token is never empty or a
        // bare sign, which would be refused. With no digits at all it is a lone point, and that
        // reads as zero.
        if (after || before == 0)
            t += '.';
        for (std::uint64_t d = 0; d < after; ++d)
            t += static_cast<char>('0' + next(10));
        if (next(exponentOdds) == 0)
            t += "e" + std::string(next(2) ? "-" : "") + std::to_string(next(exponents));
        return t;
    }
    const char* blank() {
        static const char* const blanks[] = {" ", "  ", "\t", " \t ",
                                             "                                      "};
        // The bound must match the number of entries. The last entry is a run much longer than
        // eight bytes.
        return blanks[next(5)];
    }
    const char* end() {
        static const char* const ends[] = {"\r\n", "\n", "\r", "\r \n", "\n\n", " \r\n"};
        // Some of these ends hold an empty or blank line as well, which adds no point, so the
        // number of points still equals the number of generated lines. The bound must match the
        // number of entries here too.
        return ends[next(6)];
    }
};

// `file` fed to the reader in pieces of `piece` bytes, then finished: the
// failure's message and explanation, or nothing.
std::string fedInPieces(PointFileReader& reader, std::string_view file, std::size_t piece) {
    // The reader comes from the caller by reference, so its count can still be asked for after a
    // failure. finish stands inside the try because an error in an unended last line can show only
    // there.
    try {
        for (std::size_t at = 0; at < file.size(); at += piece)
            reader.feed(file.substr(at, piece));
        reader.finish();
    } catch (const platform::Exception& e) {
        return e.message() + " " + e.explanation();
    }
    return "";
}

} // namespace

// Long files are read a line at a time where the lines are plain, a byte at a
// time elsewhere: lines of every shape, mixed, give the same points, the
// same line numbers in messages and the same failures whole as in pieces of
// one byte, where no line is read at once.
TEST(ReadPointFile, ReadsLongFilesAsItReadsThemByteByByte) {
    RandomText random{7};
    // At most 29 digits before the point and an exponent of at most 39 keep the values below
    // 10^68, so no generated line overflows and only the tail can fail.
    const auto number = [&] { return random.number(30, 25, 6, 40); };
    for (const bool extraTokens : {false, true}) {
        std::string bytes;
        for (int line = 0; line < 3000; ++line) {
            if (random.next(50) == 0)
                bytes += random.blank();
            bytes += number() + random.blank() + number();
            if (extraTokens && random.next(10) == 0)
                bytes += random.blank() + number();
            bytes += random.end();
        }
        // The bad line stands between two copies of the text, so it is met far into the file, and
        // good lines follow it that must not be handed on.
        for (const std::string& tail : {std::string(), std::string("1 x\r\n2 3\r\n")}) {
            SCOPED_TRACE(tail);
            const std::string file = bytes + tail + bytes;
            const auto read = [&](std::size_t piece) {
                std::vector<std::uint64_t> bits;
                PointFileReader plain([&](double x, double y) {
                    bits.push_back(std::bit_cast<std::uint64_t>(x));
                    bits.push_back(std::bit_cast<std::uint64_t>(y));
                });
                const std::string failure = fedInPieces(plain, file, piece);
                // The count is joined to the failure text, so one comparison covers the message,
                // the explanation and the number of points read.
                return std::pair{bits, failure + " " + std::to_string(plain.count())};
            };
            const auto whole = read(file.size());
            const auto bytewise = read(1);
            EXPECT_EQ(whole.second, bytewise.second);
            ASSERT_EQ(whole.first.size(), bytewise.first.size());
            EXPECT_TRUE(whole.first == bytewise.first);
            // Two values are stored for each point. Without a tail both copies load, 6000 points
            // and 12000 values; with the bad line only the first copy does, 3000 points and 6000
            // values.
            EXPECT_EQ(whole.first.size(), tail.empty() ? 4u * 3000 : 2u * 3000);
        }
    }
}

// The same with the columns of uncertainties: files of lines of two, three
// or four numbers, whole or ending in a line that breaks their rules (a u
// below 0 or of -0, a count other than the first line's, five numbers).
TEST(ReadPointFile, ReadsLongFilesWithUncertaintiesAsItReadsThemByteByByte) {
    RandomText random{11};
    for (const int fields : {2, 3, 4}) {
        std::string bytes;
        for (int line = 0; line < 2000; ++line) {
            if (random.next(50) == 0)
                bytes += random.blank();
            bytes += random.number(12, 12, 8, 30);
            // Only x and y, the numbers at k = 0 and k = 1, may get a minus. The later ones are
            // uncertainties, where even -0 breaks the rules, so the generated lines stay valid.
            for (int k = 1; k < fields; ++k)
                bytes += random.blank() + random.number(12, 12, 8, 30, k == 1);
            bytes += random.end();
        }
        // Each tail and the count of numbers whose file it fits (0: none).
        const struct {
            std::string bytes;
            int fits;
        } tails[] = {{"", fields},       {"1 2 -1 3\r\n", 0}, {"1 2 -0\r\n", 0},
                     {"1 2 3 4 5\n", 0}, {"1 2 3\n", 3},      {"1 2\n", 2}};
        for (const auto& [tail, fitting] : tails) {
            SCOPED_TRACE(std::to_string(fields) + " numbers, then " + tail);
            const std::string file = bytes + tail + bytes;
            const auto read = [&](std::size_t piece) {
                std::vector<std::uint64_t> bits;
                PointFileReader reader(ExtraColumns::Uncertainties,
                                       [&](double x, double y, double ux, double uy) {
                                           // All four arguments are recorded even if the file has
                                           // fewer columns, so what is passed for a missing one
                                           // must also agree between the two ways of reading.
                                           for (const double v : {x, y, ux, uy})
                                               bits.push_back(std::bit_cast<std::uint64_t>(v));
                                       });
                const std::string failure = fedInPieces(reader, file, piece);
                return std::tuple{bits, failure, reader.count(), reader.fields()};
            };
            const auto whole = read(file.size());
            const auto bytewise = read(1);
            EXPECT_EQ(std::get<1>(whole), std::get<1>(bytewise));
            EXPECT_EQ(std::get<2>(whole), std::get<2>(bytewise));
            // The first line sets the number of columns, and a later line that breaks it must not
            // change the answer, even after the failure.
            EXPECT_EQ(std::get<3>(whole), fields);
            EXPECT_EQ(std::get<3>(bytewise), fields);
            EXPECT_TRUE(std::get<0>(whole) == std::get<0>(bytewise));
            const bool fits = fitting == fields;
            // If the tail fits, both copies load plus the tail's own point, 4001 in all, or 4000
            // for the empty tail. Otherwise reading stops at the tail with the 2000 points before
            // it.
            EXPECT_EQ(std::get<2>(whole), fits ? 2 * 2000 + (tail.empty() ? 0 : 1) : 2000);
        }
    }
}

// A piece that ends with its last line's end is read to its last byte and
// not beyond (the memory checker watches the bytes after it).
TEST(ReadPointFile, ReadsAPieceEndingInALineEndNoFurther) {
    for (const auto extra : {ExtraColumns::Ignored, ExtraColumns::Uncertainties})
        for (const std::string line : {"1 2", "1 2 3", "1 2 3 4"}) {
            const std::string text = line + std::string(300, ' ') + "\r\n";
            // A std::string keeps a NUL after its last character, which would hide a read one byte
            // too far. The vector holds just the bytes of the text.
            const std::vector<char> piece(text.begin(), text.end()); // nothing after it
            long long points = 0;
            // A function taking only x and y is accepted with either treatment of further columns.
            PointFileReader reader([&](double, double) { ++points; }, extra);
            reader.feed(std::string_view(piece.data(), piece.size()));
            reader.finish();
            EXPECT_EQ(points, 1);
        }
}

// Given somewhere to put each point, a reader holds none and has no limit.
TEST(ReadPointFile, HandsOnEveryPointOfAFileOfAnyLength) {
    long long count = 0;
    double sum = 0;
    PointFileReader reader([&](double x, double y) {
        ++count;
        sum += x * y;
    });
    std::string bytes;
    for (int i = 1; i <= 1000; ++i)
        bytes += std::to_string(i) + " 2\r\n";
    reader.feed(bytes);
    // The points went to the function, so the result of finish holds none, and 1000 of them pass
    // although a reader that stores them stops at 120.
    EXPECT_TRUE(reader.finish().xs.empty());
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(reader.count(), 1000);
    // The sum of i * 2 for i from 1 to 1000 is 1000 * 1001 = 1001000, a whole number that a double
    // holds exactly, so plain equality is right.
    EXPECT_EQ(sum, 1000.0 * 1001);
    // After a bad line, the count is that of the points before it.
    PointFileReader bad([](double, double) {});
    // The bad line has its line end, so feed itself throws, without waiting for finish.
    EXPECT_THROW(bad.feed("1 2\r\n3 4\r\n5 x\r\n"), platform::EInOutError);
    EXPECT_EQ(bad.count(), 2);
}
