// SPDX-License-Identifier: GPL-3.0-or-later
// Points with their uncertainties through the files: typed, read as "Rysuj"
// reads them, saved, loaded back into a fresh table, cell for cell.
#include "commands/file_commands.h"
#include "files/point_file_format.h"
#include "files/spreadsheet_file.h"

#include "points/point_table.h"
#include "points/table_clipboard.h"
#include "points/uncertainties.h"

#include "support/answering_dialogs.h"
#include "support/fakes.h"
#include "support/message_of.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace commands;
using namespace files;
using testing_support::FakeTextBox;
using testing_support::messageOf;

namespace {

// Takes points with optional uncertainties through whole round trips and through the readers
// alone. Typed text is pasted into a sheet's table, read into its store, saved from there and
// loaded into a second, empty sheet, whose cells are compared with the text. Other tests write a
// file's bytes themselves, to check which column counts load, which lines are refused and that
// nothing changes then. The last ones feed a reader in small pieces, since its result must not
// depend on where the pieces are cut.
struct Sheet {
    points::PointTable table;
    points::PointStore store;
    FakeTextBox ilpunk{"100"}, pkon{"4"}, plik{""};
    Sheet() { points::numberTable(table); }
    LoadTargets targets(char separator) {
        return {store, table, ilpunk, pkon, plik, nullptr, separator};
    }
    // Rows 1.. as the user copies them, all four columns.
    std::string cells(int rows) const {
        return points::copyFromTable(table, {points::xColumn, 1, points::uyColumn, rows});
    }
};

struct UncertaintyFiles : ::testing::Test, testing_support::TempFolder {
    testing_support::AnsweringDialog dialog;
    testing_support::AnsweringQuestion question;

    // The file's bytes and the cells it loads back to.
    std::pair<std::string, std::string> saveAndReload(const std::string& typed, char separator) {
        Sheet typedSheet;
        // The last column allowed is the one that counts the uncertainties in, so all four typed
        // columns are pasted.
        points::pasteIntoTable(typedSheet.table, points::xColumn, 1, typed,
                               points::lastDataColumn(true));
        // Saving takes the points from the store, not from the table, so this has to run before
        // savePoints.
        points::readMeasurementsIntoStore(typedSheet.table, typedSheet.store, typedSheet.ilpunk,
                                          typedSheet.pkon, separator, true);
        // The answer has no extension; the save adds ".dat", the name read back below.
        dialog.answer = path("p");
        EXPECT_EQ(messageOf([&] {
                      savePoints({dialog, question, typedSheet.store, typedSheet.ilpunk});
                  }),
                  "");
        Sheet loaded;
        EXPECT_EQ(messageOf([&] { loadPointFile(path("p.dat"), loaded.targets(separator)); }), "");
        // A new sheet's count box says "100", so equality shows that the load wrote the real
        // count.
        EXPECT_EQ(loaded.ilpunk.value, typedSheet.ilpunk.value);
        return {read(path("p.dat")), loaded.cells(3)};
    }
};

// One field of the file: 23 characters, with 14 decimals and a four-digit exponent. Two blanks
// stand between fields, so a line of two fields is 23 + 2 + 23 characters and CR LF, 50 bytes.
const std::string one = " 1.00000000000000E+0000";
const std::string two = " 2.00000000000000E+0000";
const std::string zero = " 0.00000000000000E+0000";
const std::string tenth = " 1.00000000000000E-0001";
const std::string half = " 5.00000000000000E-0001";

} // namespace

