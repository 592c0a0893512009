// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_frame.h"

#include "platform/canvas.h"

#include <span>

// The residuals against x, around their zero line: drawn the same on the
// residuals' window and in its figures.
namespace plot {

struct ResidualPoint {
    double x;
    double residual;
};

// The frame of an area `width` by `height`: x from a little below the
// smallest x to a little above the largest, y symmetric about 0 a little
// beyond the largest residual (±1 when all are 0), with room left of the
// axis for the y numbers and below it for the x numbers.
PlotFrame residualFrame(std::span<const ResidualPoint> points, int width, int height,
                        char separator);

// Clears the area, then draws the axes, the zero line (blue) and a ring a
// point; drawAxisTicks adds the numbers.
void drawResidualPlot(platform::Canvas& canvas, std::span<const ResidualPoint> points,
                      const PlotFrame& frame);

} // namespace plot
