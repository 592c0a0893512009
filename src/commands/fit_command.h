// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scatter_plot.h"

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/string_grid.h"
#include "plot/plot_frame.h"
#include "regression/fit_report.h"

namespace commands {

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
    char separator;                    // the regional settings' decimal separator
    FigureDrawing* figure = nullptr;   // its line: this fit's alone, where there is one
    platform::Label* method = nullptr; // the line that names the fit, where there is one
    bool uncertainties = false;        // the u(x), u(y) columns are read (they are shown)
    bool throughOrigin = false;        // the line y = A x
};

// "Wylicz parametry": fits the table rows from ppocz to pkon (at most row
// 99), writes their count into ilpunk before any arithmetic, shows A and B
// with their standard errors, writes r into poziom and draws the fitted line
// over the fit range with the pen as the last drawing left it. A failure
// stops the command at its step; what it wrote before stays. Returns the
// completed fit, for the report.
// With `uncertainties` the range's u(y) and u(x) choose the fit (weighted
// when every point has a u(y)), and `throughOrigin` asks for y = A x; the
// absolute uncertainties are shown beside A and B, and `method` names the
// fit with its χ²/ν and p. An ordinary fit leaves `method` empty.
regression::FitRecord fitAndShow(const FitTargets& targets);

} // namespace commands