// One filled uncertainty decides the fields of the whole file: any u(x) makes four, only u(y)
// makes three. A blank one is written as zero where its column exists, and a zero loads back as a
// blank cell.
TEST_F(UncertaintyFiles, SaveWritesAsManyFieldsAsTheUncertaintiesFilledAndLoadsBackTheSameCells) {
    const struct {
        const char* what;
        char separator;
        std::string typed;     // rows 1.., x y u(x) u(y)
        std::string firstLine; // of the saved file
    } cases[] = {
        {"no uncertainties: two fields", '.', "1\t2\t\t\n2\t1\t\t\n", one + "  " + two + "\r\n"},
        {"some u(y): three fields", '.', "1\t2\t\t0.1\n2\t1\t\t\n",
         one + "  " + two + "  " + tenth + "\r\n"},
        {"a u(x): four fields", ',', "1\t2\t\t0,1\n2\t1\t0,5\t\n",
         one + "  " + two + "  " + zero + "  " + tenth + "\r\n"},
        {"both everywhere, decimal commas", ',', "1\t2\t0,5\t0,1\n2\t1\t0,1\t0,5\n",
         one + "  " + two + "  " + half + "  " + tenth + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [bytes, cells] = saveAndReload(c.typed, c.separator);
        // The first line with its LF; the saved lines end in CR LF whatever the decimal separator.
        EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1), c.firstLine);
        // Every line has the same count of 23-character fields.
        EXPECT_EQ(bytes.size(), 2 * c.firstLine.size());
        // The third row, below the typed points, must come back blank.
        EXPECT_EQ(cells, c.typed + "\t\t\t\n");
    }
}

// A third number is u(y), not u(x), which stays blank. Cells show the sheet's own separator and
// form, whatever the file used: "0.5" becomes "0,5" and "1e-3" becomes "0.001". Lines may end in
// CR LF, LF or CR alone, and the CSV header gives no point.
TEST_F(UncertaintyFiles, PointFilesAndSpreadsheetsOfThreeAndFourColumnsLoad) {
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
        char separator;
        std::string cells; // rows 1 to 3
        int fields;
    } cases[] = {
        {"two numbers", "a.dat", "1 2\r\n3 4\r\n", '.', "1\t2\t\t\n3\t4\t\t\n\t\t\t\n", 2},
        {"three numbers: u(y)", "a.dat", "1 2 0.5\n3 4 0\n", ',', "1\t2\t\t0,5\n3\t4\t\t\n\t\t\t\n",
         3},
        {"four numbers", "a.dat", "1 2 0.25 0.5\r3 4 1e-3 2\r", '.',
         "1\t2\t0.25\t0.5\n3\t4\t0.001\t2\n\t\t\t\n", 4},
        {"CSV with a header and decimal commas", "a.csv", "x;y;ux;uy\n1;2;0,5;0,25\n3;4;;1\n", ',',
         "1\t2\t0,5\t0,25\n3\t4\t\t1\n\t\t\t\n", 4},
        {"CSV with commas, three cells", "a.CSV", "1,2,0.5\r\n3,4,\"0.25\"\r\n", '.',
         "1\t2\t\t0.5\n3\t4\t\t0.25\n\t\t\t\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(path(c.name), c.bytes);
        Sheet sheet;
        // Cells from an earlier load are replaced, the u cells too.
        points::pasteIntoTable(sheet.table, 1, 1, "9\t9\t9\t9\n9\t9\t9\t9\n", 4);
        ASSERT_EQ(messageOf([&] { loadPointFile(path(c.name), sheet.targets(c.separator)); }), "");
        EXPECT_EQ(sheet.cells(3), c.cells);
        EXPECT_EQ(sheet.ilpunk.value, "2");
        // The table cannot tell a column of zeros from a missing one, so the field count is asked
        // of the reader.
        EXPECT_EQ(readPoints(path(c.name))->fields, c.fields);
    }
}

