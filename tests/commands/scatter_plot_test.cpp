// SPDX-License-Identifier: GPL-3.0-or-later
#include "points/point_table.h"
#include "support/plot_fixture.h"

using namespace testing_support;
using platform::clBlack;

namespace {

// Checks what drawing a table's points leaves behind: the calls recorded by the canvas, the axis
// mapping in the frame, the store and the two count boxes. A test usually fills the table with
// setPoints and calls draw, which gives an empty string on success or the text of the failure. The
// table, store and frame live as long as one test, so a second draw in it shows what a failure
// keeps from the picture before.
const std::string divisionByZero = "Floating point division by zero";

struct ScatterPlot : PlotFixture {};

} // namespace

// The numbers fit margins of a tenth. In x the range 2 puts the left edge at 1 - 0.2 = 0.8 and the
// right at 3 + 0.3 = 3.3, so 243 pixels / 2.5 = 97.2. In y the top is 3 + 2.2 / 10 = 3.22, so 180
// / 2.42 = 74.38. Point (1, 1) then lies 19.44 right of 37 and 14.88 above 200, rounded to the
// centre (56, 185) of a ring reaching 2 pixels each way.
TEST_F(ScatterPlot, ClearsThenDrawsAxesLabelAndOneRingPerPoint) {
    setPoints({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    ASSERT_EQ(draw(), "");
    const std::vector<DrawCall> expected = {
        {"Refresh", 0, 0, 0, 0, clBlack, {}},
        moveTo(37, 200, clBlack),
        lineTo(280, 200, clBlack),
        moveTo(37, 200, clBlack),
        lineTo(37, 10, clBlack),
        {"Font", 0, 0, 0, 0, clBlack, "Times new roman"},
        {"TextOut", 47, 20, 0, 0, clBlack, "y"},
        ellipse(54, 183, 58, 187),
        ellipse(152, 109, 156, 113),
        ellipse(249, 34, 253, 38),
    };
    EXPECT_EQ(canvas.calls, expected);
    EXPECT_EQ(frame.left, 37);
    EXPECT_EQ(frame.right, 280);
    EXPECT_EQ(frame.top, 20);
    EXPECT_EQ(frame.bottom, 200);
    EXPECT_EQ(frame.xMin, 0.8);
    EXPECT_EQ(frame.yMin, 0.8);
    EXPECT_EQ(frame.xScale, 97.2);
    EXPECT_NEAR(frame.yScale, 74.380165289256, 1e-11);
    EXPECT_EQ(ilpunk.value, "3");
    EXPECT_EQ(pkon.value, "3");
    EXPECT_EQ(canvas.pen, clBlack);
}

// Only y is clamped: x keeps its minimum of 0 - 1 = -1. The y margin would reach -10, but with no
// negative y the axis stays at 0. The top margin still counts from -10: 100 + 110 / 10 = 111,
// hence 180 / 111.
TEST_F(ScatterPlot, ClampsALowerMarginThatCrossesZeroAndRoundsHalvesToEven) {
    setPoints({{"0", "0"}, {"1", "50"}, {"10", "100"}});
    ASSERT_EQ(draw(), "");
    EXPECT_EQ(frame.xMin, -1);
    EXPECT_EQ(frame.xScale, 20.25);
    EXPECT_EQ(frame.yMin, 0);
    EXPECT_NEAR(frame.yScale, 180.0 / 111, 1e-13);
    // (1, 50) has the x product 40.5 exactly, which rounds to 40.
    EXPECT_EQ(canvas.ellipses()[1], ellipse(75, 117, 79, 121));
}

// Equal x still have a width when they are not zero, because the right margin is a tenth of the
// largest x: 1 to 1.1 here, with both rings on the left axis. Equal y get no margin at all. In the
// narrow case 243 / 1.3e-307 is above the largest double.
TEST_F(ScatterPlot, EdgeCasesDrawTheirRingsOrStopWithTheirMessage) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> points;
        std::string message;
        std::vector<DrawCall> rings;
    } cases[] = {
        {"equal x, not zero",
         {{"1", "1"}, {"1", "2"}},
         "",
         {ellipse(35, 183, 39, 187), ellipse(35, 34, 39, 38)}},
        {"all x zero", {{"0", "5"}, {"0", "6"}}, divisionByZero, {}},
        {"equal y", {{"1", "4"}, {"2", "4"}}, divisionByZero, {}},
        {"single point, y positive", {{"2", "5"}}, divisionByZero, {}},
        {"data window too narrow for a double scale",
         {{"1e-307", "1"}, {"2e-307", "2"}},
         "Floating point overflow",
         {}},
    };
    for (const auto& c : cases) {
        // A new table keeps the rows of one case out of the next.
        table = points::PointTable();
        points::numberTable(table);
        setPoints(c.points);
        EXPECT_EQ(draw(), c.message) << c.what;
        EXPECT_EQ(canvas.ellipses(), c.rings) << c.what;
        // The count is written before the scales are worked out, so a failing draw shows it too.
        EXPECT_EQ(ilpunk.value, std::to_string(c.points.size())) << c.what;
    }
}

