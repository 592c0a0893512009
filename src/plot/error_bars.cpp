// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_bars.h"

#include "platform/extended.h"

#include <algorithm>
#include <cstdint>

namespace plot {

using platform::Extended;
using platform::storeDouble;

namespace {

// Half the length of an error bar's end cap.
constexpr int capHalf = 2;

// v moved by d, kept within the 32-bit pixel coordinates (which a far
// point's pixel may already stand at).
int shifted(int v, int d) {
    return static_cast<int>(
        std::clamp<long long>(static_cast<long long>(v) + d, INT32_MIN, INT32_MAX));
}

// A line from one pixel to another, both ends drawn.
void drawSegment(platform::Canvas& canvas, int x0, int y0, int x1, int y1) {
    canvas.MoveTo(x0, y0);
    canvas.LineTo(shifted(x1, (x1 > x0) - (x1 < x0)), shifted(y1, (y1 > y0) - (y1 < y0)));
}

} // namespace

BarEnds barEnds(double v, double u) {
    if (!(u > 0))
        return {v, v};
    return {storeDouble(Extended(v) - u), storeDouble(Extended(v) + u)};
}

void drawErrorBars(platform::Canvas& canvas, const PlotFrame& f, double x, double y, double ux,
                   double uy) {
    const int px = pixelX(f, x);
    const int py = pixelY(f, y);
    if (uy > 0) {
        const BarEnds ends = barEnds(y, uy);
        const int low = pixelY(f, ends.low);
        const int high = pixelY(f, ends.high);
        drawSegment(canvas, px, low, px, high);
        drawSegment(canvas, shifted(px, -capHalf), low, shifted(px, capHalf), low);
        drawSegment(canvas, shifted(px, -capHalf), high, shifted(px, capHalf), high);
    }
    if (ux > 0) {
        const BarEnds ends = barEnds(x, ux);
        const int left = pixelX(f, ends.low);
        const int right = pixelX(f, ends.high);
        drawSegment(canvas, left, py, right, py);
        drawSegment(canvas, left, shifted(py, -capHalf), left, shifted(py, capHalf));
        drawSegment(canvas, right, shifted(py, -capHalf), right, shifted(py, capHalf));
    }
}

} // namespace plot
