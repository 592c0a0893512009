// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "point_table.h"

#include "platform/string_grid.h"

#include <string>
#include <string_view>

// The point table and the clipboard, as spreadsheet users expect.
namespace points {

// A rectangle of cells, columns first..last and rows first..last.
struct CellRange {
    int firstCol, firstRow, lastCol, lastRow;
};

// What a paste wrote, and what it left out.
struct Pasted {
    int cellsWritten = 0;
    int rowsLeftOut = 0; // lines that fell below the table's last row
};

// Writes clipboard text into the table from (col, row) right- and downward.
// Lines end at LF, CR LF or CR, and a line end at the very end makes no
// empty row; a line's cells are separated by tabs, or where it has no tab by
// semicolons, or where it has neither by runs of blanks. Only the data cells
// (columns 1 to lastCol, rows 1-99) are written, with the text as it stands;
// what falls outside them is dropped.
Pasted pasteIntoTable(platform::StringGrid& table, int col, int row, std::string_view text,
                      int lastCol = yColumn);

// What the user is told when a paste left rows out.
std::string rowsLeftOutMessage(int rows);

// The range's cells as tab-separated lines, each ending in LF.
std::string copyFromTable(const platform::StringGrid& table, CellRange range);

// Empties the data cells of the range; row 0 and column 0 stay.
void clearCells(platform::StringGrid& table, CellRange range);

// Writes the first row's text of each column of the range into the range's
// other rows (data cells only), as a spreadsheet fills downwards.
void fillDown(platform::StringGrid& table, CellRange range);

} // namespace points
