// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_frame.h"

#include "platform/canvas.h"

#include <span>

// The residuals against x, around their zero line: drawn the same on the
// residuals' window and in its figures.
namespace plot {

// A residual with the uncertainties of its point (0: none), drawn as the
// scatter plot draws them.
struct ResidualPoint {
    double x;
    double residual;
    double ux = 0, uy = 0;
};

// The frame of an area `width` by `height`: x from a little below the
// smallest x to a little above the largest, y symmetric about 0 a little
// beyond the largest residual (±1 when all are 0), with room left of the
// axis for the y numbers and below it for the x numbers. A point's error
// bars count with both their ends, so that each is seen whole.
PlotFrame residualFrame(std::span<const ResidualPoint> points, int width, int height,
                        char separator);

// Clears the area, then draws the axes, the zero line (blue), the error
// bars and over them a ring a point, bars and rings in black;
// drawAxisTicks adds the numbers.
void drawResidualPlot(platform::Canvas& canvas, std::span<const ResidualPoint> points,
                      const PlotFrame& frame);

} // namespace plot
