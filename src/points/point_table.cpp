// SPDX-License-Identifier: GPL-3.0-or-later
#include "point_table.h"

#include "conversions.h"

namespace points {

// Sets up the point table in two steps: the constructor fixes the shape and the widths of columns
// 1 to 4, and numberTable, called separately, narrows column 0 and writes the labels.
PointTable::PointTable() : MemoryGrid(tableColumns, tableRows, tableDefaultColWidth) {
    setColWidth(xColumn, xColumnWidth);
    setColWidth(yColumn, yColumnWidth);
    setColWidth(uxColumn, uColumnWidth);
    setColWidth(uyColumn, uColumnWidth);
}

void numberTable(platform::StringGrid& table) {
    // Halves the default width, not the current one, so a second call gives 15 from 30 again.
    table.setColWidth(0, table.defaultColWidth() / 2);
    for (int row = firstDataRow; row <= lastDataRow; ++row)
        table.setCell(0, row, IntToStr(row));
    table.setCell(0, 0, "Lp");
    table.setCell(xColumn, 0, "    x");
    table.setCell(yColumn, 0, "    y ");
    table.setCell(uxColumn, 0, "u(x)");
    table.setCell(uyColumn, 0, "u(y)");
}

} // namespace points
