// SPDX-License-Identifier: GPL-3.0-or-later
#include "read_table_rows.h"

#include "conversions.h"
#include "input_reasons.h"
#include "point_table.h"

#include "platform/exceptions.h"

#include <cassert>

namespace points {

// Packs the filled rows of the table into consecutive slots, so once a row is skipped a point's
// index no longer follows from its row, and `rows` keeps the link. readTableIntoStore runs this
// over all data rows and passes the count on only after every cell has converted, so a bad cell
// leaves both text boxes as they were.
int ReadTableRows(const platform::StringGrid& table, int first, int last, std::span<double> xs,
                  std::span<double> ys, char separator, std::vector<int>* rows) {
    int n = 0;
    // Wider than int, so that ++row cannot overflow when `last` is the largest int.
    for (long long row = first; row <= last; ++row) {
        const int r = static_cast<int>(row);
        std::string xText, yText;
        try {
            xText = table.cell(xColumn, r);
        } catch (platform::EListError& e) {
            e.explain("Tabela nie ma wiersza " + std::to_string(r) +
                      "; wiersze z punktami mają numery od 1 do " + std::to_string(lastDataRow) +
                      ".");
            throw;
        }
        if (xText.empty())
            continue;
        yText = table.cell(yColumn, r);
        if (yText.empty())
            continue;
        assert(static_cast<std::size_t>(n) < xs.size() && static_cast<std::size_t>(n) < ys.size());
        xs[n] = cellValue(xText, xColumn, r, separator);
        ys[n] = cellValue(yText, yColumn, r, separator);
        // Recorded only after both cells converted, so `rows` gains exactly one entry per counted
        // point.
        if (rows)
            rows->push_back(r);
        ++n;
    }
    return n;
}

int readTableIntoStore(const platform::StringGrid& table, PointStore& store,
                       platform::TextBox& ilpunk, platform::TextBox& pkon, char separator) {
    const int n = ReadTableRows(table, firstDataRow, lastDataRow, store.xs, store.ys, separator);
    ilpunk.setText(IntToStr(n));
    pkon.setText(IntToStr(n));
    return n;
}

} // namespace points
