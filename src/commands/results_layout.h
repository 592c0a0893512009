// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "regression/fit_report.h"

#include <functional>
#include <string>
#include <vector>

namespace commands {

struct PlacedCell {
    std::string text;
    int line;
    double x; // from the block's left edge
};

struct ResultsLayout {
    std::vector<PlacedCell> cells;
    double width = 0; // of the widest line
    int lines = 0;
};

// The results block set in columns, for paper: each run of rows between
// one-cell headings has columns of its own, each as wide as its widest cell
// and `gap` apart; text cells start at their column's left edge, numbers are
// aligned on their decimal separator (without one, on the end of their
// integer part). `width` measures a text in the units of the result.
ResultsLayout layOutResults(const std::vector<regression::ResultsRow>& rows, char separator,
                            const std::function<double(const std::string&)>& width, double gap);

} // namespace commands
