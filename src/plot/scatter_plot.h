// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_frame.h"

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/string_grid.h"
#include "points/point_store.h"

namespace plot {

struct DrawTargets {
    platform::Canvas& canvas;
    const platform::StringGrid& table;
    points::PointStore& store;
    PlotFrame& frame;
    platform::TextBox& ilpunk;
    platform::TextBox& pkon;
    char separator; // the regional settings' decimal separator
    // Whether the points carry their uncertainties (drawn as error bars).
    bool uncertainties = false;
};

// "Rysuj": clears the plot area, draws the axes and the label "y", reads the
// table into the store (count into ilpunk and pkon), works out the data
// window and the scales, and marks every point with a ring. A failure stops
// the command at its step; what was drawn and stored before stays.
void drawScatterPlot(const DrawTargets& targets);

} // namespace plot
