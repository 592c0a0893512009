// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint_box.h"

#include "painter_canvas.h"

#include "plot/plot_colours.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

namespace app {

class PaintBox::Canvas : public platform::ImageCanvas {
public:
    Canvas(PaintBox* box, platform::Palette palette)
        : ImageCanvas(box->width(), box->height(), box->font().family().toStdString(), palette),
          box_(box), image_(reinterpret_cast<uchar*>(bits()), width(), height(), width() * 4,
                            QImage::Format_RGB32) {}
    const QImage& image() const { return image_; }

protected:
    // Text in the current font name at the area's font height, in the window
    // text colour on the background colour.
    void drawText(int x, int y, const std::string& text) override {
        QPainter painter(&image_);
        drawPlotText(painter, x, y, text, fontName(), box_->font().pixelSize(),
                     QColor::fromRgb(opaque(platform::clBtnFace)),
                     QColor::fromRgb(opaque(platform::clWindowText)));
    }
    void changed() override { box_->update(); }

private:
    PaintBox* box_;
    QImage image_;
};

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PaintBox::~PaintBox() = default;

platform::Canvas& PaintBox::canvas() {
    imageCanvas();
    return *replayable_;
}

const platform::ReplayableCanvas& PaintBox::picture() {
    imageCanvas();
    return *replayable_;
}

PaintBox::Canvas& PaintBox::imageCanvas() {
    if (!canvas_) {
        const QPalette& p = palette();
        const platform::Palette system{p.color(QPalette::Button).rgb() & 0xFFFFFFu,
                                       p.color(QPalette::WindowText).rgb() & 0xFFFFFFu};
        colours_ = plot::plotPalette(system);
        canvas_ = std::make_unique<Canvas>(this, colours_);
        replayable_ = std::make_unique<platform::ReplayableCanvas>(*canvas_);
    }
    return *canvas_;
}

QImage PaintBox::image() const {
    return canvas_ ? canvas_->image().copy() : QImage();
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPaintDevice* device =
        painter.paintEngine() ? painter.paintEngine()->paintDevice() : this;
    // At a pixel ratio of 1 the screen shows the image's pixels themselves;
    // at any other, the same calls are drawn at the device's resolution, so
    // lines are one device pixel wide and text is sharp.
    if (!device || device->devicePixelRatioF() == 1) {
        painter.drawImage(0, 0, imageCanvas().image());
        return;
    }
    imageCanvas();
    PainterCanvas canvas(painter, size(), font(), colours_, PainterCanvas::Lines::DevicePixel);
    replayable_->replay(canvas);
}

void PaintBox::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuWanted(event->globalPos());
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit mousePressed(event->button(), event->modifiers(), at.x(), at.y());
}

} // namespace app
