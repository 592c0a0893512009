// SPDX-License-Identifier: GPL-3.0-or-later
#include "scatter_plot.h"

#include "platform/extended.h"
#include "points/read_table_rows.h"

namespace plot {

using platform::Extended;
using platform::storeDouble;

namespace {

constexpr Extended tenth = 0.1L;
constexpr Extended elevenTenths = 1.1L;

// The pixel frame of every plot inside the 364 x 241 plot area: the x axis
// runs along the bottom from the left edge to the right one.
constexpr std::int32_t frameLeft = 37;
constexpr std::int32_t frameRight = 280;
constexpr std::int32_t frameTop = 20;
constexpr std::int32_t frameBottom = 200;
// The y axis rises to this row, above the frame's top.
constexpr int yAxisTop = 10;
// The label "y" stands this far right of the y axis, at the frame's top.
constexpr int yLabelOffset = 10;

void drawAxes(platform::Canvas& canvas, const PlotFrame& f, bool withLabel = true) {
    canvas.setPenColor(platform::clBlack);
    canvas.MoveTo(f.left, f.bottom);
    canvas.LineTo(f.right, f.bottom);
    canvas.MoveTo(f.left, f.bottom);
    canvas.LineTo(f.left, yAxisTop);
    if (!withLabel)
        return;
    canvas.setFontName("Times new roman");
    canvas.TextOut(f.left + yLabelOffset, f.top, "y");
}

} // namespace

void drawScatterPlot(const DrawTargets& t) {
    PlotFrame& f = t.frame;
    t.canvas.Refresh();
    if (t.figure) {
        t.figure->plot.Refresh();
        t.figure->line.Refresh();
    }
    f.left = frameLeft;
    f.right = frameRight;
    f.top = frameTop;
    f.bottom = frameBottom;
    drawAxes(t.canvas, f);
    if (t.figure)
        drawAxes(t.figure->plot, f, false);

    const int n = points::readTableIntoStore(t.table, t.store, t.ilpunk, t.pkon, t.separator);
    const auto& xs = t.store.xs;
    const auto& ys = t.store.ys;

    // The extents start from slot 0 even when no point was read.
    // xMin and yMin are the frame's own fields from here on, so a failure in
    // a later step leaves them as far as they got.
    double& xMin = f.xMin;
    double& yMin = f.yMin;
    double xMax = xs[0], yMax = ys[0];
    xMin = xs[0];
    yMin = ys[0];
    for (int i = 0; i < n; ++i) {
        if (xs[i] > xMax)
            xMax = xs[i];
        if (ys[i] > yMax)
            yMax = ys[i];
        if (xs[i] < xMin)
            xMin = xs[i];
        if (ys[i] < yMin)
            yMin = ys[i];
    }
    const bool anyNegativeY = yMin < 0;

    xMin = storeDouble(xMin - tenth * (Extended(xMax) - xMin));
    // A tenth of |xMax| to the right; a factor 1.1 on a negative xMax would
    // move the window's right end left of the largest x and mirror the plot.
    xMax = xMax >= 0 ? storeDouble(elevenTenths * xMax) : storeDouble(xMax - tenth * xMax);
    yMin = storeDouble(yMin - tenth * (Extended(yMax) - yMin));
    // On purpose from the yMin just widened, as the design computes it: the
    // top margin is a tenth of the widened span.
    yMax = storeDouble(yMax + tenth * (Extended(yMax) - yMin));
    // The axis may stand at y = 0 only when no point lies below it.
    if (yMin < 0 && !anyNegativeY)
        yMin = 0;

    f.xScale = storeDouble(platform::divide(Extended(f.right - f.left), Extended(xMax) - xMin));
    f.yScale = storeDouble(platform::divide(Extended(f.bottom - f.top), Extended(yMax) - yMin));

    for (int i = 0; i < n; ++i) {
        const int px = pixelX(f, xs[i]);
        const int py = pixelY(f, ys[i]);
        t.canvas.Ellipse(px - 2, py - 2, px + 2, py + 2);
        if (t.figure)
            t.figure->plot.Ellipse(px - 2, py - 2, px + 2, py + 2);
    }
}

void FigureDrawing::replay(platform::Canvas& canvas) const {
    plot.replay(canvas);
    line.replay(canvas, false);
}

} // namespace plot
