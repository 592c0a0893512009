// SPDX-License-Identifier: GPL-3.0-or-later
#include "scatter_plot.h"

#include "platform/exceptions.h"
#include "platform/extended.h"
#include "plot/error_bars.h"
#include "points/uncertainties.h"

#include <cstdint>

namespace commands {

using plot::barEnds;
using plot::drawErrorBars;
using plot::pixelX;
using plot::pixelY;
using plot::PlotFrame;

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

// Why an axis has no length: no point at all, or all of them at one x
// (which only 0 leaves without a margin) or one y.
std::string noLengthReason(int n, const std::string& axis) {
    if (n == 0)
        return "W tabeli nie ma żadnego punktu: punktem jest wiersz z wypełnionymi kolumnami x i "
               "y.";
    return "Oś " + axis + " nie ma długości: wszystkie " + axis + " są równe" +
           (axis == "x" ? " 0." : ".");
}

} // namespace

std::string measurementsLegend(DrawnBars bars) {
    if (bars.ux && bars.uy)
        return "pomiary ± u(x), u(y)";
    if (bars.ux)
        return "pomiary ± u(x)";
    return bars.uy ? "pomiary ± u(y)" : "pomiary";
}

DrawnBars drawScatterPlot(const DrawTargets& t) {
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

    const int n = points::readMeasurementsIntoStore(t.table, t.store, t.ilpunk, t.pkon, t.separator,
                                                    t.uncertainties);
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
    // With bars, the ends of every bar instead of the points alone, so
    // that each bar is seen whole.
    const DrawnBars bars{t.uncertainties && points::anyUx(t.store, n),
                         t.uncertainties && points::anyUy(t.store, n)};
    for (int i = 0; i < n; ++i) {
        const auto [left, right] = barEnds(xs[i], bars.ux ? t.store.uxs[i] : 0);
        const auto [lower, upper] = barEnds(ys[i], bars.uy ? t.store.uys[i] : 0);
        if (right > xMax)
            xMax = right;
        if (upper > yMax)
            yMax = upper;
        if (left < xMin)
            xMin = left;
        if (lower < yMin)
            yMin = lower;
    }
    const bool anyNegativeY = yMin < 0;

    try {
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

        // An axis of no length cannot be spread over the frame.
        const auto scale = [&](int pixels, double low, double high, const std::string& axis) {
            const std::string why = noLengthReason(n, axis);
            try {
                return storeDouble(platform::divide(Extended(pixels), Extended(high) - low));
            } catch (platform::EZeroDivide& e) {
                e.explain(why);
                throw;
            } catch (platform::EInvalidOp& e) {
                e.explain(why);
                throw;
            }
        };
        f.xScale = scale(f.right - f.left, xMin, xMax, "x");
        f.yScale = scale(f.bottom - f.top, yMin, yMax, "y");

        if (bars.ux || bars.uy)
            for (int i = 0; i < n; ++i) {
                drawErrorBars(t.canvas, f, xs[i], ys[i], t.store.uxs[i], t.store.uys[i]);
                if (t.figure)
                    drawErrorBars(t.figure->plot, f, xs[i], ys[i], t.store.uxs[i], t.store.uys[i]);
            }
        for (int i = 0; i < n; ++i) {
            const int px = pixelX(f, xs[i]);
            const int py = pixelY(f, ys[i]);
            t.canvas.Ellipse(px - 2, py - 2, px + 2, py + 2);
            if (t.figure)
                t.figure->plot.Ellipse(px - 2, py - 2, px + 2, py + 2);
        }
    } catch (platform::Exception& e) {
        // Unless said more nearly above: a span too wide or too narrow.
        e.explain("Osi wykresu nie da się wyznaczyć dla tych punktów: ich skala wykracza poza "
                  "zakres liczb podwójnej precyzji.");
        throw;
    }
    return bars;
}

void FigureDrawing::replay(platform::Canvas& canvas) const {
    plot.replay(canvas);
    line.replay(canvas, false);
}

} // namespace commands