TEST_F(ScatterPlot, AFailureSaysWhyThePlotCannotBeDrawn) {
    const struct {
        std::vector<std::pair<std::string, std::string>> points;
        std::string said;
    } cases[] = {
        {{},
         "Floating point division by zero\nW tabeli nie ma żadnego punktu: punktem jest "
         "wiersz z wypełnionymi kolumnami x i y."},
        {{{"0", "5"}, {"0", "6"}},
         "Floating point division by zero\nOś x nie ma długości: wszystkie x są równe 0."},
        {{{"1", "4"}, {"2", "4"}},
         "Floating point division by zero\nOś y nie ma długości: wszystkie y są równe."},
        {{{"1e-307", "1"}, {"2e-307", "2"}},
         "Floating point overflow\nOsi wykresu nie da się wyznaczyć dla tych punktów: ich skala "
         "wykracza poza zakres liczb podwójnej precyzji."},
        {{{"1", "1"}, {"2", "1e"}, {"3", "x"}},
         "'x' is not a valid floating point value\nWiersz 3, kolumna y: „x” nie jest liczbą; "
         "separator dziesiętny to kropka."},
    };
    // The raw message comes first and the explanation follows on a new line. In the last case "1e"
    // in row 2 passes as a number, so the row named is 3.
    for (const auto& c : cases) {
        table = points::PointTable();
        points::numberTable(table);
        setPoints(c.points);
        EXPECT_EQ(testing_support::explainedMessageOf([&] {
                      commands::drawScatterPlot({canvas, table, store, frame, ilpunk, pkon, '.'});
                  }),
                  c.said);
    }
}

