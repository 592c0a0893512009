// SPDX-License-Identifier: GPL-3.0-or-later
#include "string_grid.h"

#include "exceptions.h"

namespace platform {

// Keeps a text table in one flat vector, column after column, with a separate vector of column
// widths. The accessors pass their indices through the same bounds check before touching either
// vector.
MemoryGrid::MemoryGrid(int cols, int rows, int defaultColWidth)
    : cols_(cols), rows_(rows), defaultColWidth_(defaultColWidth),
      cells_(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows)),
      widths_(static_cast<std::size_t>(cols), defaultColWidth) {}

// The row is tested first, so when both indices are bad the error carries the row.
void MemoryGrid::check(int col, int row) const {
    if (row < 0 || row >= rows_)
        throw EListError::indexOutOfBounds(row);
    if (col < 0 || col >= cols_)
        throw EListError::indexOutOfBounds(col);
}

std::string MemoryGrid::cell(int col, int row) const {
    check(col, row);
    // With 3 rows, column 2, row 1 is element 2 * 3 + 1 = 7.
    return cells_[static_cast<std::size_t>(col) * rows_ + row];
}

void MemoryGrid::setCell(int col, int row, const std::string& text) {
    check(col, row);
    cells_[static_cast<std::size_t>(col) * rows_ + row] = text;
}

int MemoryGrid::colWidth(int col) const {
    check(col, 0);
    return widths_[col];
}

void MemoryGrid::setColWidth(int col, int width) {
    check(col, 0);
    widths_[col] = width;
}

} // namespace platform
