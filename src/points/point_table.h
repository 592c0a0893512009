// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/string_grid.h"

namespace points {

// The point table of the window's design: the row numbers, x and y, then the
// standard uncertainties u(x) and u(y), of a hundred rows (the header and 99
// rows of points), 30 pixels the default column width, x and y 42 and 43
// pixels wide, u(x) and u(y) as wide as y.
inline constexpr int tableColumns = 5;
inline constexpr int tableRows = 100;
inline constexpr int tableDefaultColWidth = 30;
inline constexpr int xColumnWidth = 42;
inline constexpr int yColumnWidth = 43;

// Rows 1 to 99 of the point table hold points: x in column 1, y in column 2.
inline constexpr int firstDataRow = 1;
inline constexpr int lastDataRow = 99;
inline constexpr int xColumn = 1;
inline constexpr int yColumn = 2;
inline constexpr int uxColumn = 3;
inline constexpr int uyColumn = 4;
inline constexpr int uColumnWidth = yColumnWidth;

// The last column the user works in: y, or u(y) while the uncertainties are
// shown.
constexpr int lastDataColumn(bool uncertainties) {
    return uncertainties ? uyColumn : yColumn;
}

// The table's cells in memory, in the design's shape, empty.
class PointTable : public platform::MemoryGrid {
public:
    PointTable();
};

// Numbers the table: column 0 half the default width, the row numbers in
// column 0 and the header texts in row 0. Writes nothing else, so running it
// again leaves the table as it was.
void numberTable(platform::StringGrid& table);

} // namespace points
