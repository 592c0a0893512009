// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fit_report.h"

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/string_grid.h"
#include "plot/plot_frame.h"
#include "plot/scatter_plot.h"

namespace regression {

struct FitTargets {
    const platform::StringGrid& table;
    const platform::TextBox& ppocz;
    const platform::TextBox& pkon;
    platform::TextBox& ilpunk;
    platform::Label& Label11;  // A
    platform::Label& Label10;  // "±"
    platform::Label& Label8;   // sA
    platform::Label& Label9;   // B
    platform::Label& Label12;  // "±"
    platform::Label& Label13;  // sB
    platform::TextBox& poziom; // r
    platform::Canvas& canvas;
    const plot::PlotFrame& frame;
    char separator;                        // the regional settings' decimal separator
    plot::FigureDrawing* figure = nullptr; // its line: this fit's alone, where there is one
};

// "Wylicz parametry": fits the table rows from ppocz to pkon (at most row
// 99), writes their count into ilpunk before any arithmetic, shows A and B
// with their standard errors, writes r into poziom and draws the fitted line
// over the fit range with the pen as the last drawing left it. A failure
// stops the command at its step; what it wrote before stays. Returns the
// completed fit, for the report.
FitRecord fitAndShow(const FitTargets& targets);

} // namespace regression
