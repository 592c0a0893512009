// SPDX-License-Identifier: GPL-3.0-or-later
#include "points/point_table.h"
#include "points/table_clipboard.h"
#include "points/uncertainties.h"

#include "platform/exceptions.h"
#include "support/fakes.h"
#include "support/message_of.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace points;
using testing_support::FakeTextBox;
using testing_support::messageOf;

namespace {

// Checks the two uncertainty columns beside x and y: how they are read with the points, refused
// when invalid, pasted, cleared and filled down. The fixture numbers the table, row() types all
// four data cells of a row, and readMeasurementsIntoStore reads them into the store, writing the
// point count into both boxes. Its last argument says whether uncertainties are in use.
// ReadTableUncertainties reads the same columns alone, for a list of point rows or a range of
// rows.
struct Measurements : ::testing::Test {
    Measurements() { numberTable(table); }
    void row(int r, const std::string& x, const std::string& y, const std::string& ux,
             const std::string& uy) {
        table.setCell(xColumn, r, x);
        table.setCell(yColumn, r, y);
        table.setCell(uxColumn, r, ux);
        table.setCell(uyColumn, r, uy);
    }
    PointTable table;
    PointStore store;
    FakeTextBox ilpunk{"100"}, pkon{"4"};
};

} // namespace

TEST_F(Measurements, TheTableHasUncertaintyColumnsAfterY) {
    ASSERT_EQ(table.colCount(), 5);
    EXPECT_EQ(table.cell(uxColumn, 0), "u(x)");
    EXPECT_EQ(table.cell(uyColumn, 0), "u(y)");
    // The ranges used below run from xColumn to uyColumn, and their expected texts rely on this
    // order of adjacent columns.
    EXPECT_EQ(uxColumn, yColumn + 1);
    EXPECT_EQ(uyColumn, yColumn + 2);
    EXPECT_EQ(table.colWidth(uxColumn), 43);
    EXPECT_EQ(table.colWidth(uyColumn), 43);
}

TEST_F(Measurements, UncertaintiesFollowTheRowRuleAndAnEmptyCellIsZero) {
    row(1, "1", "10", "0,5", "2");
    row(2, "2", "", "9", "9");  // no y: no point, its u cells never read
    row(3, "", "30", "x", "x"); // no x: likewise
    row(4, "4", "40", "", "1e-3");
    row(5, "5", "50", "", "");
    // -1 tells a slot never written from one set to 0 by an empty cell.
    store.uxs.fill(-1);
    store.uys.fill(-1);
    // Rows 1, 4 and 5 are the points and fill slots 0, 1 and 2. Rows 2 and 3 are passed over
    // whole, so the "x" in the uncertainty cells of row 3 raises no error.
    EXPECT_EQ(readMeasurementsIntoStore(table, store, ilpunk, pkon, ',', true), 3);
    EXPECT_EQ((std::array{store.xs[0], store.xs[1], store.xs[2]}), (std::array{1.0, 4.0, 5.0}));
    EXPECT_EQ((std::array{store.uxs[0], store.uxs[1], store.uxs[2], store.uxs[3]}),
              (std::array{0.5, 0.0, 0.0, -1.0}));
    EXPECT_EQ((std::array{store.uys[0], store.uys[1], store.uys[2], store.uys[3]}),
              (std::array{2.0, 1e-3, 0.0, -1.0}));
    EXPECT_EQ(ilpunk.value, "3");
    EXPECT_EQ(pkon.value, "3");
    // By the point rows as ReadTableRows gives them, the same values.
    std::array<double, PointStore::capacity> ux{}, uy{};
    // Values go to the slot of the row's place in the list, so row 4, second in it, fills slot 1.
    EXPECT_EQ(ReadTableUncertainties(table, std::vector<int>{1, 4, 5}, ux, uy, ','), 3);
    EXPECT_EQ((std::array{ux[0], ux[1], ux[2]}), (std::array{0.5, 0.0, 0.0}));
    EXPECT_EQ((std::array{uy[0], uy[1], uy[2]}), (std::array{2.0, 1e-3, 0.0}));
    EXPECT_TRUE(anyUx(store, 3));
    EXPECT_FALSE(anyUx(store, 0));
    EXPECT_TRUE(anyUy(store, 3));

    // Shown off, the cells are kept but the points carry none.
    EXPECT_EQ(readMeasurementsIntoStore(table, store, ilpunk, pkon, ',', false), 3);
    EXPECT_FALSE(anyUx(store, 3));
    EXPECT_FALSE(anyUy(store, 3));
    EXPECT_EQ(store.uxs[3], -1); // slots beyond the count are not touched
    EXPECT_EQ(table.cell(uxColumn, 1), "0,5");
}

