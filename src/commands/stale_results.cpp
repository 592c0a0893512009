// SPDX-License-Identifier: GPL-3.0-or-later
#include "stale_results.h"

#include "points/point_table.h"

namespace commands {

bool changesFittedRows(const FittedRows& rows, int col, int row) {
    // Both ends count: with rows 2 to 5, an x edit in row 5 gives true, in row 6 false. A default
    // FittedRows (0 to 0) still matches row 0, so it cannot stand for "no fit".
    return (col == points::xColumn || col == points::yColumn) && row >= rows.first &&
           row <= rows.last;
}

std::string staleResultsMessage() {
    return "Wyniki należą do innych danych: tabela albo wykres zmieniły się po ostatnim "
           "dopasowaniu.\nNaciśnij „Wylicz parametry”, aby dopasować prostą do punktów z tabeli.";
}

std::string staleLegendText() {
    // Starts in lower case and has no full stop, because it continues the legend's "dopasowanie:
    // ".
    return "należy do innych danych, naciśnij „Wylicz parametry”";
}

std::string staleResultsDescription() {
    return "Wyniki nieaktualne: należą do innych danych. Naciśnij „Wylicz parametry”.";
}

} // namespace commands
