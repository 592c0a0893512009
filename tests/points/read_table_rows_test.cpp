// SPDX-License-Identifier: GPL-3.0-or-later
#include "points/point_table.h"
#include "points/read_table_rows.h"
#include "support/message_of.h"

#include "platform/exceptions.h"
#include "platform/string_grid.h"

#include "support/fakes.h"

#include <gtest/gtest.h>

using namespace points;
using testing_support::FakeTextBox;

using testing_support::explainedMessageOf;
using testing_support::messageOf;

namespace {

// Checks how points are read from a table's text cells into arrays of doubles. The fixture numbers
// the table first, row() then types x into column 1 and y into column 2, and the tests read the
// cells with ReadTableRows into xs and ys, or with readTableIntoStore into a store and two count
// boxes. Arrays are often filled with -1 beforehand, a value that no typed cell holds, so that a
// slot still at -1 was not written. Failures are compared by their exact message text.
struct TableFixture : ::testing::Test {
    TableFixture() { numberTable(table); }
    void row(int r, const std::string& x, const std::string& y) {
        table.setCell(1, r, x);
        table.setCell(2, r, y);
    }
    points::PointTable table;
    std::array<double, 120> xs{};
    std::array<double, 120> ys{};
};

} // namespace

using ReadTableRowsTest = TableFixture;

TEST_F(ReadTableRowsTest, NumbersTheTableAndTouchesNothingElse) {
    row(3, "1", "2");
    // The constructor has numbered the table already; this second call runs with a point typed in
    // row 3, which must survive it.
    numberTable(table);
    EXPECT_EQ(table.cell(0, 0), "Lp");
    EXPECT_EQ(table.cell(1, 0), "    x");
    EXPECT_EQ(table.cell(2, 0), "    y ");
    EXPECT_EQ(table.cell(0, 1), "1");
    EXPECT_EQ(table.cell(0, 99), "99");
    EXPECT_EQ(table.colWidth(0), 15);
    EXPECT_EQ(table.colWidth(1), 42);
    EXPECT_EQ(table.colWidth(2), 43);
    EXPECT_EQ(table.cell(1, 3), "1");
    EXPECT_EQ(table.cell(1, 1), "");
}

TEST_F(ReadTableRowsTest, SkipsGapsAndHalfFilledRowsAndCountsInTableOrder) {
    row(1, "1", "10");
    row(2, "2", "20");
    row(4, "4", ""); // no y
    row(5, "5", "50");
    row(6, "", "60"); // no x
    xs.fill(-1);
    ys.fill(-1);
    // Rows 1, 2 and 5 are complete, so their values land in slots 0, 1 and 2 without holes, and
    // slot 3 keeps its -1. The slot is the running count of points, not the row number.
    EXPECT_EQ(ReadTableRows(table, 1, 99, xs, ys, '.'), 3);
    EXPECT_EQ((std::array{xs[0], xs[1], xs[2], xs[3]}), (std::array{1.0, 2.0, 5.0, -1.0}));
    EXPECT_EQ((std::array{ys[0], ys[1], ys[2], ys[3]}), (std::array{10.0, 20.0, 50.0, -1.0}));
    EXPECT_EQ(ReadTableRows(table, 1, 3, xs, ys, '.'), 2);
    // A first row after the last one is an empty range that gives 0, not an error.
    EXPECT_EQ(ReadTableRows(table, 5, 3, xs, ys, '.'), 0);
}

TEST_F(ReadTableRowsTest, ABadCellStopsTheReadingWithWhatCameBeforeStored) {
    row(1, "1", "10");
    row(2, "2", "20");
    row(3, "3", "x");
    xs.fill(-1);
    ys.fill(-1);
    EXPECT_EQ(messageOf([&] { ReadTableRows(table, 1, 99, xs, ys, '.'); }),
              "'x' is not a valid floating point value");
    // The x of the failing row was stored before its y was converted.
    EXPECT_EQ(xs[2], 3);
    EXPECT_EQ(ys[2], -1);

    // Two blanks are not an empty cell: the row is not skipped as a gap, its x is converted and
    // fails. As x comes first, slot 2 stays at -1 this time.
    row(3, "  ", "3");
    xs.fill(-1);
    EXPECT_EQ(messageOf([&] { ReadTableRows(table, 1, 99, xs, ys, '.'); }),
              "'  ' is not a valid floating point value");
    EXPECT_EQ(xs[2], -1);
}

