// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/image_canvas.h"
#include "platform/replayable_canvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace app {

// The plot area: an image of its own size that its canvas paints into and
// that paintEvent only copies to the screen, so the plot survives the window
// being covered, moved or restored.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);
    ~PaintBox() override;

    // Made at the size of the design; call once the widget has it. What is
    // drawn since the last Refresh is kept, to be drawn again elsewhere.
    platform::Canvas& canvas();
    const platform::ReplayableCanvas& picture();
    // The colours the plot paints with.
    platform::Palette colours() const { return colours_; }
    // The picture as it stands (a copy).
    QImage image() const;

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void contextMenuWanted(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Canvas;
    Canvas& imageCanvas();
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<platform::ReplayableCanvas> replayable_;
    platform::Palette colours_;
};

} // namespace app
