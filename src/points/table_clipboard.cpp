// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_clipboard.h"

#include "point_table.h"
#include "polish_count.h"

#include <algorithm>
#include <vector>

namespace points {

namespace {

// Moves text between the clipboard and the point table. A paste splits the text into lines and
// each line into cells, as views into the caller's text, and copies a cell's text only when
// writing it. Pasting, clearing and filling down all ask isDataCell before each write, which keeps
// the row numbers and headers intact; copying only reads and applies no such limit.
bool isDataCell(int col, int row, int lastCol = uyColumn) {
    return col >= xColumn && col <= lastCol && row >= firstDataRow && row <= lastDataRow;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        // The last line has no line end; text that does end in one leaves the loop with `start` at
        // its size instead, adding no empty line.
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF counts as one line end: in "a\r\nb" the CR is at 1 and the next line starts at 3.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// An empty line gives no cells, so a paste uses up a table row for it but leaves that row's cells
// unchanged.
std::vector<std::string_view> splitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    const auto splitOn = [&](char separator) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = line.find(separator, start);
            // Empty cells are kept to hold the columns in place: "1", tab, tab, "3" gives three
            // cells, the middle one empty. After the last separator the rest of the line is a
            // cell, even if empty.
            cells.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos)
                return;
            start = end + 1;
        }
    };
    // One separator serves the whole line, so semicolons in a line with a tab stay in the cell
    // text. Commas never split, which keeps "1,5" whole.
    if (line.find('\t') != std::string_view::npos)
        splitOn('\t');
    else if (line.find(';') != std::string_view::npos)
        splitOn(';');
    else
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            const std::size_t end = std::min(line.find(' ', i), line.size());
            cells.push_back(line.substr(i, end - i));
            i = end;
        }
    return cells;
}

} // namespace

Pasted pasteIntoTable(platform::StringGrid& table, int col, int row, std::string_view text,
                      int lastCol) {
    Pasted pasted;
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (row + static_cast<long long>(i) > lastDataRow) {
            pasted.rowsLeftOut = static_cast<int>(lines.size() - i);
            break;
        }
        const auto cells = splitCells(lines[i]);
        for (std::size_t j = 0; j < cells.size(); ++j) {
            const long long c = col + static_cast<long long>(j);
            const long long r = row + static_cast<long long>(i);
            if (c > lastCol || r > lastDataRow)
                continue;
            // Also drops what lands in column 0 or row 0: a paste begun in column 0 loses its
            // first cell, and the second goes to column 1.
            if (isDataCell(static_cast<int>(c), static_cast<int>(r), lastCol)) {
                table.setCell(static_cast<int>(c), static_cast<int>(r), std::string(cells[j]));
                ++pasted.cellsWritten;
            }
        }
    }
    return pasted;
}

std::string rowsLeftOutMessage(int rows) {
    return "Tabela mieści punkty tylko w wierszach " + std::to_string(firstDataRow) + "–" +
           std::to_string(lastDataRow) + ": pominięto " +
           polishCount(rows, "wiersz", "wiersze", "wierszy") + " wklejonego tekstu";
}

std::string copyFromTable(const platform::StringGrid& table, CellRange range) {
    std::string text;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int col = range.firstCol; col <= range.lastCol; ++col) {
            if (col > range.firstCol)
                text += '\t';
            text += table.cell(col, row);
        }
        text += '\n';
    }
    return text;
}

// isDataCell is called with its default last column here, so u(x) and u(y) are emptied too where
// the range covers them.
void clearCells(platform::StringGrid& table, CellRange range) {
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int col = range.firstCol; col <= range.lastCol; ++col)
            if (isDataCell(col, row))
                table.setCell(col, row, "");
}

void fillDown(platform::StringGrid& table, CellRange range) {
    for (int col = range.firstCol; col <= range.lastCol; ++col) {
        // A range starting in the header row is skipped column by column, so a header text is
        // never filled down into the points.
        if (!isDataCell(col, range.firstRow))
            continue;
        const std::string first = table.cell(col, range.firstRow);
        for (int row = range.firstRow + 1; row <= range.lastRow; ++row)
            if (isDataCell(col, row))
                table.setCell(col, row, first);
    }
}

} // namespace points
