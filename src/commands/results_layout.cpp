// SPDX-License-Identifier: GPL-3.0-or-later
#include "results_layout.h"

#include <algorithm>

namespace commands {

using regression::ResultsCell;
using regression::ResultsRow;

namespace {

// The part of a number's text left of its alignment point: up to the
// separator, else up to the exponent or the unit after a blank.
std::string wholePart(const std::string& text, char separator) {
    // With ',' as separator, "11,87" gives "11" and "2E5" gives "2"; a text with none of the stops
    // is taken whole.
    const std::string stops = {separator, 'E', ' '};
    return text.substr(0, std::min(text.find_first_of(stops), text.size()));
}

// left and right are the widest parts on either side of the alignment point and may come from
// different cells, so their sum can exceed the widest number.
struct Column {
    double text = 0, left = 0, right = 0, x = 0;
    double width() const { return std::max(text, left + right); }
};

} // namespace

ResultsLayout layOutResults(const std::vector<ResultsRow>& rows, char separator,
                            const std::function<double(const std::string&)>& width, double gap) {
    ResultsLayout layout;
    layout.lines = static_cast<int>(rows.size());
    for (std::size_t start = 0; start < rows.size();) {
        // A row of at most one cell ends a run and widens no column. An empty row still places an
        // empty text, at its own line.
        if (rows[start].size() <= 1) {
            const std::string text = rows[start].empty() ? "" : rows[start][0].text;
            layout.cells.push_back({text, static_cast<int>(start), 0});
            layout.width = std::max(layout.width, width(text));
            ++start;
            continue;
        }
        std::size_t end = start;
        std::vector<Column> columns;
        // The row at start has at least two cells, so the run is never empty and the outer loop
        // moves on.
        for (; end < rows.size() && rows[end].size() > 1; ++end) {
            columns.resize(std::max(columns.size(), rows[end].size()));
            for (std::size_t c = 0; c < rows[end].size(); ++c) {
                const ResultsCell& cell = rows[end][c];
                Column& column = columns[c];
                if (!cell.number) {
                    column.text = std::max(column.text, width(cell.text));
                    continue;
                }
                const double left = width(wholePart(cell.text, separator));
                column.left = std::max(column.left, left);
                // Measured as a difference, so the left and right parts add up to the width of the
                // whole text.
                column.right = std::max(column.right, width(cell.text) - left);
            }
        }
        double x = 0;
        for (Column& column : columns) {
            column.x = x;
            x += column.width() + gap;
        }
        // Takes off the gap added after the last column.
        layout.width = std::max(layout.width, x - gap);
        // A second pass, since positions are known only once the whole run is measured.
        for (std::size_t r = start; r < end; ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const ResultsCell& cell = rows[r][c];
                // At one unit per character, "3,5" under "11,87" moves right by 2 - 1 = 1, which
                // lines up the separators.
                const double shift =
                    cell.number ? columns[c].left - width(wholePart(cell.text, separator)) : 0;
                layout.cells.push_back({cell.text, static_cast<int>(r), columns[c].x + shift});
            }
        start = end;
    }
    return layout;
}

} // namespace commands
