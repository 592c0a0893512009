// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_frame.h"

#include "platform/canvas.h"

#include <string>
#include <vector>

namespace plot {

struct Tick {
    int pixel; // x on the x axis, y on the y axis
    double value;
    std::string label; // the general text, with the given separator
};

struct AxisTicks {
    std::vector<Tick> x, y;
};

// Ticks for the axes of the last draw's frame at steps of 1, 2 or 5 times a
// power of ten, as many as fit without their labels touching (labels are
// taken as `charWidth` pixels a character, `lineHeight` pixels high). None
// for an axis whose scale is 0 or not finite (before any draw).
AxisTicks axisTicks(const PlotFrame& frame, char separator, int charWidth = 6, int lineHeight = 12);

// How many pixels left of the plot area's edge (x = 0) the numbers that
// drawAxisTicks writes beside the y axis reach; 0 when they stay inside.
int yLabelOverhang(const PlotFrame& frame, char separator);

// How far the drawing of a plot with its ticks reaches to the left and to
// the right, in the area's pixels: the y axis's numbers on the left (or
// the axis itself), the x axis, its rings and its last number on the right.
struct DrawnExtent {
    int left, right;
};
DrawnExtent drawnExtent(const PlotFrame& frame, char separator);

// Draws the ticks and their numbers beside the axes, for a plot as a file
// or on paper (whose figure names the axes); the screen keeps its own
// drawing.
void drawAxisTicks(platform::Canvas& canvas, const PlotFrame& frame, char separator);

} // namespace plot