TEST_F(ReadTableRowsTest, AnOverflowingCellKeepsTheSlotsOldValue) {
    // 1e400 is well formed but larger than the largest double, about 1.8e308, so it gives the
    // overflow message instead of the one for a malformed number.
    row(1, "1e400", "1");
    xs.fill(-1);
    EXPECT_EQ(messageOf([&] { ReadTableRows(table, 1, 99, xs, ys, '.'); }),
              "Floating point overflow");
    EXPECT_EQ(xs[0], -1);
}

TEST_F(ReadTableRowsTest, RowZeroIsTheHeaderAndANegativeRowIsRefused) {
    // Row 0 is within the grid, so it is read like other rows and fails only because its heading
    // is no number; row -1 fails on the index itself.
    EXPECT_EQ(messageOf([&] { ReadTableRows(table, 0, 4, xs, ys, '.'); }),
              "'    x' is not a valid floating point value");
    EXPECT_EQ(messageOf([&] { ReadTableRows(table, -1, 4, xs, ys, '.'); }),
              "List index out of bounds (-1)");
}

TEST_F(ReadTableRowsTest, AFailureSaysWhichRowAndColumnAndWhatIsWrong) {
    row(1, "1", "0,1");
    row(2, "0,15O", "2");
    row(3, "1e400", "3");
    // Each case reads from its own first row up to row 3, so the first bad cell met is the one
    // named. From row 2 with a comma that is "0,15O", which ends in a letter O; from row 1 with a
    // dot, x "1" passes and y "0,1" fails, though a comma would make it 0.1.
    struct Case {
        int first;
        char separator;
        std::string said;
    } cases[] = {
        {2, ',',
         "'0,15O' is not a valid floating point value\nWiersz 2, kolumna x: „0,15O” nie jest "
         "liczbą; separator dziesiętny to przecinek."},
        {1, '.',
         "'0,1' is not a valid floating point value\nWiersz 1, kolumna y: „0,1” nie jest "
         "liczbą; separator dziesiętny to kropka."},
        {3, ',',
         "Floating point overflow\nWiersz 3, kolumna x: „1e400” wykracza poza zakres liczb "
         "podwójnej precyzji."},
        {0, ',',
         "'    x' is not a valid floating point value\nWiersz 0 to nagłówek tabeli, nie punkt; "
         "wiersze z punktami mają numery od 1 do 99."},
        {-4, ',',
         "List index out of bounds (-4)\nTabela nie ma wiersza -4; wiersze z punktami mają "
         "numery od 1 do 99."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            explainedMessageOf([&] { ReadTableRows(table, c.first, 3, xs, ys, c.separator); }),
            c.said);
}

TEST_F(ReadTableRowsTest, TheDrawsReadingWritesTheCountIntoIlpunkThenPkon) {
    FakeTextBox ilpunk("100"), pkon("4");
    PointStore store;
    // A marker just past the three points read below, showing that a shorter reading leaves older
    // values behind the count.
    store.xs[3] = 42;
    row(1, "1", "1");
    row(2, "2", "2");
    row(5, "5", "5");
    EXPECT_EQ(readTableIntoStore(table, store, ilpunk, pkon, '.'), 3);
    EXPECT_EQ(ilpunk.value, "3");
    EXPECT_EQ(pkon.value, "3");
    EXPECT_EQ(store.xs[2], 5);
    EXPECT_EQ(store.xs[3], 42); // the store is never cleared

    // An empty table reads nothing and keeps the store.
    points::PointTable empty;
    EXPECT_EQ(readTableIntoStore(empty, store, ilpunk, pkon, '.'), 0);
    EXPECT_EQ(ilpunk.value, "0");
    EXPECT_EQ(store.xs[0], 1);

    // A bad cell leaves both boxes as they were.
    row(2, "2", "oops");
    // Row 1 is still good, but the y of row 2 throws before a count is written, so both boxes keep
    // the "0" of the empty table.
    EXPECT_THROW(readTableIntoStore(table, store, ilpunk, pkon, '.'), platform::EConvertError);
    EXPECT_EQ(ilpunk.value, "0");
    EXPECT_EQ(pkon.value, "0");
}
