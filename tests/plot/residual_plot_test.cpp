// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/axis_ticks.h"
#include "plot/residual_plot.h"

#include "support/fakes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plot;

// A residual above zero stands above the zero line, one below it below;
// every ring, the numbers of both axes and the zero line stay in the area.
TEST(ResidualPlot, DrawsEachResidualOnItsSideOfTheZeroLine) {
    const std::vector<ResidualPoint> points = {{1, 0.5}, {2, -0.25}, {3, 0}, {4, 0.05}};
    const PlotFrame f = residualFrame(points, 400, 150, ',');
    testing_support::RecordingCanvas canvas;
    drawResidualPlot(canvas, points, f);
    const auto rings = canvas.ellipses();
    ASSERT_EQ(rings.size(), 4u);
    const int zero = pixelY(f, 0.0);
    const auto centreY = [](const testing_support::DrawCall& r) { return (r.b + r.d) / 2; };
    EXPECT_LT(centreY(rings[0]), zero); // 0.5: above
    EXPECT_GT(centreY(rings[1]), zero); // -0.25: below
    EXPECT_EQ(centreY(rings[2]), zero); // 0: on it
    EXPECT_LT(centreY(rings[3]), zero); // a small one above too
    EXPECT_LT(rings[0].a, rings[1].a);  // x grows to the right
    for (const auto& r : rings) {
        EXPECT_GE(r.a, f.left);
        EXPECT_LE(r.c, f.right);
        EXPECT_GE(r.b, f.top);
        EXPECT_LE(r.d, f.bottom);
    }
    // Both axes get numbers, and they fit left of and below the frame.
    const AxisTicks ticks = axisTicks(f, ',');
    EXPECT_GE(ticks.x.size(), 2u);
    EXPECT_GE(ticks.y.size(), 2u);
    EXPECT_EQ(yLabelOverhang(f, ','), 0);
    EXPECT_LE(f.bottom + 4 + 1 + 12, 150);

    // All residuals 0 (points on their line): a frame of ±1, still drawable.
    const std::vector<ResidualPoint> exact = {{1, 0}, {2, 0}, {3, 0}};
    const PlotFrame g = residualFrame(exact, 400, 150, ',');
    EXPECT_GT(g.yScale, 0);
    EXPECT_EQ(pixelY(g, 0.0), (g.top + g.bottom) / 2);
}
