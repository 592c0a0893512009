// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/color.h"
#include "platform/replayable_canvas.h"
#include "plot/plot_file.h"
#include "plot/plot_frame.h"

#include <QFont>
#include <QImage>
#include <QSize>

class QPainter;

namespace app {

// What the plot area shows, to be drawn again elsewhere by the same calls.
struct PlotPicture {
    const platform::ReplayableCanvas& drawing;
    const plot::PlotFrame& frame;
    QSize area;                // the plot area in screen pixels
    QFont font;                // the area's own font
    platform::Palette palette; // the colours the screen used
    char separator;            // for the tick numbers
};

// Room on the left of a file's picture for the numbers of the y axis: at
// least this, more where the numbers are longer.
inline constexpr int tickMargin = 40;
int tickMarginFor(const PlotPicture& picture);

// The picture's size in screen pixels once ticks and their room are added.
QSize reportSize(const PlotPicture& picture);

// Paints the picture into `painter` at the report size: the same drawing as
// the screen, then the axes' ticks with their numbers and the name "x".
void paintReportPlot(QPainter& painter, const PlotPicture& picture);

// The picture as an image redrawn at `scale` (2 or 4) times the screen's
// pixels, with ticks; a 1x image is the screen's own, taken from the area.
QImage scaledPlotImage(const PlotPicture& picture, int scale);

// Writes the plot to the file: PNG (1x: `screen` exactly; 2x, 4x: redrawn),
// SVG or PDF (vector, with ticks). The file is replaced only once complete;
// EInOutError when it cannot be written.
void savePlot(const plot::PlotFile& file, const PlotPicture& picture, const QImage& screen);

} // namespace app
