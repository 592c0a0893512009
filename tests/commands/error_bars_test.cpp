// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/image_canvas.h"
#include "points/point_table.h"
#include "support/plot_fixture.h"

using namespace testing_support;
using platform::clBlack;

namespace {

struct ErrorBars : PlotFixture {
    void setUncertainties(int row, const std::string& ux, const std::string& uy) {
        table.setCell(points::uxColumn, row, ux);
        table.setCell(points::uyColumn, row, uy);
    }
    std::string drawWithBars(platform::Canvas& on) {
        return messageOf([&] {
            bars = commands::drawScatterPlot(
                {on, table, store, frame, ilpunk, pkon, separator, nullptr, uncertainties});
        });
    }
    std::string drawWithBars() {
        canvas.calls.clear();
        return drawWithBars(canvas);
    }
    // The calls after the axes and the label.
    std::vector<DrawCall> marks() const { return {canvas.calls.begin() + 7, canvas.calls.end()}; }
    bool uncertainties = true;
    commands::DrawnBars bars;
};

// The design's worked example, (1, 1), (2, 2), (3, 3): x pixel 37 +
// Round((x - 0.8) * 97.2), y pixel 200 - Round((y - 0.8) * 180 / 2.42).
const std::vector<std::pair<std::string, std::string>> diagonal = {
    {"1", "1"}, {"2", "2"}, {"3", "3"}};

} // namespace

TEST_F(ErrorBars, APointWithBothBarsGetsThemUnderItsRingAtHandWorkedPixels) {
    setPoints(diagonal);
    setUncertainties(2, "0.5", "0.5");
    ASSERT_EQ(drawWithBars(), "");
    // Inside the points' range: the frame is the example's.
    EXPECT_EQ(frame.xMin, 0.8);
    EXPECT_EQ(frame.xScale, 97.2);
    // (2, 2) is at (154, 111); y 1.5 at 200 - Round(52.07) = 148, y 2.5 at
    // 200 - Round(126.45) = 74; x 1.5 at 37 + Round(68.04) = 105, x 2.5 at
    // 37 + Round(165.24) = 202. Each line ends one past its last pixel.
    const std::vector<DrawCall> expected = {
        moveTo(154, 148, clBlack),   lineTo(154, 73, clBlack),  // ±u(y)
        moveTo(152, 148, clBlack),   lineTo(157, 148, clBlack), // its caps
        moveTo(152, 74, clBlack),    lineTo(157, 74, clBlack),  moveTo(105, 111, clBlack),
        lineTo(203, 111, clBlack),                              // ±u(x)
        moveTo(105, 109, clBlack),   lineTo(105, 114, clBlack), // its caps
        moveTo(202, 109, clBlack),   lineTo(202, 114, clBlack), ellipse(54, 183, 58, 187),
        ellipse(152, 109, 156, 113), ellipse(249, 34, 253, 38),
    };
    EXPECT_EQ(marks(), expected);
    EXPECT_TRUE(bars.ux && bars.uy);
    EXPECT_EQ(commands::measurementsLegend(bars), "pomiary ± u(x), u(y)");

    // The pixels themselves: the bar's ends and caps drawn, nothing beyond.
    platform::ImageCanvas image(364, 241, "MS Sans Serif");
    ASSERT_EQ(drawWithBars(image), "");
    const std::uint32_t black = 0x000000;
    const std::uint32_t face = image.pixel(0, 0);
    const struct {
        int x, y;
        bool drawn;
    } pixels[] = {{154, 74, true},   {154, 73, false},  {154, 148, true},  {154, 149, false},
                  {152, 148, true},  {156, 148, true},  {151, 148, false}, {157, 148, false},
                  {105, 111, true},  {104, 111, false}, {202, 111, true},  {203, 111, false},
                  {202, 109, true},  {202, 113, true},  {202, 108, false}, {202, 114, false},
                  {154, 111, false}, // inside the ring: the brush covers the bars
                  {154, 120, true}};
    for (const auto& p : pixels)
        EXPECT_EQ(image.pixel(p.x, p.y), p.drawn ? black : face) << p.x << ", " << p.y;
}

TEST_F(ErrorBars, ABarReachingPastThePointsWidensTheFrameSoItIsSeenWhole) {
    setPoints(diagonal);
    setUncertainties(3, "", "2");
    ASSERT_EQ(drawWithBars(), "");
    // y from 1 to 5 (3 + 2): yMin 1 - 0.4 = 0.6, yMax 5 + 0.44 = 5.44.
    EXPECT_DOUBLE_EQ(frame.yMin, 0.6);
    EXPECT_DOUBLE_EQ(frame.yScale, 180 / 4.84);
    EXPECT_EQ(frame.xScale, 97.2); // no u(x): x as before
    // The bar from y 1 (200 - Round(14.88) = 185) to y 5 (200 - Round(163.64) = 36).
    EXPECT_EQ(marks()[0], moveTo(251, 185, clBlack));
    EXPECT_EQ(marks()[1], lineTo(251, 35, clBlack));
    EXPECT_GE(36, frame.top);
    EXPECT_EQ(commands::measurementsLegend(bars), "pomiary ± u(y)");

    // A bar below zero keeps the axis from standing at y = 0.
    setPoints({{"1", "0.5"}, {"2", "2"}, {"3", "3"}});
    setUncertainties(3, "", "");
    setUncertainties(1, "", "1");
    ASSERT_EQ(drawWithBars(), "");
    EXPECT_LT(frame.yMin, -0.5);
    EXPECT_LE(marks()[0].b, frame.bottom); // the bar's lower end
}

TEST_F(ErrorBars, WithoutBarsTheDrawingIsThePointsAlone) {
    setPoints(diagonal);
    ASSERT_EQ(draw(), "");
    const std::vector<DrawCall> plain = canvas.calls;
    const plot::PlotFrame plainFrame = frame;
    // Uncertainties shown but none filled, or filled but not shown.
    for (const bool shown : {true, false}) {
        uncertainties = shown;
        setUncertainties(2, shown ? "" : "0.5", shown ? "" : "9");
        ASSERT_EQ(drawWithBars(), "");
        EXPECT_EQ(canvas.calls, plain) << shown;
        EXPECT_EQ(frame.yScale, plainFrame.yScale) << shown;
        EXPECT_EQ(commands::measurementsLegend(bars), "pomiary");
    }
}

TEST_F(ErrorBars, ABadUncertaintyStopsTheDrawAfterTheAxes) {
    setPoints(diagonal);
    setUncertainties(2, "0", "");
    EXPECT_EQ(drawWithBars(),
              "Wiersz 2, kolumna u(x): „0” nie jest niepewnością; niepewność to liczba większa od "
              "zera albo puste pole");
    EXPECT_EQ(canvas.calls.size(), 7u); // the axes and the label only
    EXPECT_EQ(ilpunk.value, "100");
}
