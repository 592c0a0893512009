// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "point_file_format.h"

#include <string>
#include <string_view>

// A spreadsheet's CSV export as a source of points, beside the point file.
namespace files {

// A file whose name ends in ".csv" (in any letter case) is read as a
// spreadsheet's; every other name as a point file.
bool isSpreadsheetName(const std::string& name);

// Reads a CSV file as it arrives, a line at a time. The cells are separated
// by ";" or a tab where the first line holds one, otherwise by ","; with ";"
// or a tab a number may have a decimal comma or a full stop, with "," only a
// full stop. A cell may be quoted ("..."). The first two cells of a line are
// x and y; a first line whose cells are not numbers is a header and is
// skipped, blank lines are skipped. All or nothing: a line without two
// numbers fails naming the line, and so does a file of more points than the
// store holds. With ExtraColumns::Uncertainties a third cell is u(y), a third
// and fourth u(x) and u(y), each empty or 0 (none) or above; a line of
// another count of cells, or of a count other than the first point line's,
// fails naming the line.
class SpreadsheetReader {
public:
    explicit SpreadsheetReader(EachPoint each = {}, ExtraColumns extra = ExtraColumns::Ignored)
        : points_(std::move(each)), extra_(extra) {}
    // Every point to `each` with its uncertainties.
    SpreadsheetReader(ExtraColumns extra, EachMeasurement each)
        : points_(std::move(each)), extra_(extra) {}
    // The next bytes; always true (a CSV file has no end mark).
    bool feed(std::string_view bytes);
    FilePoints finish();
    long long count() const { return points_.count(); }

private:
    void endLine();

    std::string line_;
    int lineNumber_ = 0;
    char separator_ = 0; // 0 until the first line is seen
    PointCollector points_;
    ExtraColumns extra_;
    int fields_ = 0; // the first point line's count of cells
};

} // namespace files