// Blank lines count towards the number in the message: after "1 2" and an empty line, the bad line
// is 3. Empty CSV cells count as fields, so "1;2;;" has four and the "3;4" after it is refused.
TEST_F(UncertaintyFiles, ABadLineIsRefusedWithItsNumberAndChangesNothing) {
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"a.dat", "1 2\r\n\r\n3 4 5 6 7\r\n",
         "Wiersz 3 pliku ma 5 liczb; wiersz punktu ma 2 liczby (x, y), 3 (x, y, u(y)) albo 4 (x, "
         "y, u(x), u(y))"},
        {"a.dat", "1 2 0.1\n3 4\n",
         "Wiersz 2 pliku ma 2 liczby, a wcześniejsze wiersze po 3; każdy wiersz pliku ma tyle "
         "samo liczb"},
        {"a.dat", "1 2\r3 4\r5 6 1 1\r",
         "Wiersz 3 pliku ma 4 liczby, a wcześniejsze wiersze po 2; każdy wiersz pliku ma tyle "
         "samo liczb"},
        {"a.dat", "1 2 -0.1\n",
         "Wiersz 1 pliku: niepewność u(y) nie jest liczbą większą od zera ani zerem (brak "
         "niepewności)"},
        {"a.dat", "1 2 0.1 0.1\n\n3 4 x 0.1\n",
         "Wiersz 3 pliku: niepewność u(x) nie jest liczbą większą od zera ani zerem (brak "
         "niepewności)"},
        {"a.csv", "1;2;0,1\n3;4;-1\n",
         "Wiersz 2 pliku: niepewność u(y) nie jest liczbą większą od zera ani zerem (brak "
         "niepewności)"},
        {"a.csv", "1;2;;\n3;4\n",
         "Wiersz 2 pliku ma 2 liczby, a wcześniejsze wiersze po 4; każdy wiersz pliku ma tyle "
         "samo liczb"},
        {"a.csv", "1;2;3;4;5\n",
         "Wiersz 1 pliku ma 5 liczb; wiersz punktu ma 2 liczby (x, y), 3 (x, y, u(y)) albo 4 (x, "
         "y, u(x), u(y))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        write(path(c.name), c.bytes);
        Sheet sheet;
        // Taken before the load, so that a table filled up to the bad line would show as a
        // difference.
        const std::string before = sheet.cells(3);
        EXPECT_EQ(messageOf([&] { loadPointFile(path(c.name), sheet.targets('.')); }), c.message);
        EXPECT_EQ(sheet.cells(3), before);
        // Still the value a new sheet starts with.
        EXPECT_EQ(sheet.ilpunk.value, "100");
    }
}

TEST_F(UncertaintyFiles, WithoutUncertaintiesTheReadersIgnoreTheExtraColumns) {
    for (const std::string& bytes : {std::string("1 2 -5 x 7\r\n3 4\r\n"), std::string("1 2\n")}) {
        // Without ExtraColumns::Uncertainties only the first two numbers of a line are used, so a
        // negative or unreadable third one is no error, and lines of different length may follow
        // each other.
        PointFileReader reader;
        reader.feed(bytes);
        const FilePoints points = reader.finish();
        EXPECT_EQ(points.fields, 2);
        // One zero for each point, so the list is as long as xs even though nothing was read into
        // it.
        EXPECT_EQ(points.uys, std::vector<double>(points.xs.size(), 0.0));
    }
    SpreadsheetReader sheet;
    sheet.feed("1;2;-1;x;y\n");
    EXPECT_EQ(sheet.finish().xs, std::vector<double>{1});
}

TEST_F(UncertaintyFiles, LinesAreCountedAsTheyEndWhateverThePieces) {
    // CR LF is one line end; a blank between a CR and an LF makes two.
    const std::string bytes = std::string("1 2 3\r\n\r\0\0\n\r \n4 5\r\n", 19);
    for (const std::size_t piece : {bytes.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
        PointFileReader reader({}, ExtraColumns::Uncertainties);
        EXPECT_EQ(messageOf([&] {
                      // The last piece may be shorter: substr stops at the end of the bytes.
                      for (std::size_t at = 0; at < bytes.size(); at += piece)
                          reader.feed(std::string_view(bytes).substr(at, piece));
                      reader.finish();
                  }),
                  mixedFieldsMessage(6, 2, 3))
            << piece;
    }
}

TEST_F(UncertaintyFiles, ATokenSplitAcrossPiecesCountsOnce) {
    const std::string bytes = "1 2 0.125 0.5\r\n3 4 0.25 1\r\n";
    // Pieces of five cut "0.125" into "0" and ".125"; taken as two numbers, they would make five
    // fields of the line's four.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        PointFileReader reader({}, ExtraColumns::Uncertainties);
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            reader.feed(std::string_view(bytes).substr(at, piece));
        const FilePoints points = reader.finish();
        // These values are exact in binary, so plain equality is enough.
        EXPECT_EQ(points.uxs, (std::vector{0.125, 0.25})) << piece;
        EXPECT_EQ(points.uys, (std::vector{0.5, 1.0})) << piece;
    }
}
