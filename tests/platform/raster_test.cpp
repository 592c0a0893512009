// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/image_canvas.h"
#include "platform/raster.h"
#include "platform/replayable_canvas.h"

#include "support/fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A small picture as rows of '.' (background) and '#' (pen) or 'o' (brush).
struct Picture {
    Picture(int w, int h) : w(w), h(h), px(std::size_t(w) * h, 0) {}
    PixelBuffer buffer() { return {px.data(), w, h, w}; }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x)
                row += px[std::size_t(y) * w + x] == 0   ? '.'
                       : px[std::size_t(y) * w + x] == 1 ? '#'
                                                         : 'o';
            out.push_back(row);
        }
        return out;
    }
    int w, h;
    std::vector<std::uint32_t> px;
};

} // namespace

TEST(DrawLine, DrawsTheStartPixelButNotTheEndPixel) {
    Picture p(6, 4);
    drawLine(p.buffer(), 0, 0, 5, 0, 1);
    drawLine(p.buffer(), 0, 3, 0, 1, 1);
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"#####.", "......", "#.....", "#....."}));
}

TEST(DrawLine, StepsAlongTheMajorAxisAndDrawsNothingForAPoint) {
    Picture p(5, 3);
    drawLine(p.buffer(), 0, 0, 4, 2, 1);
    drawLine(p.buffer(), 4, 0, 4, 0, 1);
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"#....", ".##..", "...#."}));
}

TEST(DrawLine, ClipsFarAwayEndsToTheSamePixelsAsANearbyLine) {
    // A horizontal line from far left to far right crosses the whole buffer.
    Picture far(4, 2);
    drawLine(far.buffer(), -2000000000, 1, 2000000000, 1, 1);
    EXPECT_EQ(far.rows(), (std::vector<std::string>{"....", "####"}));
    // A steep line whose visible part lies inside: the same pixels as when
    // drawn from the first visible step.
    Picture a(3, 3), b(3, 3);
    drawLine(a.buffer(), 1, -1000, 1, 1000, 1);
    drawLine(b.buffer(), 1, 0, 1, 3, 1);
    EXPECT_EQ(a.rows(), b.rows());
}

TEST(DrawEllipse, AFourPixelBoxGivesARingAroundAFilledCentre) {
    Picture p(6, 6);
    drawEllipse(p.buffer(), 1, 1, 5, 5, 1, 2);
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"......", "..##..", ".#oo#.", ".#oo#.", "..##..",
                                                  "......"}));
}

TEST(DrawEllipse, IsClippedAtTheBufferEdges) {
    Picture p(3, 3);
    drawEllipse(p.buffer(), -2, -2, 2, 2, 1, 2);
    EXPECT_EQ(p.rows(), (std::vector<std::string>{"o#.", "#..", "..."}));
}

TEST(ImageCanvas, KeepsPenAndPositionAndRefreshClearsToTheButtonFace) {
    ImageCanvas canvas(10, 10, "MS Sans Serif", Palette{0x123456, 0});
    EXPECT_EQ(canvas.pixel(3, 3), 0x123456u);
    canvas.setPenColor(clRed);
    canvas.MoveTo(1, 1);
    canvas.LineTo(4, 1);
    canvas.LineTo(4, 3); // continues from the end of the previous line
    EXPECT_EQ(canvas.pixel(1, 1), 0xFF0000u);
    EXPECT_EQ(canvas.pixel(3, 1), 0xFF0000u);
    EXPECT_EQ(canvas.pixel(4, 1), 0xFF0000u);
    EXPECT_EQ(canvas.pixel(4, 2), 0xFF0000u);
    EXPECT_EQ(canvas.pixel(4, 3), 0x123456u);
    canvas.setFontName("Times new roman");
    canvas.Refresh();
    EXPECT_EQ(canvas.pixel(1, 1), 0x123456u);
    EXPECT_EQ(canvas.fontName(), "MS Sans Serif");
    EXPECT_EQ(canvas.penColor(), clRed); // the pen survives the clearing
}

TEST(ReplayableCanvas, DrawsTheSamePictureAgainOnAnotherCanvas) {
    const auto draw = [](platform::Canvas& canvas) {
        canvas.setPenColor(platform::clRed);
        canvas.MoveTo(2, 3);
        canvas.LineTo(40, 50);
        canvas.setFontName("Arial");
        canvas.TextOut(5, 6, "y");
        canvas.Ellipse(7, 8, 11, 12);
    };
    testing_support::RecordingCanvas screen, file;
    platform::ReplayableCanvas canvas(screen);
    canvas.MoveTo(1, 1); // before the Refresh: not part of the picture
    canvas.Refresh();
    EXPECT_TRUE(canvas.empty());
    draw(canvas);
    EXPECT_FALSE(canvas.empty());
    canvas.replay(file);
    // The screen got every call; the file the picture since the Refresh.
    ASSERT_EQ(screen.calls.size(), 7u);
    EXPECT_EQ(std::vector<testing_support::DrawCall>(screen.calls.begin() + 1, screen.calls.end()),
              file.calls);
    EXPECT_EQ(file.pen, platform::clRed);

    // Without a target the same calls keep the same picture, drawn nowhere
    // until it is replayed.
    platform::ReplayableCanvas kept;
    EXPECT_EQ(kept.penColor(), platform::clBlack);
    draw(kept);
    EXPECT_EQ(kept.penColor(), platform::clRed);
    testing_support::RecordingCanvas again;
    kept.replay(again);
    EXPECT_EQ(again.calls, file.calls);
}
