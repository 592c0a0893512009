// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/spreadsheet_file.h"

#include "support/message_of.h"

#include <gtest/gtest.h>

using namespace files;

namespace {

// Holds the spreadsheet reader to exact results: a table pairs the bytes of an export with either
// the points or the message they must give. The test runs each row through a reader of its own,
// feeding all the bytes at once and then finishing. An omitted message stays the empty string and
// stands for success. After the table come the limit on points, the longer explained messages and
// the recognition of a file by its name.
struct Case {
    const char* what;
    const char* bytes;
    std::vector<double> xs, ys;
    const char* message = "";
};

} // namespace

// Files as spreadsheets export them, with their points or their message.
TEST(SpreadsheetFile, ReadsWhatSpreadsheetsWrite) {
    // The separator decides how decimals are read: under semicolons "2;-3,5e1" gives 2 and -35,
    // while "1,5,2" is three cells, so x is 1, y is 5 and the 2 is ignored. One byte-order mark
    // stands in a literal of its own because a hex escape takes in every hex digit after it, and
    // the "1" of "1;2" would become part of \xBF.
    const Case cases[] = {
        {"a Polish spreadsheet: semicolons, decimal commas, a header",
         "x;y\r\n1,5;2,25\r\n2;-3,5e1\r\n",
         {1.5, 2},
         {2.25, -35}},
        {"dots under semicolons", "1.5;2\n3;4.75\n", {1.5, 3}, {2, 4.75}},
        {"tabs, a header of words", "czas [s]\tdroga [m]\n0,1\t2\n0,2\t4\n", {0.1, 0.2}, {2, 4}},
        {"commas: only dots", "t,s\n1.5,2\n2.5,3\n", {1.5, 2.5}, {2, 3}},
        {"quoted cells and more columns",
         "\"x\";\"y\";\"uwagi\"\n\"1,5\";\"2\";\"a;b\"\n",
         {1.5},
         {2}},
        {"blank lines and a last line without its end", "\n1;2\n\n  \n3;4", {1, 3}, {2, 4}},
        {"a byte-order mark before the header", "\xEF\xBB\xBFx;y\n1;2\n", {1}, {2}},
        {"a byte-order mark before the first point",
         "\xEF\xBB\xBF"
         "1;2\n3;4\n",
         {1, 3},
         {2, 4}},
        {"no points at all", "x;y\n", {}, {}},
        {"a bad cell names its line",
         "x;y\n1;2\n3;abc\n",
         {},
         {},
         "Wiersz 3 arkusza: „abc” nie jest liczbą"},
        {"a decimal comma where commas separate",
         "x,y\n\"1,5\",2\n",
         {},
         {},
         "Wiersz 2 arkusza: „1,5” nie jest liczbą"},
        {"commas: three cells, the first two taken", "1,5,2\n", {1}, {5}},
        {"a line of one cell", "1;2\n3\n", {}, {}, "Wiersz 2 arkusza: mniej niż dwie komórki"},
        {"thousands separators are no numbers",
         "x;y\n1 000;2\n",
         {},
         {},
         "Wiersz 2 arkusza: „1 000” nie jest liczbą"},
        {"a value beyond the doubles", "1;2\n1e999;1\n", {}, {}, "Floating point overflow"},
    };
    for (const Case& c : cases) {
        SpreadsheetReader reader;
        FilePoints points;
        // A failure may come from either call, so both run inside the guarded function. The points
        // live outside it to be compared afterwards; if something throws, the assignment never
        // happens and they stay empty.
        const std::string message = testing_support::messageOf([&] {
            reader.feed(c.bytes);
            points = reader.finish();
        });
        EXPECT_EQ(message, c.message) << c.what;
        // A row that expects a message has its points left unchecked, so its empty lists say
        // nothing about what the reader had gathered before it failed.
        if (std::string(c.message).empty()) {
            EXPECT_EQ(points.xs, c.xs) << c.what;
            EXPECT_EQ(points.ys, c.ys) << c.what;
        }
    }
    // All or nothing within the store's 120 points.
    std::string many;
    // Counting from 0 to 120 gives 121 lines, "0;1" to "120;1", one point more than the limit.
    for (int i = 0; i < 121; ++i)
        many += std::to_string(i) + ";1\n";
    SpreadsheetReader reader;
    EXPECT_EQ(testing_support::messageOf([&] {
                  reader.feed(many);
                  reader.finish();
              }),
              "Plik ma więcej niż 120 punktów, więcej niż program może wczytać");
    // The same failure again, now with its explanation, which follows the short message after a
    // line break. It takes a new reader because the one above has already been fed these lines.
    EXPECT_EQ(testing_support::explainedMessageOf([&] {
                  SpreadsheetReader more;
                  more.feed(many);
                  more.finish();
              }),
              "Plik ma więcej niż 120 punktów, więcej niż program może wczytać\nOkno mieści "
              "najwyżej 120 punktów; wszystkie punkty pliku dopasuje wiersz poleceń: regresja "
              "--fit.");
    // Each failure says what the cells must be.
    for (const auto& [bytes, said] : std::vector<std::pair<std::string, std::string>>{
             {"x,y\n\"1,5\",2\n",
              "Wiersz 2 arkusza: „1,5” nie jest liczbą\nW arkuszu, którego komórki rozdziela "
              "przecinek, separator dziesiętny to kropka."},
             {"x;y\n1;2 m\n",
              "Wiersz 2 arkusza: „2 m” nie jest liczbą\nLiczba w arkuszu to cyfry z przecinkiem "
              "albo kropką dziesiętną, bez odstępów i innych znaków."},
             {"1;2\n3\n", "Wiersz 2 arkusza: mniej niż dwie komórki\nWiersz arkusza z punktem ma "
                          "dwie komórki: najpierw x, potem y."},
             {"1;2\n1e999;1\n", "Floating point overflow\nWiersz 2 arkusza: „1e999” wykracza "
                                "poza zakres liczb podwójnej precyzji."}}) {
        SpreadsheetReader one;
        EXPECT_EQ(testing_support::explainedMessageOf([&] {
                      one.feed(bytes);
                      one.finish();
                  }),
                  said);
    }
    // The letter case of the extension does not matter, but it must end the name: a ".csv"
    // followed by ".dat" does not count.
    EXPECT_TRUE(isSpreadsheetName("pomiary.CSV"));
    EXPECT_FALSE(isSpreadsheetName("pomiary.csv.dat"));
}
