// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_frame.h"

#include "platform/canvas.h"

// A point's error bars, drawn alike on every plot that has them.
namespace plot {

// The ends of a bar from v by ±u, each rounded to a double as the frame's
// extents take them; a u of 0 (none) gives v at both ends.
struct BarEnds {
    double low, high;
};
BarEnds barEnds(double v, double u);

// The bars of the point (x, y) in the canvas's pen: ±u(y) upright and ±u(x)
// across, each with its end caps; a u of 0 draws no bar. Each line ends on
// its last pixel, kept within the 32-bit pixel coordinates.
void drawErrorBars(platform::Canvas& canvas, const PlotFrame& frame, double x, double y, double ux,
                   double uy);

} // namespace plot
