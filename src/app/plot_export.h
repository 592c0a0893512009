// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/color.h"
#include "platform/replayable_canvas.h"
#include "plot/figure_layout.h"
#include "plot/plot_file.h"
#include "plot/plot_frame.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QSize>

#include <optional>
#include <string>

class QPainter;

namespace app {

// What a figure shows of the plot area, to be drawn again elsewhere by the
// same calls: its drawing, then the fitted line's where there is one.
struct PlotPicture {
    const platform::ReplayableCanvas& drawing;
    const plot::PlotFrame& frame;
    QSize area;                // the plot area in screen pixels
    platform::Palette palette; // the colours the screen used
    char separator;            // for the tick numbers
    // The figure's own texts, and the fitted line's while it is on the plot.
    plot::FigureText text = {};
    std::optional<std::string> fittedLine = {};
    // The points' legend text, naming their error bars where drawn.
    std::string measurements = "pomiary";
    // Which fit the line is, as the legend names it.
    std::string fitLabel = "dopasowanie";
    const platform::ReplayableCanvas* line = nullptr;
};

// The one family of every text of a figure, tick numbers included: a
// sans-serif face the package depends on (fonts-dejavu-core), with every
// sign the figure writes (Δ, ·, ⁻, ⁴, −), so that no text needs a second
// font and every SVG reader sets it alike.
inline constexpr const char* figureFamily = "DejaVu Sans";
// At this height its digits are no wider than the 6 pixels the ticks'
// numbers are set by.
inline constexpr int figureTextPixels = 9;
QFont figureFont();

// The picture's size in screen pixels once ticks, the title, the axes'
// names and the legend are added (the title left out when not `withTitle`).
QSize reportSize(const PlotPicture& picture, bool withTitle = true);

// Paints the figure into `painter` at the report size, on white: the
// picture's drawing, the axes' ticks with their numbers, the title, the
// axes' names (the y name turned along its axis) and the legend.
void paintReportPlot(QPainter& painter, const PlotPicture& picture, bool withTitle = true);

// The figure as an image at `scale` (1, 2 or 4) times the screen's pixels.
QImage scaledPlotImage(const PlotPicture& picture, int scale);

// The figure as the file's bytes: PNG (1x: `oneX` exactly, the figure at
// the screen's scale or as a window shows it; 2x, 4x: redrawn), SVG or PDF
// (vector).
QByteArray plotFileBytes(const plot::PlotFile& file, const PlotPicture& picture,
                         const QImage& oneX);

// Puts the bytes of a figure or a printed page in the file as a save puts a
// point file there (whole or not at all, keeping a replaced file's rights);
// EInOutError naming `what` ("wykresu"), the file and the reason in Polish
// when it cannot.
void writeReportFile(const std::string& what, const std::string& path, const QByteArray& bytes);

// Writes the plot to the file.
void savePlot(const plot::PlotFile& file, const PlotPicture& picture, const QImage& oneX);

} // namespace app