TEST_F(ScatterPlot, ABadCellStopsAfterTheAxesWithTheOldMappingKept) {
    setPoints({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    ASSERT_EQ(draw(), "");
    const plot::PlotFrame before = frame;
    // Cells are addressed by column, then row: this is the x of the first point, and the next line
    // spoils the y of the second.
    table.setCell(1, 1, "7");
    table.setCell(2, 2, "zle");
    EXPECT_EQ(draw(), "'zle' is not a valid floating point value");
    EXPECT_EQ(canvas.calls.size(), 7u); // Refresh, both axes, the font and the "y"
    EXPECT_EQ(canvas.ellipses().size(), 0u);
    EXPECT_EQ(ilpunk.value, "3");
    // Rows are stored as they are read, so the store already holds the new first row while the
    // frame keeps its old mapping.
    EXPECT_EQ(store.xs[0], 7);
    EXPECT_EQ(store.xs[1], 2); // the x of the failing row was stored
    EXPECT_EQ(frame.xMin, before.xMin);
    EXPECT_EQ(frame.xScale, before.xScale);
    EXPECT_EQ(frame.yScale, before.yScale);
}

TEST_F(ScatterPlot, AZeroXScaleStopsWithTheNewMinimaButTheOldScales) {
    setPoints({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    ASSERT_EQ(draw(), "");
    // The empty pair blanks row 3, which still held the point (3, 3).
    setPoints({{"0", "5"}, {"0", "6"}, {"", ""}});
    EXPECT_EQ(draw(), divisionByZero);
    EXPECT_EQ(frame.xMin, 0);
    EXPECT_EQ(frame.yMin, 4.9);
    EXPECT_EQ(frame.xScale, 97.2);
    EXPECT_EQ(ilpunk.value, "2");
    EXPECT_EQ(pkon.value, "2");

    // Here x has a range and y has none: the x scale is renewed, 243 / (2.2 - 0.9), before the y
    // division fails, and the y scale is still that of the first draw.
    setPoints({{"1", "4"}, {"2", "4"}});
    EXPECT_EQ(draw(), divisionByZero);
    EXPECT_DOUBLE_EQ(frame.xScale, 243 / 1.3);
    EXPECT_DOUBLE_EQ(frame.yScale, 180 / 2.42);
}

TEST_F(ScatterPlot, AnEmptyTableFramesTheOldSlotZero) {
    // At start slot 0 holds (0, 0): no x range.
    EXPECT_EQ(draw(), divisionByZero);
    EXPECT_EQ(ilpunk.value, "0");
    // With no rows to read, slot 0 keeps what is put here, and the frame is computed from it.
    store.xs[0] = 3;
    store.ys[0] = -2;
    EXPECT_EQ(draw(), divisionByZero); // no y range either: one point alone
}

TEST_F(ScatterPlot, DrawingTwiceGivesTheSamePicture) {
    setPoints({{"1", "3"}, {"4", "2"}, {"2", "8"}});
    ASSERT_EQ(draw(), "");
    const auto first = canvas.calls;
    ASSERT_EQ(draw(), "");
    // Equal only if the record starts afresh with each draw instead of growing.
    EXPECT_EQ(canvas.calls, first);
}

// Negative x: the right margin is a tenth of |xMax| to the right of the
// largest x, so the plot is neither mirrored nor pushed off the axis.
TEST_F(ScatterPlot, NegativeXPlotsUnmirroredInsideTheAxes) {
    setPoints({{"-20", "1"}, {"-19", "2"}});
    ASSERT_EQ(draw(), "");
    EXPECT_EQ(frame.xMin, -20.1);
    // The right edge is -19 + 1.9 = -17.1, so 243 pixels span 3 units.
    EXPECT_NEAR(frame.xScale, 81, 1e-9);
    EXPECT_EQ(canvas.ellipses(),
              (std::vector{ellipse(43, 183, 47, 187), ellipse(124, 34, 128, 38)}));

    for (const auto& points :
         {std::vector<std::pair<std::string, std::string>>{{"-12", "1"}, {"-11", "2"}},
          {{"-3", "1"}, {"-2", "2"}, {"-1", "3"}},
          {{"-10", "1"}, {"-9", "2"}}}) {
        table = points::PointTable();
        setPoints(points);
        ASSERT_EQ(draw(), "") << points.front().first;
        for (const auto& ring : canvas.ellipses()) {
            // A ring's centre is 2 pixels right of its left side.
            EXPECT_GE(ring.a + 2, 37) << points.front().first;
            EXPECT_LE(ring.a + 2, 280) << points.front().first;
        }
    }
}

// The axis stands at y = 0 only when no point lies below it.
TEST_F(ScatterPlot, NegativeYIsShownAboveTheAxis) {
    setPoints({{"1", "-1"}, {"2", "1"}});
    ASSERT_EQ(draw(), "");
    // Unclamped: the range 2 gives a margin of 0.2 below -1.
    EXPECT_EQ(frame.yMin, -1.2);
    EXPECT_EQ(canvas.ellipses(),
              (std::vector{ellipse(54, 183, 58, 187), ellipse(241, 34, 245, 38)}));

    table = points::PointTable();
    setPoints({{"2", "-5"}});
    EXPECT_EQ(draw(), divisionByZero); // like a single point with y >= 0
}
