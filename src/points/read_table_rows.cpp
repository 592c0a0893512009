// SPDX-License-Identifier: GPL-3.0-or-later
#include "read_table_rows.h"

#include "conversions.h"
#include "point_table.h"

#include <cassert>

namespace points {

int ReadTableRows(const platform::StringGrid& table, int first, int last, std::span<double> xs,
                  std::span<double> ys, char separator) {
    int n = 0;
    for (long long row = first; row <= last; ++row) {
        const int r = static_cast<int>(row);
        const std::string xText = table.cell(xColumn, r);
        if (xText.empty())
            continue;
        const std::string yText = table.cell(yColumn, r);
        if (yText.empty())
            continue;
        assert(static_cast<std::size_t>(n) < xs.size() && static_cast<std::size_t>(n) < ys.size());
        xs[n] = StrToFloat(xText, separator);
        ys[n] = StrToFloat(yText, separator);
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