TEST_F(Measurements, ABadUncertaintyStopsTheReadingNamingItsRowAndColumn) {
    // With a dot as separator, each of these is refused with one and the same wording: zero, a
    // negative, minus zero, a word, blanks, an overflow and a decimal comma. Blanks are not an
    // empty cell, which would be allowed.
    const struct {
        int col;
        const char* text;
    } cases[] = {{uxColumn, "0"},  {uyColumn, "-0.5"},  {uyColumn, "-0"}, {uxColumn, "abc"},
                 {uyColumn, "  "}, {uxColumn, "1e400"}, {uyColumn, "0,5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        table = PointTable();
        numberTable(table);
        row(1, "1", "1", "", "0.1");
        // Row 2 stays empty, so row 3 is the second point; the message must name the table row 3,
        // not the place 2.
        row(3, "3", "3", "", "");
        table.setCell(c.col, 3, c.text);
        // The last reading of the previous case succeeded and wrote its count here, so the box is
        // reset before the check that a failure leaves it alone.
        ilpunk.value = "100";
        const std::string column = c.col == uxColumn ? "u(x)" : "u(y)";
        const std::string message = "Wiersz 3, kolumna " + column + ": „" + c.text +
                                    "” nie jest niepewnością; niepewność to liczba większa od "
                                    "zera albo puste pole";
        EXPECT_EQ(
            messageOf([&] { readMeasurementsIntoStore(table, store, ilpunk, pkon, '.', true); }),
            message);
        EXPECT_EQ(
            messageOf([&] {
                // The list form must also report row 3, the number in the list, not its position
                // there.
                ReadTableUncertainties(table, std::vector<int>{1, 3}, store.uxs, store.uys, '.');
            }),
            message);
        EXPECT_EQ(ilpunk.value, "100"); // the count is not written
        EXPECT_EQ(store.uys[0], 0.1);   // what came before is stored
        EXPECT_THROW(ReadTableUncertainties(table, 1, 99, store.uxs, store.uys, '.'),
                     platform::EConvertError);
        // Not read while the uncertainties are off.
        EXPECT_EQ(readMeasurementsIntoStore(table, store, ilpunk, pkon, '.', false), 2);
    }
}

TEST_F(Measurements, PasteReachesTheUncertaintyColumnsOnlyWhenTheyAreShown) {
    const std::string block = "1\t2\t0.1\t0.2\t9\n3\t4\t\t0.4\n";
    // Without a last column given, the paste ends at y, and the other fields of each line are
    // dropped.
    pasteIntoTable(table, xColumn, 1, block);
    EXPECT_EQ(table.cell(uxColumn, 1), "");
    EXPECT_EQ(table.cell(yColumn, 2), "4");
    // With the uncertainties shown, two rows of four cells are written. The empty field in the
    // second line counts among the 8, while the fifth field, 9, is dropped.
    EXPECT_EQ(pasteIntoTable(table, xColumn, 1, block, lastDataColumn(true)).cellsWritten, 8);
    EXPECT_EQ(copyFromTable(table, {xColumn, 1, uyColumn, 2}), "1\t2\t0.1\t0.2\n3\t4\t\t0.4\n");
    clearCells(table, {uxColumn, 1, uyColumn, 1});
    EXPECT_EQ(copyFromTable(table, {xColumn, 1, uyColumn, 1}), "1\t2\t\t\n");
}

TEST_F(Measurements, FillDownCopiesEachColumnsFirstCellDownTheRange) {
    row(2, "1", "2", "0.1", "0.5");
    row(3, "3", "4", "", "");
    row(5, "5", "6", "7", "8");
    // Row 2, the top of the range, is the source for rows 3 and 4 in each column separately. Row 4
    // gets uncertainties though it has no x or y, and row 5, below the range, keeps its 7 and 8.
    fillDown(table, {uxColumn, 2, uyColumn, 4});
    EXPECT_EQ(copyFromTable(table, {xColumn, 2, uyColumn, 5}),
              "1\t2\t0.1\t0.5\n3\t4\t0.1\t0.5\n\t\t0.1\t0.5\n5\t6\t7\t8\n");
    // The header and the row numbers never change.
    fillDown(table, {0, 0, 1, 3});
    EXPECT_EQ(table.cell(0, 1), "1");
    EXPECT_EQ(table.cell(xColumn, 1), "");
    EXPECT_EQ(table.cell(xColumn, 0), "    x");
}
