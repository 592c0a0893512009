// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_canvas.h"

#include "design_fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QString>

namespace app {

// Draws a plot's canvas calls through a QPainter, in the plot area's pixel coordinates. Colours
// are resolved against the palette given here, and MoveTo and LineTo share the current point at_.
// TextOut hands font_.pixelSize() on, which is -1 for a font set in points, so the constructor
// settles a pixel size first.
PainterCanvas::PainterCanvas(QPainter& painter, QSize area, QFont font, platform::Palette palette,
                             Lines lines)
    : painter_(painter), area_(area), font_(std::move(font)), palette_(palette), lines_(lines),
      fontName_(font_.family().toStdString()) {
    // A widget's font is set in points; the plot's texts are sized in pixels.
    if (font_.pixelSize() <= 0)
        font_.setPixelSize(QFontInfo(font_).pixelSize());
}

QColor PainterCanvas::colour(platform::Color c) const {
    return QColor::fromRgb(platform::rgb(c, palette_));
}

QPen PainterCanvas::pen() const {
    QPen p(colour(pen_), lines_ == Lines::DevicePixel ? 0 : 1); // 0: one device pixel
    // QPen's default square cap would carry each line half its width past both ends.
    p.setCapStyle(Qt::FlatCap);
    return p;
}

void PainterCanvas::MoveTo(int x, int y) {
    at_ = QPoint(x, y);
}

void PainterCanvas::LineTo(int x, int y) {
    // MoveTo(2, 3) then LineTo(5, 3) draws from (2.5, 3.5) to (5.5, 3.5).
    const QPointF from(at_.x() + 0.5, at_.y() + 0.5), to(x + 0.5, y + 0.5);
    at_ = QPoint(x, y);
    if (from == to)
        return; // the end pixel is not drawn: nothing at all
    painter_.setPen(pen());
    painter_.drawLine(from, to);
}

void drawPlotText(QPainter& painter, int x, int y, const std::string& text,
                  const std::string& fontName, int pixelSize, const QColor& background,
                  const QColor& colour) {
    const QFont font = designFont(QString::fromStdString(fontName), pixelSize);
    const QString qtext = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(qtext), metrics.height()), background);
    painter.setFont(font);
    painter.setPen(colour);
    // drawText takes the baseline, so the ascent is added to make y the text's top.
    painter.drawText(x, y + metrics.ascent(), qtext);
}

void PainterCanvas::TextOut(int x, int y, const std::string& text) {
    drawPlotText(painter_, x, y, text, fontName_, font_.pixelSize(), colour(platform::clBtnFace),
                 colour(platform::clWindowText));
}

void PainterCanvas::Ellipse(int left, int top, int right, int bottom) {
    painter_.setPen(pen());
    painter_.setBrush(colour(platform::clBtnFace));
    // Right and bottom are exclusive: Ellipse(10, 10, 15, 15) outlines a box from 10.5 to 14.5,
    // through the centres of pixels 10 and 14.
    painter_.drawEllipse(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    // The brush stays in the painter and would fill shapes drawn later.
    painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::Refresh() {
    painter_.fillRect(QRect(QPoint(0, 0), area_), colour(platform::clBtnFace));
    // Undoes any setFontName; the pen colour and current point stay.
    fontName_ = font_.family().toStdString();
}

} // namespace app
