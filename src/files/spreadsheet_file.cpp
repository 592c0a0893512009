// SPDX-License-Identifier: GPL-3.0-or-later
#include "spreadsheet_file.h"

#include "file_access.h"

#include "platform/exceptions.h"
#include "platform/path_names.h"
#include "points/conversions.h"
#include "points/number_scanner.h"

#include <cmath>
#include <optional>
#include <vector>

namespace files {

namespace {

// No sensible spreadsheet line is longer; a longer one is no CSV file.
constexpr std::size_t longestLine = 1 << 16;

// The result is a view into the caller's text and lives no longer than it. A carriage return goes
// only at the end, which is where a CRLF line leaves one.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The cells of a line; a quoted cell may hold the separator, "" a quote.
std::vector<std::string> cellsOf(std::string_view line, char separator) {
    // One cell is open from the start, so n separators give n + 1 cells, empty ones included:
    // "1;2;" has three.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // This test comes before the plain quote's, or a doubled quote would close the cell and
        // open it again, and its character would be lost.
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

// A cell as a number: an optional sign, digits with at most one decimal
// mark (a full stop, or a comma where `comma`), at least one digit, an
// optional exponent. EOverflow beyond the double range.
std::optional<double> numberOf(std::string_view cell, bool comma) {
    cell = trimmed(cell);
    std::size_t i = 0;
    const bool negative = i < cell.size() && cell[i] == '-';
    if (i < cell.size() && (cell[i] == '-' || cell[i] == '+'))
        ++i;
    std::string digits;
    long long scale = 0;
    bool mark = false;
    for (; i < cell.size(); ++i) {
        const char c = cell[i];
        if (points::isDigit(c)) {
            digits += c;
            // `mark` counts as 1 once the decimal mark is passed, so "12.50" gives the digits 1250
            // and the scale -2.
            scale -= mark;
        } else if (!mark && (c == '.' || (comma && c == ','))) {
            // A second mark ends the loop and is left over, so "1.234,5" is refused at the end
            // rather than read as grouped thousands.
            mark = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return std::nullopt;
    if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
        ++i;
        const bool down = i < cell.size() && cell[i] == '-';
        if (i < cell.size() && (cell[i] == '-' || cell[i] == '+'))
            ++i;
        if (i == cell.size())
            return std::nullopt;
        // Capped at every digit, so that an exponent of any length cannot overflow; 100000 is
        // already far outside the double range.
        long long exponent = 0;
        for (; i < cell.size() && points::isDigit(cell[i]); ++i)
            exponent = std::min(exponent * 10 + (cell[i] - '0'), 100000LL);
        // For "1.5e3" the scale goes from -1 to 2, and 15 with two zeros is 1500.
        scale += down ? -exponent : exponent;
    }
    if (i != cell.size())
        return std::nullopt;
    return points::decimalToDouble(negative, digits, scale);
}

} // namespace

bool isSpreadsheetName(const std::string& name) {
    return platform::hasExtension(name, ".csv");
}

// A line may be split between calls: its beginning waits in line_ until a later call brings the
// newline or finish ends it.
bool SpreadsheetReader::feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\n') {
            endLine();
            continue;
        }
        // lineNumber_ counts the lines already ended, so the one being gathered is one further.
        if (line_.size() == longestLine)
            throw platform::EInOutError("Wiersz " + std::to_string(lineNumber_ + 1) +
                                        " arkusza jest za długi");
        line_ += c;
    }
    return true;
}

FilePoints SpreadsheetReader::finish() {
    // The last line may have no newline after it.
    if (!line_.empty())
        endLine();
    FilePoints points = points_.take();
    // fields_ is still 0 where extra columns are ignored or no point was read; then the value from
    // take() stands.
    if (fields_ != 0)
        points.fields = fields_;
    return points;
}

void SpreadsheetReader::endLine() {
    ++lineNumber_;
    const std::string line = std::move(line_);
    // A moved-from string has unspecified content, so it is cleared before the next line is
    // gathered.
    line_.clear();
    std::string_view text = trimmed(line);
    if (lineNumber_ == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") // a byte-order mark
        text = trimmed(text.substr(3));
    // Blank lines count in the line number but choose no separator, so a header may follow them.
    if (text.empty())
        return;
    const bool first = separator_ == 0;
    // The semicolon goes first because "1,5;2,5" also holds commas, there decimal ones. The choice
    // then holds for the whole file.
    if (first)
        separator_ = text.find(';') != std::string_view::npos    ? ';'
                     : text.find('\t') != std::string_view::npos ? '\t'
                                                                 : ',';
    const std::vector<std::string> cells = cellsOf(text, separator_);
    const auto where = "Wiersz " + std::to_string(lineNumber_) + " arkusza: ";
    const bool comma = separator_ != ',';
    const auto number = [&](const std::string& cell) {
        try {
            return numberOf(cell, comma);
        } catch (platform::EOverflow& e) {
            e.explain(where + "„" + std::string(trimmed(cell)) +
                      "” wykracza poza zakres liczb podwójnej precyzji.");
            throw;
        }
    };
    const std::optional<double> x = cells.size() >= 2 ? number(cells[0]) : std::nullopt;
    const std::optional<double> y = cells.size() >= 2 ? number(cells[1]) : std::nullopt;
    if (!x || !y) {
        // By now separator_ is set, so only the first line that is not blank can pass as a header;
        // if it starts with two numbers, it is a point.
        if (first)
            return; // the header
        if (cells.size() < 2) {
            platform::EInOutError e(where + "mniej niż dwie komórki");
            e.explain("Wiersz arkusza z punktem ma dwie komórki: najpierw x, potem y.");
            throw e;
        }
        // x is tried first, so the message names the first cell that failed.
        platform::EInOutError e(where + "„" + std::string(trimmed(cells[x ? 1 : 0])) +
                                "” nie jest liczbą");
        e.explain(comma ? "Liczba w arkuszu to cyfry z przecinkiem albo kropką dziesiętną, bez "
                          "odstępów i innych znaków."
                        : "W arkuszu, którego komórki rozdziela przecinek, separator dziesiętny "
                          "to kropka.");
        throw e;
    }
    if (extra_ == ExtraColumns::Ignored) {
        points_.add(*x, *y);
        return;
    }
    const long long count = static_cast<long long>(cells.size());
    if (count > 4)
        throw platform::EInOutError(fieldCountMessage(lineNumber_, count));
    // The first point fixes the number of cells, and every later one must match it.
    if (fields_ == 0)
        fields_ = static_cast<int>(count);
    if (count != fields_)
        throw platform::EInOutError(mixedFieldsMessage(lineNumber_, count, fields_));
    const auto uncertainty = [&](const std::string& cell, bool ux) {
        if (trimmed(cell).empty())
            return 0.0;
        const std::optional<double> u = numberOf(cell, comma);
        // The negated comparison refuses a NaN too, and signbit a negative zero, which would pass
        // as >= 0.
        if (!u || !(*u >= 0) || std::signbit(*u))
            throw platform::EInOutError(badFileUncertaintyMessage(lineNumber_, ux));
        return *u;
    };
    const double ux = count == 4 ? uncertainty(cells[2], true) : 0;
    // The y uncertainty is in the last cell either way: the third of three, or the fourth of four
    // after the x uncertainty.
    const double uy = count >= 3 ? uncertainty(cells[count - 1], false) : 0;
    points_.add(*x, *y, ux, uy);
}

} // namespace files
