// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot/plot_frame.h"

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/replayable_canvas.h"
#include "platform/string_grid.h"
#include "points/point_store.h"

#include <string>

namespace commands {

// What a report's figure draws of the plot: the axes and the rings of the
// last draw, without the label "y" (the figure names its axes), and the line
// of the last fit alone, in black; never a range mark.
struct FigureDrawing {
    platform::ReplayableCanvas plot, line;
    // Draws the figure's plot, then its line, onto `canvas`.
    void replay(platform::Canvas& canvas) const;
};

struct DrawTargets {
    platform::Canvas& canvas;
    const platform::StringGrid& table;
    points::PointStore& store;
    plot::PlotFrame& frame;
    platform::TextBox& ilpunk;
    platform::TextBox& pkon;
    char separator;                  // the regional settings' decimal separator
    FigureDrawing* figure = nullptr; // drawn alike, where there is one
    // Whether the points carry their uncertainties (drawn as error bars).
    bool uncertainties = false;
};

// The error bars a draw drew: whether any point had a u(x), a u(y).
struct DrawnBars {
    bool ux = false;
    bool uy = false;
};

// "Rysuj": clears the plot area, draws the axes and the label "y", reads the
// table into the store (count into ilpunk and pkon), works out the data
// window and the scales, and marks every point with a ring; the figure's
// drawing gets the same, and loses its line. With the uncertainties, the
// data window holds every bar's ends too, and each point gets its error bars
// (±u(y) upright, ±u(x) across, with end caps) under the rings. A failure
// stops the command at its step; what was drawn and stored before stays.
DrawnBars drawScatterPlot(const DrawTargets& targets);

// The legend's text for the points: "pomiary", with "± u(y)", "± u(x)" or
// "± u(x), u(y)" for the bars drawn.
std::string measurementsLegend(DrawnBars bars);

} // namespace commands
