// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/plot_fixture.h"

using namespace testing_support;
using platform::clBlue;
using platform::clBtnFace;
using platform::clRed;

namespace {

// The box starts ticked, so a test need only choose a kind before it presses; with neither kind
// chosen a press picks nothing.
struct RangePicking : PlotFixture {
    RangePicking() { checkBox1.on = true; }

    // Presses at (x, y) and returns the message it stopped with, or "".
    std::string press(int x, int y = 100) {
        // Emptied on each press, so canvas.calls holds what the latest press drew and nothing from
        // draw() or an earlier press.
        canvas.calls.clear();
        return messageOf([&] {
            commands::pickRange(
                {canvas, checkBox1, xPocz, xKonc, ilpunk, ppocz, pkon, store, frame, marks}, x, y);
        });
    }
    // Both toggles are written each time, so exactly one kind is chosen whatever an earlier step
    // left on.
    void selectStart() {
        xPocz.on = true;
        xKonc.on = false;
    }
    void selectEnd() {
        xPocz.on = false;
        xKonc.on = true;
    }

    FakeToggle checkBox1, xPocz, xKonc;
};

} // namespace

TEST_F(RangePicking, FindsTheStartAndEndPointsOfThePressedPlace) {
    setPoints({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    ASSERT_EQ(draw(), "");
    // With the left edge at pixel 37, xMin 0.8 and 97.2 pixels per unit, pixel 153 is x = 0.8 +
    // 116 / 97.2, about 1.993, and 154 about 2.004, so the two lie on either side of point 2.
    // Pixels 40 (about 0.83) and 270 (about 3.20) lie outside the points: an end press before the
    // first still gives 1, and a start press after the last gives 3.
    struct Case {
        int x;
        const char* start;
        const char* end;
    } cases[] = {{40, "1", "1"},  {100, "2", "1"}, {153, "2", "1"},
                 {154, "3", "2"}, {200, "3", "2"}, {270, "3", "3"}};
    for (const auto& c : cases) {
        selectStart();
        ASSERT_EQ(press(c.x), "");
        EXPECT_EQ(ppocz.value, c.start) << "start press at " << c.x;
        selectEnd();
        ASSERT_EQ(press(c.x), "");
        EXPECT_EQ(pkon.value, c.end) << "end press at " << c.x;
    }
}

TEST_F(RangePicking, APressExactlyAtAPointsXEndsButDoesNotStartThere) {
    setPoints({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    ASSERT_EQ(draw(), "");
    // Pixel 134 maps back to x = 0.8 + 97 / 97.2, not exactly 2; put the
    // press on x = 2 through the frame instead.
    frame.xMin = 2;
    // Pixel 37 is the left edge, so the press gives 2 + 0 / 1, exactly 2. The start must lie
    // strictly right of the press, the end may equal it. Set after draw(), whose frame these
    // values replace.
    frame.xScale = 1;
    selectStart();
    ASSERT_EQ(press(37), "");
    EXPECT_EQ(ppocz.value, "3");
    selectEnd();
    ASSERT_EQ(press(37), "");
    EXPECT_EQ(pkon.value, "2");
}

TEST_F(RangePicking, ErasesThePreviousMarkOfTheSameKindThenDrawsItsOwn) {
    setPoints({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    ASSERT_EQ(draw(), "");
    selectEnd();
    ASSERT_EQ(press(200, 100), "");
    // A mark runs from 5 pixels above the press to 10 below: y = 100 gives 95 to 110. With no end
    // mark yet, the remembered position is (0, 0), so the erasing stroke goes there.
    EXPECT_EQ(canvas.calls, (std::vector{moveTo(0, -5, clBtnFace), lineTo(0, 10, clBtnFace),
                                         moveTo(200, 95, clBlue), lineTo(200, 110, clBlue)}));
    selectStart();
    ASSERT_EQ(press(60, 50), "");
    // The start has its own remembered position, still (0, 0), so the end mark at 200 is left
    // alone.
    EXPECT_EQ(canvas.calls, (std::vector{moveTo(0, -5, clBtnFace), lineTo(0, 10, clBtnFace),
                                         moveTo(60, 45, clRed), lineTo(60, 60, clRed)}));
    EXPECT_EQ(canvas.pen, clRed);
    selectEnd();
    ASSERT_EQ(press(150, 120), "");
    EXPECT_EQ(canvas.calls, (std::vector{moveTo(200, 95, clBtnFace), lineTo(200, 110, clBtnFace),
                                         moveTo(150, 115, clBlue), lineTo(150, 130, clBlue)}));
    EXPECT_EQ(canvas.pen, clBlue);
    EXPECT_EQ(marks.startMark.x, 60);
    EXPECT_EQ(marks.endMark.y, 120);

    // A draw clears the screen but not the remembered positions.
    ASSERT_EQ(draw(), "");
    EXPECT_EQ(marks.endMark.x, 150);
}

TEST_F(RangePicking, DoesNothingUnlessTheBoxIsTickedAndAKindIsSelected) {
    setPoints({{"1", "1"}, {"2", "2"}});
    ASSERT_EQ(draw(), "");
    ASSERT_EQ(press(200), ""); // ticked, neither radio button selected
    checkBox1.on = false;
    selectStart();
    ASSERT_EQ(press(200), "");
    selectEnd();
    ASSERT_EQ(press(200), "");
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(ppocz.value, "1");
    EXPECT_EQ(pkon.value, "2");
}

TEST_F(RangePicking, SearchesAsManyPointsAsIlpunkSaysAtMost120) {
    setPoints({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    ASSERT_EQ(draw(), "");
    // The count comes from the text of ilpunk, not from the table: with "2", a press at 200 (x
    // about 2.48) gives start 2, though point 3 lies to its right.
    struct Case {
        const char* ilpunk;
        int x;
        const char* start;
        const char* end;
    } cases[] = {
        {"0", 40, "0", "0"},
        {"1", 40, "1", "1"},
        {"1", 270, "1", "1"},
        {"2", 100, "2", "1"},
        {"2", 200, "2", "2"},
        // Slots beyond the drawn points hold 0 and take part with it.
        {"5", 270, "5", "5"},
        {"500", 270, "120", "120"},
    };
    for (const auto& c : cases) {
        ilpunk.value = c.ilpunk;
        selectStart();
        ASSERT_EQ(press(c.x), "");
        EXPECT_EQ(ppocz.value, c.start) << c.ilpunk << " at " << c.x;
        selectEnd();
        ASSERT_EQ(press(c.x), "");
        EXPECT_EQ(pkon.value, c.end) << c.ilpunk << " at " << c.x;
    }
    ilpunk.value = "3 ";
    EXPECT_EQ(press(100), "'3 ' is not a valid integer value");
    // The count is read before the old mark is erased, so a bad one leaves the canvas untouched.
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(RangePicking, BeforeAnyDrawTheConversionFailsWithThePenLeftInTheBackground) {
    selectStart();
    // The scale is still 0 here: 50 / 0 is a division by zero, 0 / 0 an invalid operation.
    EXPECT_EQ(press(50), "Floating point division by zero");
    EXPECT_EQ(press(0), "Invalid floating point operation"); // left is 0 before a draw
    // Erasing comes before the conversion, and the new mark, its position and ppocz after it, so a
    // failed press leaves just the erasing stroke and its pen.
    EXPECT_EQ(canvas.calls, (std::vector{moveTo(0, -5, clBtnFace), lineTo(0, 10, clBtnFace)}));
    EXPECT_EQ(canvas.pen, clBtnFace);
    EXPECT_EQ(ppocz.value, "1");
    EXPECT_EQ(marks.startMark.x, 0);
    EXPECT_EQ(marks.startMark.y, 0);
}

TEST(PressPicks, OnlyWithTheBoxTickedAndAKindChosen) {
    using testing_support::FakeToggle;
    EXPECT_FALSE(commands::pressPicks(FakeToggle(false), FakeToggle(true), FakeToggle(false)));
    EXPECT_FALSE(commands::pressPicks(FakeToggle(true), FakeToggle(false), FakeToggle(false)));
    EXPECT_TRUE(commands::pressPicks(FakeToggle(true), FakeToggle(true), FakeToggle(false)));
    EXPECT_TRUE(commands::pressPicks(FakeToggle(true), FakeToggle(false), FakeToggle(true)));
}
