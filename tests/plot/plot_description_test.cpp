// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/plot_description.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

// Compares whole Polish sentences, which fixes the order of count, table rows, ranges and fitted
// line, the noun's form after the count and the decimal separator.
TEST(PlotDescription, TellsThePointsTheirRowsTheirRangesAndTheLine) {
    const std::vector<double> xs = {1, 4, -2.5}, ys = {2, 8.25, 0.1};
    EXPECT_EQ(plot::plotDescription(xs, ys, ','), "3 punkty: x od -2,5 do 4, y od 0,1 do 8,25");
    EXPECT_EQ(plot::plotDescription(std::span(xs).first(1), std::span(ys).first(1), '.',
                                    plot::TableRows{3, 8}, "y = A·x + B, A = 2, B = 0"),
              "1 punkt z wierszy od 3 do 8: x od 1 do 1, y od 2 do 2; dopasowana prosta "
              "y = A·x + B, A = 2, B = 0");
    // Without points there is no range to give, so the count stands alone.
    EXPECT_EQ(plot::plotDescription({}, {}, ','), "0 punktów");
}
