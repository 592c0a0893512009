// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "points/number_scanner.h"
#include "points/point_store.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The point file: one point a line, x and y as 23-character fields in
// scientific form separated by two blanks, lines ending in CR LF. Points
// with uncertainties have three fields (x, y, u(y)) or four (x, y, u(x),
// u(y)), the same count on every line.
namespace files {

// Sign or blank, d.dddddddddddddd (15 significant digits, correctly rounded
// but cut where rounding would leave the double range), "E",
// the exponent's sign and four digits; "." whatever the regional settings.
// Zero is written with the exponent +0000.
std::string FloatToFileText(double value);

// The lines of slots 0 to count-1 of the store (none for count <= 0): four
// fields when any of them has a u(x), three when any has a u(y) and none a
// u(x), otherwise two; a u not given is written as 0.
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
    // As many as the points, 0 where the file gives none.
    std::vector<double> uxs;
    std::vector<double> uys;
    // The numbers on each line: 2, or 3 and 4 for points with uncertainties.
    int fields = 2;
};

// Whether a reader takes the numbers after x and y as u(y), or u(x) and
// u(y), or ignores them.
enum class ExtraColumns { Ignored, Uncertainties };

// The messages of the uncertainties' lines, naming the line.
std::string fieldCountMessage(long long line, long long count);
std::string mixedFieldsMessage(long long line, long long count, int before);
std::string badFileUncertaintyMessage(long long line, bool ux);

// Each point a reader reads, as it reads it.
using EachPoint = std::function<void(double x, double y)>;
// The same with the point's u(x) and u(y) (0: none, or not read).
using EachMeasurement = std::function<void(double x, double y, double ux, double uy)>;

// Where a reader puts its points: given `each`, every point goes there, as
// many as the file holds (the command line fits files of any length);
// otherwise they are kept for the window, EInOutError for more points than
// the store holds.
class PointCollector {
public:
    explicit PointCollector(EachPoint each = {});
    explicit PointCollector(EachMeasurement each) : each_(std::move(each)) {}
    void add(double x, double y, double ux = 0, double uy = 0);
    // The points read so far.
    long long count() const { return count_; }
    FilePoints take() { return std::move(points_); }

private:
    EachMeasurement each_;
    long long count_ = 0;
    FilePoints points_;
};

// Reads a point file as it arrives, in pieces of any size, holding no more
// than its points (none with `each`) and two number tokens (each bounded
// whatever its length). A line ends at LF, CR LF or a lone CR and holds one
// point: its first two tokens (runs of bytes above 32); later tokens are
// ignored and a line with no token is skipped. The byte 26 ends the file.
// EInOutError "Invalid numeric input" for a line with one token or a token
// that is not a number; EOverflow for a number beyond the double range;
// EInOutError when the file holds more points than the store (without `each`).
// With ExtraColumns::Uncertainties a third token is u(y), a third and fourth
// u(x) and u(y), each 0 (none) or above; EInOutError naming the line for
// another count, a count other than the first line's, or a u that is not
// such a number.
class PointFileReader {
public:
    explicit PointFileReader(EachPoint each = {}, ExtraColumns extra = ExtraColumns::Ignored)
        : points_(std::move(each)), extra_(extra) {}
    // Every point to `each` with its uncertainties.
    PointFileReader(ExtraColumns extra, EachMeasurement each)
        : points_(std::move(each)), extra_(extra) {}
    // The next bytes of the file; false once the file has ended (at the
    // byte 26), so that nothing more need be read.
    bool feed(std::string_view bytes);
    // The points, after the last piece.
    FilePoints finish();
    // The points read so far: after a failure, those before the bad line.
    long long count() const { return points_.count(); }
    // How many numbers the point lines hold (every one as many as the
    // first); 0 before the first point line.
    int fields() const { return fields_; }

private:
    // A token of the line: read at once where it was short and whole in one
    // piece, else by the scanner; nothing when it is not a number.
    struct Token {
        bool read = false;
        double value = 0;
        std::optional<points::DecimalNumber> number;
    };
    // Lines of two short tokens and a line end, from `at` (a token's first
    // byte) on, read at once while they are and the piece has room ahead;
    // where the next line begins, or `at` when the first one is not such.
    std::size_t quickLines(std::string_view bytes, std::size_t at);
    // The same for the rest of a piece, shorter than that room: the bytes
    // of its whole lines taken.
    std::size_t quickTail(std::string_view rest);
    void endToken();
    void endLine();
    double valueOf(const Token& token) const;

    int keptTokens() const { return extra_ == ExtraColumns::Uncertainties ? 4 : 2; }
    double uncertaintyOf(const Token& token, bool ux) const;

    points::NumberScanner scanner_{points::fileGrammar};
    Token numbers_[4];
    long long tokens_ = 0; // tokens of the current line
    bool inToken_ = false;
    bool inSkipped_ = false; // within a token beyond those kept
    bool ended_ = false;
    PointCollector points_;
    ExtraColumns extra_;
    long long line_ = 1;     // the number of the line being read
    bool lineEndCR_ = false; // the last byte ended a line with a CR
    int fields_ = 0;         // the first point line's count
};

} // namespace files
