// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Results that belong to other data: the fitted rows' cells have changed
// since the fit, so the results stay readable but are not handed on.
namespace commands {

// The table rows a fit read, first to last.
struct FittedRows {
    int first = 0, last = 0;
};

// Whether a change of the cell (col, row) changes the data of those rows:
// an x or y cell from the first row to the last.
bool changesFittedRows(const FittedRows& rows, int col, int row);

// What "Kopiuj wyniki", "Drukuj…" and "Reszty…" say instead of handing on
// such results.
std::string staleResultsMessage();

// The fitted line's text in a figure's legend (after "dopasowanie: ") while
// the results are such.
std::string staleLegendText();

// What a screen reader hears of the results, and a tooltip shows, while
// they are such.
std::string staleResultsDescription();

} // namespace commands
