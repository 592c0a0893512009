// SPDX-License-Identifier: GPL-3.0-or-later
#include "points/point_table.h"
#include "points/table_clipboard.h"

#include "platform/string_grid.h"

#include <gtest/gtest.h>

using namespace points;

namespace {

// Checks how blocks of cells move between clipboard text and the point table. Each test starts
// from a numbered table, pastes text at a column and row, and then looks at single cells, at
// row(), which gives x and y of one row, or at the text that copyFromTable makes of a range.
// Ranges are written as left column, top row, right column, bottom row, both ends included. Row 0
// and column 0 hold headings and row numbers, which pasting and clearing must leave alone.
struct Clipboard : ::testing::Test {
    Clipboard() { numberTable(table); }
    std::vector<std::string> row(int r) const { return {table.cell(1, r), table.cell(2, r)}; }
    points::PointTable table;
};

using Cells = std::vector<std::string>;

} // namespace

TEST_F(Clipboard, PastesLinesAndCellsFromTheCurrentCellAsTheyStand) {
    const struct {
        const char* what;
        std::string text;
        // The paste starts here, while the expected rows are compared from row 1 on; a case
        // starting lower must list the rows above it too.
        int col, row;
        std::vector<Cells> rows; // rows 1.. after the paste
    } cases[] = {
        {"a spreadsheet copy with CR LF and a trailing line end",
         "1\t2\r\n3\t4\r\n",
         1,
         1,
         {{"1", "2"}, {"3", "4"}, {"", ""}}},
        {"a three-column copy drops the third",
         "1\t2\t9\n3\t4\t9\n",
         1,
         1,
         {{"1", "2"}, {"3", "4"}}},
        {"onto column 2 only one column is written", "5\t6\n7\t8\n", 2, 1, {{"", "5"}, {"", "7"}}},
        {"decimal commas kept as typed", "1,5\t2,25\n", 1, 1, {{"1,5", "2,25"}}},
        {"semicolons where there is no tab", "1;2\r3;4\r", 1, 1, {{"1", "2"}, {"3", "4"}}},
        {"runs of blanks where there is neither", "  1   2 \n", 1, 1, {{"1", "2"}}},
        {"an empty clipboard", "", 1, 1, {{"", ""}}},
        {"empty cells are written empty", "\t2\n", 1, 1, {{"", "2"}}},
    };
    for (const auto& c : cases) {
        // A new table keeps one case's cells from passing for the next one's, and it has no
        // headings or row numbers until numberTable puts them in.
        table = points::PointTable();
        numberTable(table);
        pasteIntoTable(table, c.col, c.row, c.text);
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(row(int(i) + 1), c.rows[i]) << c.what << ", row " << i + 1;
        EXPECT_EQ(table.cell(0, 1), "1") << c.what;
        EXPECT_EQ(table.cell(1, 0), "    x") << c.what;
    }
}

TEST_F(Clipboard, WritesWhatFitsAboveRow99AndCountsTheRowsLeftOut) {
    // Of four lines pasted at row 98, two fit in rows 98 and 99, which makes 2 × 2 = 4 cells
    // written; the other two are only counted.
    const Pasted pasted = pasteIntoTable(table, 1, 98, "1\t1\n2\t2\n3\t3\n4\t4\n");
    EXPECT_EQ(pasted.cellsWritten, 4);
    EXPECT_EQ(pasted.rowsLeftOut, 2);
    EXPECT_EQ(row(98), (Cells{"1", "1"}));
    EXPECT_EQ(row(99), (Cells{"2", "2"}));
    EXPECT_EQ(pasteIntoTable(table, 1, 1, "1\t1\n").rowsLeftOut, 0);

    // The Polish noun depends on the number: "wiersz" for 1 alone, "wiersze" for a last digit of 2
    // to 4 except in 12 to 14, "wierszy" otherwise. So 22 and 123 take "wiersze", but 12 and 112
    // take "wierszy". The space after each noun keeps "wiersz" from matching the start of a longer
    // form.
    const struct {
        int rows;
        const char* noun;
    } plurals[] = {{1, "1 wiersz "},     {2, "2 wiersze "},   {4, "4 wiersze "},
                   {5, "5 wierszy "},    {12, "12 wierszy "}, {14, "14 wierszy "},
                   {21, "21 wierszy "},  {22, "22 wiersze "}, {112, "112 wierszy "},
                   {123, "123 wiersze "}};
    for (const auto& p : plurals)
        EXPECT_NE(rowsLeftOutMessage(p.rows).find(p.noun), std::string::npos)
            << rowsLeftOutMessage(p.rows);
}

TEST_F(Clipboard, CopiesTheRangeAsTabSeparatedLines) {
    pasteIntoTable(table, 1, 1, "1\t2\n3\t4\n");
    EXPECT_EQ(copyFromTable(table, {1, 1, 2, 2}), "1\t2\n3\t4\n");
    // Column 2 alone, rows 2 and 3: the empty cell of row 3 still gives its line end, so the
    // number of lines equals the number of rows.
    EXPECT_EQ(copyFromTable(table, {2, 2, 2, 3}), "4\n\n");
    // A copy pastes back to the same cells.
    points::PointTable other;
    // This table was never numbered; pasting does not depend on it.
    pasteIntoTable(other, 1, 1, copyFromTable(table, {1, 1, 2, 2}));
    EXPECT_EQ(copyFromTable(other, {1, 1, 2, 2}), copyFromTable(table, {1, 1, 2, 2}));
}

TEST_F(Clipboard, DeleteClearsOnlyDataCells) {
    pasteIntoTable(table, 1, 1, "1\t2\n3\t4\n");
    // The range covers the headings, the row numbers and x of rows 1 and 2, but only the two x
    // cells are emptied; y lies outside it.
    clearCells(table, {0, 0, 1, 2});
    EXPECT_EQ(table.cell(0, 0), "Lp");
    EXPECT_EQ(table.cell(1, 0), "    x");
    EXPECT_EQ(table.cell(0, 2), "2");
    EXPECT_EQ(row(1), (Cells{"", "2"}));
    EXPECT_EQ(row(2), (Cells{"", "4"}));
}
