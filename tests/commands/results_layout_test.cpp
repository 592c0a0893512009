// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/results_layout.h"

#include <gtest/gtest.h>

#include <map>

using namespace commands;
using namespace regression;

namespace {

// One unit a character (UTF-8 sequences count once), as a fixed-pitch font.
double characters(const std::string& text) {
    double n = 0;
    for (const unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

TEST(ResultsLayout, SetsColumnsPerSectionWithNumbersOnTheirSeparator) {
    FitRecord r;
    r.firstRow = 1;
    r.lastRow = 4;
    r.xs = {1e13 + 1, 1e13 + 2, 1e13 + 3, 1e13 + 4};
    r.ys = {1, 2.1, 2.9, 4.2};
    r.fit = fitLine(r.xs, r.ys);
    for (const char separator : {',', '.'}) {
        const std::vector<ResultsRow> rows = resultsRows(r, separator);
        const ResultsLayout layout = layOutResults(rows, separator, characters, 2);
        EXPECT_EQ(layout.lines, static_cast<int>(rows.size()));
        // Every cell once, in its own row's line.
        std::size_t cells = 0;
        for (const ResultsRow& row : rows)
            cells += std::max<std::size_t>(row.size(), 1);
        ASSERT_EQ(layout.cells.size(), cells);

        std::map<int, std::vector<const PlacedCell*>> byLine;
        for (const PlacedCell& c : layout.cells)
            byLine[c.line].push_back(&c);
        // Within a line, cells stand apart, left to right, inside the width.
        for (const auto& [line, placed] : byLine)
            for (std::size_t i = 0; i < placed.size(); ++i) {
                EXPECT_GE(placed[i]->x, 0);
                EXPECT_LE(placed[i]->x + characters(placed[i]->text), layout.width);
                if (i > 0) {
                    EXPECT_GE(placed[i]->x, placed[i - 1]->x + characters(placed[i - 1]->text) + 2)
                        << placed[i - 1]->text << " | " << placed[i]->text;
                }
            }
        // The units digits of a column's numbers stand one above the other:
        // the interval rows (the four below "poziom") and the A and B rows.
        const auto separatorAt = [&](int line, std::size_t cell) {
            const PlacedCell& c = *byLine[line][cell];
            const std::size_t at = c.text.find_first_of(std::string{separator, 'E', ' '});
            return c.x + characters(c.text.substr(0, at));
        };
        int last = 0;
        while (rows.at(last).front().text != "poziom")
            ++last;
        last += 4;
        for (std::size_t column = 0; column < 6; ++column)
            for (int line = last - 3; line < last; ++line)
                EXPECT_EQ(separatorAt(line, column), separatorAt(last, column))
                    << separator << " line " << line << " column " << column;
        for (std::size_t column = 1; column < 5; ++column)
            EXPECT_EQ(separatorAt(3, column), separatorAt(4, column)) << column;
        // The long interval rows set their own columns, not those of A and B.
        EXPECT_LT(byLine[last][1]->x, byLine[3][1]->x);
    }
}
