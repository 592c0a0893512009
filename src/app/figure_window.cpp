// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

// The figure scaled to fit `size` and centred, on white; a word where
// nothing is drawn yet.
void paintFitted(QPainter& painter, QSize size, const std::optional<PlotPicture>& picture) {
    // White goes over the whole area first, since the fitted figure may leave bands at the sides
    // or above and below.
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (!picture) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Nic jeszcze nie narysowano: „Rysuj” rysuje punkty."));
        return;
    }
    // The smaller ratio wins, so the whole figure fits and keeps its shape. A figure of 800 x 600
    // in an area of 400 x 600 gives min(0.5, 1.0) = 0.5: it is drawn 400 x 300, with 150 left
    // white above and below.
    const QSize figure = reportSize(*picture);
    const double scale =
        std::min(double(size.width()) / figure.width(), double(size.height()) / figure.height());
    painter.save();
    // Moved before scaling, so these offsets are in the area's units and not in the figure's.
    painter.translate((size.width() - figure.width() * scale) / 2,
                      (size.height() - figure.height() * scale) / 2);
    painter.scale(scale, scale);
    paintReportPlot(painter, *picture);
    painter.restore();
}

} // namespace

class FigureWindow::View : public QWidget {
public:
    View(std::function<std::optional<PlotPicture>()> figure, QWidget* parent)
        : QWidget(parent), figure_(std::move(figure)) {
        setObjectName(QStringLiteral("wykres"));
        setAccessibleName(QStringLiteral("Wykres do raportu"));
        setMinimumSize(160, 120);
        setFocusPolicy(Qt::StrongFocus); // the Menu key opens its menu
    }
    // Asks for the figure afresh, as a paint does. Unlike paintEvent it catches nothing, so what
    // the figure function throws reaches the caller.
    QImage image() const {
        const qreal ratio = devicePixelRatioF();
        // At a ratio of 2 a view of 640 x 480 gives 1280 x 960 pixels. Setting the ratio before
        // the painter is made lets paintFitted go on working in 640 x 480.
        QImage image(size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        paintFitted(painter, size(), figure_());
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Nothing may unwind through the toolkit's frames: a figure that
        // cannot be made (memory) leaves the window white until the next paint.
        try {
            paintFitted(painter, size(), figure_());
        } catch (...) {
            painter.fillRect(rect(), Qt::white);
        }
    }

private:
    // Called at each paint and each image(); no picture is kept between calls, so whatever it
    // refers to must outlive the view.
    std::function<std::optional<PlotPicture>()> figure_;
};

FigureWindow::FigureWindow(std::function<std::optional<PlotPicture>()> figure, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(new View(std::move(figure), this)) {
    setObjectName(QStringLiteral("wykresDoRaportu"));
    setWindowTitle(QStringLiteral("Wykres do raportu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // The window's menu, on the figure and by its keys.
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    copyFigure = new QAction(QStringLiteral("Kopiuj wykres"), this);
    copyFigure->setShortcut(QKeySequence::Copy);
    saveFigure = new QAction(QStringLiteral("Zapisz wykres…"), this);
    saveFigure->setShortcut(QKeySequence::Save);
    for (QAction* action : {copyFigure, saveFigure}) {
        // The same two actions go to the window and to the view: the view's context menu lists the
        // view's own actions, and the shortcuts work wherever the focus is in this window.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        view_->addAction(action);
    }
    resize(640, 480);
}

QImage FigureWindow::image() const {
    return view_->image();
}

void FigureWindow::redraw() {
    // Only schedules a paint; several calls before it runs become one, which then asks for the
    // figure.
    view_->update();
}

void FigureWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace app
