// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "points/number_scanner.h"
#include "points/point_store.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The point file: one point a line, x and y as 23-character fields in
// scientific form separated by two blanks, lines ending in CR LF.
namespace files {

// Sign or blank, d.dddddddddddddd (15 significant digits, correctly rounded
// but cut where rounding would leave the double range), "E",
// the exponent's sign and four digits; "." whatever the regional settings.
// Zero is written with the exponent +0000.
std::string FloatToFileText(double value);

// The lines of slots 0 to count-1 of the store (none for count <= 0).
std::string pointFileText(const points::PointStore& store, int count);

// A token of a point file as a number: an optional sign, digits, an optional
// "." and digits, an optional "E"/"e" with an optional sign and at least one
// digit; a token with no digit before the exponent part reads as 0, a sign
// alone is no number. Nothing when it is not a number; EOverflow beyond the
// double range.
std::optional<double> ReadFileReal(std::string_view token);

inline constexpr int maxFilePoints = points::PointStore::capacity;

struct FilePoints {
    std::vector<double> xs;
    std::vector<double> ys;
};

// Reads a point file as it arrives, in pieces of any size, holding no more
// than its points and two number tokens (each bounded whatever its length).
class PointFileReader {
public:
    // The next bytes of the file; false once the file has ended (at the
    // byte 26), so that nothing more need be read.
    bool feed(std::string_view bytes);
    // The points, after the last piece.
    FilePoints finish();

private:
    void endToken();
    void endLine();

    points::NumberScanner scanner_{points::fileGrammar};
    std::optional<points::DecimalNumber> numbers_[2];
    int tokens_ = 0; // tokens of the current line, counted up to two
    bool inToken_ = false;
    bool ended_ = false;
    FilePoints points_;
};

// The points of a whole file. A line ends at LF, CR LF or a lone CR and holds
// one point: its first two tokens (runs of bytes above 32); later tokens are
// ignored and a line with no token is skipped. The byte 26 ends the file.
// EInOutError "Invalid numeric input" for a line with one token or a token
// that is not a number; EOverflow for a number beyond the double range;
// EInOutError when the file holds more points than the store.
FilePoints readPointFile(std::string_view bytes);

} // namespace files
