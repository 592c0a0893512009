// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/axis_ticks.h"
#include "plot/figure_layout.h"
#include "plot/plot_file.h"
#include "points/conversions.h"

#include "support/fakes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plot;

namespace {

// The frame a draw leaves for data from x0..x1 and y0..y1.
PlotFrame frameFor(double x0, double x1, double y0, double y1) {
    PlotFrame f{37, 280, 20, 200, x0, y0, 0, 0};
    f.xScale = (f.right - f.left) / (x1 - x0);
    f.yScale = (f.bottom - f.top) / (y1 - y0);
    return f;
}

bool niceStep(double step) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / magnitude;
    return std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9;
}

} // namespace

TEST(AxisTicks, TakeNiceStepsThatNeverOverlap) {
    const struct {
        const char* what;
        double x0, x1, y0, y1;
    } cases[] = {
        {"unit ranges", 0, 1, 0, 1},
        {"small", 1e-9, 3e-9, -2e-7, 5e-7},
        {"large", 0, 7.5e12, 1e20, 4e20},
        {"negative", -350, -20, -9, -1},
        {"offset", 1.7e9, 1.7e9 + 10, 1e3, 1e3 + 0.5},
        {"across zero", -3.3, 4.4, -1000, 250},
    };
    for (const auto& c : cases) {
        const PlotFrame f = frameFor(c.x0, c.x1, c.y0, c.y1);
        const AxisTicks t = axisTicks(f, ',', 6, 12);
        for (const auto* axis : {&t.x, &t.y}) {
            const bool isX = axis == &t.x;
            ASSERT_GE(axis->size(), 2u) << c.what;
            const double step = (*axis)[1].value - (*axis)[0].value;
            EXPECT_TRUE(niceStep(step)) << c.what << ": step " << step;
            for (std::size_t i = 0; i < axis->size(); ++i) {
                const Tick& tick = (*axis)[i];
                EXPECT_GE(tick.value, isX ? c.x0 : c.y0) << c.what;
                EXPECT_LE(tick.value, isX ? c.x1 : c.y1) << c.what;
                if (i == 0)
                    continue;
                const Tick& before = (*axis)[i - 1];
                const double gap = std::abs(tick.pixel - before.pixel);
                const double room = isX ? (tick.label.size() + before.label.size()) * 6 / 2.0 : 12;
                EXPECT_GE(gap, room) << c.what << ": " << before.label << " and " << tick.label;
                EXPECT_NEAR(tick.value - before.value, step, 1e-9 * std::fabs(step)) << c.what;
            }
        }
    }
    // Labels use the separator; zero is "0".
    const AxisTicks t = axisTicks(frameFor(-1, 1, 0, 1), ',', 6, 12);
    bool zero = false, comma = false;
    for (const Tick& tick : t.x) {
        zero = zero || tick.label == "0";
        comma = comma || tick.label.find(',') != std::string::npos;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(comma);
    // Before any draw there is nothing to mark.
    EXPECT_TRUE(axisTicks(PlotFrame{}, ',').x.empty());
    EXPECT_TRUE(axisTicks(PlotFrame{}, ',').y.empty());
}

TEST(AxisTicks, AreDrawnBesideTheAxesWithTheCanvasCalls) {
    testing_support::RecordingCanvas canvas;
    canvas.pen = platform::clBlue;
    const PlotFrame f = frameFor(0, 10, 0, 5);
    drawAxisTicks(canvas, f, '.');
    const AxisTicks t = axisTicks(f, '.');
    ASSERT_FALSE(t.x.empty());
    // The first x tick: a 4-pixel mark below the axis, its number below it.
    EXPECT_EQ(canvas.calls[0], testing_support::moveTo(t.x[0].pixel, 200, platform::clBlack));
    EXPECT_EQ(canvas.calls[1], testing_support::lineTo(t.x[0].pixel, 204, platform::clBlack));
    EXPECT_EQ(canvas.calls[2].op, "TextOut");
    EXPECT_EQ(canvas.calls[2].text, t.x[0].label);
    // The last call writes the last y tick's number; the axes' names are the figure's.
    EXPECT_EQ(canvas.calls.back().text, t.y.back().label);
    EXPECT_EQ(canvas.pen, platform::clBlue); // the pen as it was
}

// Long numbers beside the y axis reach left of the plot area; the room a
// file's picture adds on the left is that far.
TEST(AxisTicks, TellHowFarTheYNumbersReachLeft) {
    EXPECT_EQ(yLabelOverhang(frameFor(0, 10, 0, 5), ','), 0);
    const PlotFrame f = frameFor(0, 1, 1e16, 1e16 + 4);
    testing_support::RecordingCanvas canvas;
    drawAxisTicks(canvas, f, ',');
    int leftmost = 0;
    for (const auto& call : canvas.calls)
        if (call.op == "TextOut" && call.text.find("E16") != std::string::npos)
            leftmost = std::min(leftmost, call.a);
    // "1,0000000000000002E16": 21 characters of 6 pixels, a 4-pixel tick and
    // 2 pixels apart, from the axis at 37.
    EXPECT_EQ(leftmost, 37 - 4 - 2 - 21 * 6);
    EXPECT_EQ(yLabelOverhang(f, ','), -leftmost);
}

TEST(PlotFile, TakesItsFormatFromTheExtensionAndItsScaleFromTheName) {
    const struct {
        const char* chosen;
        int scale;
        const char* path;
        PlotFormat format;
        int usedScale;
    } cases[] = {
        {"wykres.png", 1, "wykres.png", PlotFormat::Png, 1},
        {"wykres.PNG", 4, "wykres.PNG", PlotFormat::Png, 4},
        {"wykres@2x.png", 1, "wykres@2x.png", PlotFormat::Png, 2},
        {"wykres@4X.png", 1, "wykres@4X.png", PlotFormat::Png, 4},
        {"wykres", 2, "wykres.png", PlotFormat::Png, 2},
        {"wykres@2x", 1, "wykres@2x.png", PlotFormat::Png, 2},
        {"raport.svg", 1, "raport.svg", PlotFormat::Svg, 1},
        {"raport.Pdf", 1, "raport.Pdf", PlotFormat::Pdf, 1},
        {"dane.dat", 1, "dane.dat.png", PlotFormat::Png, 1},
    };
    for (const auto& c : cases) {
        const PlotFile f = plotFile(c.chosen, c.scale);
        EXPECT_EQ(f.path, c.path) << c.chosen;
        EXPECT_EQ(f.format, c.format) << c.chosen;
        EXPECT_EQ(f.scale, c.usedScale) << c.chosen;
    }
    // A name without a known extension takes that of the format chosen
    // beside it; a known extension wins over the choice.
    EXPECT_EQ(plotFile("raport", 1, PlotFormat::Svg).path, "raport.svg");
    EXPECT_EQ(plotFile("raport", 1, PlotFormat::Pdf).format, PlotFormat::Pdf);
    EXPECT_EQ(plotFile("raport.png", 1, PlotFormat::Pdf).format, PlotFormat::Png);
}

// Frames no step of a double's spacing can split finely, or whose index
// would not fit a floating-point counter: each still gets a few ticks with
// distinct labels that read back to the ticks' values, or its two ends.
TEST(AxisTicks, StayFewAndDistinctForAnyFrame) {
    const double two53 = 9007199254740992.0;
    const struct {
        const char* what;
        double y0, y1;
        double step; // the step expected, or 0 for the two ends
    } cases[] = {
        {"near 1e16, steps of 2", 1e16, 1e16 + 4, 2},
        {"near 1e16, wider: odd fives are no doubles", 1e16, 1e16 + 40, 10},
        {"around 2^53", two53 - 4, two53 + 6, 2},
        {"above 2^53, odd integers missing", two53 + 2, two53 + 12, 2},
        {"one ulp at 1", 1, std::nextafter(1.0, 2.0), 0},
        {"four ulps at 1", 1, 1 + 4 * 2.220446049250313e-16, 0},
        {"one ulp near 1e300", 1e300, std::nextafter(1e300, 2e300), 0},
        {"one ulp at 2^53", two53, two53 + 2, 2},
        {"huge", -8e307, 8e307, 2e307},
        {"tiny", 0, 2e-306, 2e-307},
        {"offset by 1e15", 1e15 + 1, 1e15 + 7, 1},
        {"time stamps", 1.7e9, 1.7e9 + 0.001, 1e-4},
        {"exactly as many ticks of 1 as may be drawn", 0, 11, 1},
    };
    for (const auto& c : cases) {
        const PlotFrame f = frameFor(0, 1, c.y0, c.y1);
        const AxisTicks t = axisTicks(f, ',', 6, 12);
        ASSERT_GE(t.y.size(), 2u) << c.what;
        EXPECT_LE(t.y.size(), 12u) << c.what;
        for (std::size_t i = 0; i < t.y.size(); ++i) {
            const Tick& tick = t.y[i];
            EXPECT_EQ(points::StrToFloat(tick.label, ','), tick.value)
                << c.what << ": " << tick.label;
            EXPECT_GE(tick.pixel, f.top) << c.what;
            EXPECT_LE(tick.pixel, f.bottom) << c.what;
            if (i > 0) {
                EXPECT_GT(tick.value, t.y[i - 1].value) << c.what;
                EXPECT_NE(tick.label, t.y[i - 1].label) << c.what;
            }
        }
        if (c.step != 0) {
            EXPECT_NEAR(t.y[1].value - t.y[0].value, c.step, c.step / 32) << c.what;
            EXPECT_GE(t.y.front().value, c.y0) << c.what;
            EXPECT_LE(t.y.back().value, c.y1) << c.what;
        } else {
            EXPECT_EQ(t.y.size(), 2u) << c.what;
            EXPECT_EQ(t.y.front().value, f.yMin) << c.what;
        }
    }
}

// A figure for a report: the title above the plot, the x name under the
// x axis's numbers, the y name left of the y axis's, the legend below, and
// all of it inside the figure.
TEST(FigureLayout, PlacesTheTextsAroundThePlotWithoutOverlap) {
    const PlotFrame f = frameFor(0, 10, 0, 5); // left 37, right 280, top 20, bottom 200
    const auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 6; };
    const std::vector<LegendEntry> legend = legendEntries(std::string("y = 2,0·x + 1,0"));
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(legend[0].text, "pomiary");
    EXPECT_EQ(legend[1].text, "dopasowanie: y = 2,0·x + 1,0");
    EXPECT_TRUE(legend[1].line);
    EXPECT_EQ(legendEntries(std::nullopt).size(), 1u); // after a new draw, only the points

    // The drawing reaches from the y numbers' left edge to the x axis's end
    // and its last number's.
    const DrawnExtent drawn = drawnExtent(f, ',');
    const AxisTicks ticks = axisTicks(f, ',');
    std::size_t longest = 0;
    for (const Tick& t : ticks.y)
        longest = std::max(longest, t.label.size());
    EXPECT_EQ(drawn.left, 37 - 4 - 2 - static_cast<int>(longest) * 6);
    const Tick& lastX = ticks.x.back();
    EXPECT_EQ(drawn.right, std::max(283, lastX.pixel + static_cast<int>(lastX.label.size()) * 3));

    const FigureLayout l =
        layOutFigure({"Sprężyna", "m [kg]", "Δl [m]"}, legend, f, 400, 220, drawn, 12, width);
    ASSERT_TRUE(l.title);
    EXPECT_LT(l.title->y + 12, l.plotY);                      // above the plot
    EXPECT_EQ(l.title->x, (l.width - width("Sprężyna")) / 2); // centred
    EXPECT_GT(l.xName.y, l.plotY + f.bottom + 4 + 12);        // under the numbers
    EXPECT_EQ(l.xName.x + width("m [kg]") / 2, l.plotX + (37 + 280) / 2);
    EXPECT_LT(l.yName.x + 6, l.plotX + drawn.left);     // left of the numbers,
    EXPECT_GE(l.yName.x + 6 + 6, l.plotX + drawn.left); // next to them
    EXPECT_GE(l.plotX + drawn.left, 12);                // with room for the name
    EXPECT_EQ(l.yName.y, l.plotY + (20 + 200) / 2);     // along the axis's middle
    ASSERT_EQ(l.legend.size(), 2u);
    EXPECT_GE(l.legend[0].y, l.xName.y + 12);
    EXPECT_GE(l.legend[1].y, l.legend[0].y + 12);
    EXPECT_LE(l.legend[1].y + 12, l.height);
    EXPECT_LE(l.legend[1].textX + width(legend[1].text), l.width);
    // The plot fills the figure: no empty columns right of its drawing.
    EXPECT_GE(l.width, l.plotX + drawn.right);
    EXPECT_LE(l.width, l.plotX + drawn.right + 8);

    // A legend's line wider than the plot goes on after its ": " on a row
    // of its own, unmarked: the figure keeps the plot's width.
    const std::string longLine = "y = 1,00240000*x - 1,26340000";
    const FigureLayout wrapped =
        layOutFigure({}, legendEntries(longLine), f, 400, 220, drawn, 12, width);
    ASSERT_EQ(wrapped.legend.size(), 3u);
    EXPECT_EQ(wrapped.legend[1].entry.text, "dopasowanie:");
    EXPECT_EQ(wrapped.legend[2].entry.text, longLine);
    EXPECT_TRUE(wrapped.legend[1].marked);
    EXPECT_FALSE(wrapped.legend[2].marked);
    EXPECT_EQ(wrapped.legend[2].textX, wrapped.legend[1].textX);
    EXPECT_GE(wrapped.legend[2].y, wrapped.legend[1].y + 12);
    EXPECT_LE(wrapped.width, wrapped.plotX + drawn.right + 8);

    // The residual plot's figure and the page's heading follow the texts.
    const FigureText residual = residualFigureText({"Sprężyna", "m [kg]", "Δl [m]"});
    EXPECT_EQ(residual.title, "");
    EXPECT_EQ(residual.xName, "m [kg]");
    EXPECT_EQ(residual.yName, "reszta: Δl [m]");
    EXPECT_EQ(pageHeading({"Sprężyna", "x", "y"}), "Sprężyna");
    EXPECT_EQ(pageHeading({}), "Regresja liniowa");

    // No title: the plot starts near the top.
    EXPECT_FALSE(layOutFigure({}, legend, f, 400, 220, drawn, 12, width).title);
    EXPECT_LT(layOutFigure({}, legend, f, 400, 220, drawn, 12, width).plotY, l.plotY);
}
