// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/stale_results.h"

#include <gtest/gtest.h>

namespace {

using commands::changesFittedRows;
using commands::FittedRows;

// Checks which table edits make a fit's results out of date, and the Polish texts that tell the
// user so. Both ends of the fitted rows belong to them: with 3 to 9, rows 3 and 9 count, 2 and 10
// do not.
TEST(StaleResults, OnlyTheXAndYCellsOfTheFittedRowsChangeTheirData) {
    const FittedRows rows{3, 9};
    struct Case {
        int col, row;
        bool changes;
    } cases[] = {
        {1, 3, true},  {2, 9, true},   {2, 5, true}, // x and y within the rows
        {1, 2, false}, {2, 10, false},               // the rows around them
        {0, 5, false}, {3, 5, false},  {1, 0, false} // row numbers, beyond, header
    };
    for (const Case& c : cases)
        EXPECT_EQ(changesFittedRows(rows, c.col, c.row), c.changes) << c.col << "," << c.row;
}

// Each text must name the same command, quotation marks included, so renaming it means changing
// all three.
TEST(StaleResults, TheWordsAskForANewFit) {
    for (const std::string& text : {commands::staleResultsMessage(), commands::staleLegendText(),
                                    commands::staleResultsDescription()})
        EXPECT_NE(text.find("„Wylicz parametry”"), std::string::npos) << text;
    EXPECT_NE(commands::staleResultsMessage().find("należą do innych danych"), std::string::npos);
}

} // namespace
