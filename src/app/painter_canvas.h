// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/canvas.h"

#include <QFont>
#include <QPainter>

#include <string>

namespace app {

// Text as the plot writes it, on the screen and elsewhere alike: the design
// font `fontName` at `pixelSize` pixels, top-left at (x, y), its box first
// filled with `background`.
void drawPlotText(QPainter& painter, int x, int y, const std::string& text,
                  const std::string& fontName, int pixelSize, const QColor& background,
                  const QColor& colour);

// The plot's canvas over any painter (a vector file, a printer, an image of
// another scale), in the plot area's pixel coordinates: a pixel (x, y) is
// the unit square from (x, y), so lines run between pixel centres and an
// ellipse fills the centres of its box, as on the screen.
class PainterCanvas : public platform::Canvas {
public:
    // How wide a line is: one of the area's pixels (scaled with the painter,
    // for files and paper), or one pixel of the device (a screen of a higher
    // pixel ratio).
    enum class Lines { AreaPixel, DevicePixel };
    // `area`: the plot area's size in pixels; `font`: the area's own font.
    PainterCanvas(QPainter& painter, QSize area, QFont font, platform::Palette palette,
                  Lines lines = Lines::AreaPixel);

    // Every text in the canvas's own font, whatever font name the drawing
    // sets: a figure's texts share one family.
    void keepFontFamily() { keepFamily_ = true; }

    platform::Color penColor() const override { return pen_; }
    void setPenColor(platform::Color color) override { pen_ = color; }
    void setFontName(const std::string& name) override {
        if (!keepFamily_)
            fontName_ = name;
    }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Refresh() override;

private:
    QColor colour(platform::Color c) const;
    QPen pen() const;

    QPainter& painter_;
    QSize area_;
    QFont font_;
    platform::Palette palette_;
    Lines lines_;
    platform::Color pen_ = platform::clBlack;
    std::string fontName_;
    bool keepFamily_ = false;
    QPoint at_;
};

} // namespace app
