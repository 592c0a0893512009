// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/axis_ticks.h"
#include "plot/residual_plot.h"

#include "support/fakes.h"

#include <gtest/gtest.h>

#include <climits>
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

namespace {

using testing_support::DrawCall;
using testing_support::ellipse;
using testing_support::lineTo;
using testing_support::moveTo;

// The calls after the area's clearing, the axes and the zero line.
std::vector<DrawCall> marks(const testing_support::RecordingCanvas& canvas) {
    return {canvas.calls.begin() + 6, canvas.calls.end()};
}

// The scatter plot's worked example as a frame: x pixel 37 + Round((x -
// 0.8) * 97.2), y pixel 200 - Round((y - 0.8) * 180 / 2.42).
PlotFrame workedExample() {
    PlotFrame f;
    f.left = 37;
    f.right = 280;
    f.top = 20;
    f.bottom = 200;
    f.xMin = 0.8;
    f.yMin = 0.8;
    f.xScale = 97.2;
    f.yScale = 180 / 2.42;
    return f;
}

} // namespace

// A residual's bars look as the scatter plot's: at (2, 2) with u(x) = u(y)
// = 0.5 in the scatter plot's worked example, the same pixels (y 1.5 at 148,
// 2.5 at 74; x 1.5 at 105, 2.5 at 202; each line one past its last pixel),
// under the ring, in black; a point without u gets its ring alone.
TEST(ResidualPlot, DrawsEachResidualsErrorBarsAsTheScatterPlotDoes) {
    using platform::clBlack;
    const std::vector<ResidualPoint> points = {{2, 2, 0.5, 0.5}, {3, 3}};
    testing_support::RecordingCanvas canvas;
    drawResidualPlot(canvas, points, workedExample());
    const std::vector<DrawCall> expected = {
        moveTo(154, 148, clBlack),   lineTo(154, 73, clBlack),  moveTo(152, 148, clBlack),
        lineTo(157, 148, clBlack),   moveTo(152, 74, clBlack),  lineTo(157, 74, clBlack),
        moveTo(105, 111, clBlack),   lineTo(203, 111, clBlack), moveTo(105, 109, clBlack),
        lineTo(105, 114, clBlack),   moveTo(202, 109, clBlack), lineTo(202, 114, clBlack),
        ellipse(152, 109, 156, 113), ellipse(249, 34, 253, 38),
    };
    EXPECT_EQ(marks(canvas), expected);

    // Only u(y): the upright bar and its caps alone.
    canvas.calls.clear();
    drawResidualPlot(canvas, std::vector<ResidualPoint>{{2, 2, 0, 0.5}}, workedExample());
    std::vector<DrawCall> upright(expected.begin(), expected.begin() + 6);
    upright.push_back(ellipse(152, 109, 156, 113));
    EXPECT_EQ(marks(canvas), upright);

    // A bar beyond the 32-bit pixels (u(y) = 10⁸, some 7·10⁹ pixels) ends
    // at their limits, as the scatter plot's do: its ends and caps there,
    // nothing wrapped round.
    canvas.calls.clear();
    drawResidualPlot(canvas, std::vector<ResidualPoint>{{2, 2, 0, 1e8}}, workedExample());
    const std::vector<DrawCall> far = {
        moveTo(154, INT32_MAX, clBlack), lineTo(154, INT32_MIN, clBlack),
        moveTo(152, INT32_MAX, clBlack), lineTo(157, INT32_MAX, clBlack),
        moveTo(152, INT32_MIN, clBlack), lineTo(157, INT32_MIN, clBlack),
        ellipse(152, 109, 156, 113)};
    EXPECT_EQ(marks(canvas), far);
}

// The frame holds every bar whole: the largest |residual ± u(y)| and the
// ends x ± u(x) are inside it, where the residuals alone would leave the
// bars' ends outside.
TEST(ResidualPlot, TheFrameHoldsEveryBarWhole) {
    const std::vector<ResidualPoint> points = {
        {1, 0.1, 0, 0.6}, {2, -0.2, 0.5, 0.1}, {3, 0.05, 1.5, 0.05}};
    std::vector<ResidualPoint> bare;
    for (ResidualPoint p : points)
        bare.push_back({p.x, p.residual});
    const PlotFrame with = residualFrame(points, 400, 150, '.');
    const PlotFrame without = residualFrame(bare, 400, 150, '.');
    const struct { double x, y; } ends[] = {{1, 0.7}, {1, -0.5}, {1.5, -0.2}, {4.5, 0.05}};
    for (const auto& e : ends) {
        EXPECT_GE(pixelX(with, e.x), with.left) << e.x << ", " << e.y;
        EXPECT_LE(pixelX(with, e.x), with.right) << e.x << ", " << e.y;
        EXPECT_GE(pixelY(with, e.y), with.top) << e.x << ", " << e.y;
        EXPECT_LE(pixelY(with, e.y), with.bottom) << e.x << ", " << e.y;
    }
    EXPECT_LT(pixelY(without, 0.7), without.top);
    EXPECT_GT(pixelX(without, 4.5), without.right);
}
