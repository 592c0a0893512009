// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "axis_ticks.h"
#include "plot_frame.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A report's figure: the plot as drawn, with the texts a lab report asks of
// a figure around it.
namespace plot {

// The texts the figure adds: its title (none by default) and its axes'
// names, quantity and unit ("Δl [m]").
struct FigureText {
    std::string title;
    std::string xName = "x";
    std::string yName = "y";
};

// The residual plot's figure: no title, the main figure's x name, and the
// residual of its y ("reszta: Δl [m]").
FigureText residualFigureText(const FigureText& main);

// A printed page's heading: the figure's title, or "Regresja liniowa".
std::string pageHeading(const FigureText& text);

// The legend: the points' mark, and while the last fit's line is on the
// plot that line ("dopasowanie: y = …").
struct LegendEntry {
    std::string text;
    bool line; // the line's mark, else the points'
};
// `measurements` names the points (with their error bars, where drawn).
// `label` names the fit ("dopasowanie", "dopasowanie ważone", …).
std::vector<LegendEntry> legendEntries(const std::optional<std::string>& fittedLine,
                                       const std::string& measurements = "pomiary",
                                       const std::string& label = "dopasowanie");

struct PlacedText {
    int x, y; // the text's top left; for the y name, the centre it turns about
    std::string text;
};

// Where everything stands, in the plot's pixels: the plot area (as drawn,
// with its ticks; only the part from `drawn.left` to `drawn.right` shows, so
// the plot fills the figure's width) at `plotX`, `plotY`, the title centred
// above it, the x name centred under the x axis's numbers, the y name
// turned along the y axis next to its numbers, and the legend's rows below
// the x name, each a mark `markWidth` wide and its text; a text wider than
// the plot goes on after its ": " on a row of its own, so that the figure
// keeps the plot's width.
struct FigureLayout {
    int width = 0, height = 0;
    int plotX = 0, plotY = 0; // where the area's top left goes
    std::optional<PlacedText> title;
    PlacedText xName, yName;
    struct Row {
        int markX, y, textX;
        LegendEntry entry;
        bool marked = true; // a row that goes on with the text above has no mark
    };
    std::vector<Row> legend;
    static constexpr int markWidth = 20;
};

// `width` measures a text in pixels; lines are `lineHeight` high. The area
// is `areaWidth` by `areaHeight`; `frame` is its axes, `drawn` how far its
// drawing reaches (drawnExtent).
FigureLayout layOutFigure(const FigureText& text, const std::vector<LegendEntry>& legend,
                          const PlotFrame& frame, int areaWidth, int areaHeight,
                          const DrawnExtent& drawn, int lineHeight,
                          const std::function<int(const std::string&)>& width);

} // namespace plot
