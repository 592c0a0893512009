// SPDX-License-Identifier: GPL-3.0-or-later
#include "residual_plot.h"

#include "axis_ticks.h"
#include "error_bars.h"

#include <algorithm>
#include <cmath>

namespace plot {

namespace {

// Fits a frame around residuals and their error bars, then draws them about a zero line. The frame
// is computed first and passed to the drawing, which takes every position from it.
constexpr int charWidth = 6, lineHeight = 12, tickRoom = 4 + 2;

// Needs xHigh > xLow and a positive extent, since both scales divide by them. The y range is
// symmetric, which puts zero at mid-height, and the max calls keep at least one pixel each way in
// a tiny area.
PlotFrame frameWithin(int left, int width, int height, double xLow, double xHigh, double extent) {
    PlotFrame f;
    f.left = left;
    f.right = std::max(left + 1, width - 4 * charWidth);
    f.top = lineHeight / 2;
    f.bottom = std::max(f.top + 1, height - tickRoom - lineHeight - 2);
    f.xMin = xLow;
    f.yMin = -extent;
    f.xScale = (f.right - f.left) / (xHigh - xLow);
    f.yScale = (f.bottom - f.top) / (2 * extent);
    return f;
}

} // namespace

PlotFrame residualFrame(std::span<const ResidualPoint> points, int width, int height,
                        char separator) {
    double xLow = 0, xHigh = 1, largest = 0;
    // Starting from the first point keeps the 0 to 1 default from widening the range of real data.
    if (!points.empty()) {
        xLow = barEnds(points.front().x, points.front().ux).low;
        xHigh = barEnds(points.front().x, points.front().ux).high;
    }
    for (const ResidualPoint& p : points) {
        const BarEnds across = barEnds(p.x, p.ux), upright = barEnds(p.residual, p.uy);
        xLow = std::min(xLow, across.low);
        xHigh = std::max(xHigh, across.high);
        largest = std::max({largest, std::fabs(upright.low), std::fabs(upright.high)});
    }
    // A single x has no span to take a twentieth of: x = 4 without error gets a margin of 0.2, so
    // 3.8 to 4.2.
    const double margin = xHigh > xLow ? (xHigh - xLow) / 20 : std::max(std::fabs(xLow), 1.0) / 20;
    xLow -= margin;
    xHigh += margin;
    // All-zero residuals would give a zero extent and a division by zero, hence 1.
    const double extent = largest > 0 ? largest * 1.1 : 1;
    // Room on the left for the longest y number the ticks write.
    const PlotFrame trial = frameWithin(10 * charWidth, width, height, xLow, xHigh, extent);
    // The trial's left edge does not affect its vertical scale, so its y labels match the final
    // frame's.
    std::size_t longest = 1;
    for (const Tick& t : axisTicks(trial, separator, charWidth, lineHeight).y)
        longest = std::max(longest, t.label.size());
    return frameWithin(static_cast<int>(longest) * charWidth + tickRoom + 2, width, height, xLow,
                       xHigh, extent);
}

void drawResidualPlot(platform::Canvas& canvas, std::span<const ResidualPoint> points,
                      const PlotFrame& f) {
    canvas.Refresh();
    canvas.setPenColor(platform::clBlack);
    canvas.MoveTo(f.left, f.top);
    canvas.LineTo(f.left, f.bottom);
    canvas.LineTo(f.right, f.bottom);
    canvas.setPenColor(platform::clBlue);
    const int zero = pixelY(f, 0);
    canvas.MoveTo(f.left, zero);
    canvas.LineTo(f.right, zero);
    canvas.setPenColor(platform::clBlack);
    // The bars use the current pen, so black must be restored after the blue zero line.
    for (const ResidualPoint& p : points)
        drawErrorBars(canvas, f, p.x, p.residual, p.ux, p.uy);
    for (const ResidualPoint& p : points) {
        const int px = pixelX(f, p.x), py = pixelY(f, p.residual);
        canvas.Ellipse(px - 2, py - 2, px + 2, py + 2);
    }
}

} // namespace plot
