// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>

namespace plot {

// The table rows that points came from, first to last.
struct TableRows {
    int first, last;
};

// What the plot shows, in words, for a screen reader: the number of points
// told and the ranges of their x and y ("4 punkty: x od 1 do 4, y od 2 do
// 8,2"); `rows`, when given, the table rows they were read from (" z wierszy
// od 3 do 8", for a fit's range); `line`, when not empty, the fitted line's
// equation, told after them.
std::string plotDescription(std::span<const double> xs, std::span<const double> ys, char separator,
                            std::optional<TableRows> rows = std::nullopt,
                            const std::string& line = {});

} // namespace plot
