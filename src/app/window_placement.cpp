// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_placement.h"

#include "accessible_roles.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

int placeAlong(int start, int length, int design, int size) {
    if (size > length)
        return start;
    return std::clamp(design, start, start + length - size);
}

} // namespace

QPoint placeOnScreen(const QRect& available, const QSize& frame, const QPoint& design) {
    return {placeAlong(available.left(), available.width(), design.x(), frame.width()),
            placeAlong(available.top(), available.height(), design.y(), frame.height())};
}

} // namespace app

namespace app {

QPoint besideWindow(const QRect& main, const QSize& size, const QRect& area) {
    const int beside = main.right() + 1;
    const int x =
        beside + size.width() - 1 <= area.right() ? beside : main.right() + 1 - size.width();
    return {placeAlong(area.left(), area.width(), x, size.width()),
            placeAlong(area.top(), area.height(), main.top(), size.height())};
}

QMargins frameAllowance(const QWidget& window) {
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const int border = std::max(4, titleBar / 4);
    return {border, titleBar + border, border, border};
}

namespace {

// At a ratio such as 1.5 every size and place is rounded to the nearest
// device pixel, the screen's area too: a pixel kept on each side holds the
// frame on the screen all the same.
void keepClearOfRounding(const QWidget& window, QRect& area, QMargins& frame) {
    const qreal ratio = window.devicePixelRatioF();
    if (ratio != std::floor(ratio)) {
        area.adjust(0, 0, -1, -1);
        frame += QMargins(1, 1, 1, 1);
    }
}

} // namespace

QMargins frameOf(const QWidget& framed) {
    const QRect outer = framed.frameGeometry(), inner = framed.geometry();
    if (outer == inner)
        return frameAllowance(framed);
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void placeBeside(QWidget& window, const QWidget& main) {
    const QScreen* screen = main.screen();
    QRect area = screen ? screen->availableGeometry() : main.frameGeometry();
    QMargins frame = frameOf(main);
    keepClearOfRounding(main, area, frame);
    window.resize(window.size().boundedTo(area.size().shrunkBy(frame)));
    window.move(besideWindow(main.frameGeometry(), window.size().grownBy(frame), area));
}

namespace {

// Scrolls `bar` as little as brings the span of `length` at `start` whole
// into a view of `view`, with a little room around it where the view has it;
// the span's start where it is longer than the view.
void scrollToShow(QScrollBar& bar, int start, int length, int view) {
    const int room = std::clamp((view - length) / 2, 0, 4);
    int value = bar.value();
    if (length > view || start - room < value)
        value = start - room;
    else if (start + length + room > value + view)
        value = start + length + room - view;
    bar.setValue(value);
}

// The scroll area the window's content stands in when the screen is too
// small for it, made the first time it is needed.
QScrollArea* holderFor(QWidget& form, std::unique_ptr<QScrollArea>& holder) {
    if (holder)
        return holder.get();
    holder = std::make_unique<QScrollArea>();
    holder->setObjectName(QStringLiteral("Form1Przewijany"));
    readAsWindow(holder.get());
    holder->setWindowTitle(form.windowTitle());
    holder->setWidgetResizable(false);
    holder->setFrameShape(QFrame::NoFrame);
    holder->setWidget(&form); // the design's positions stay, inside
    // The area itself is no stop of the Tab order, and whatever takes the
    // focus inside it is scrolled into view (whole: the toolkit's own scroll
    // brings only a text box's cursor into view, which leaves the rest of
    // the box cut off).
    holder->setFocusPolicy(Qt::NoFocus);
    QScrollArea* scroller = holder.get();
    QObject::connect(qApp, &QApplication::focusChanged, scroller,
                     [scroller](QWidget*, QWidget* now) {
                         QWidget* content = scroller->widget();
                         if (!now || !content || !content->isAncestorOf(now))
                             return;
                         const QPoint at = now->mapTo(content, QPoint(0, 0));
                         scrollToShow(*scroller->horizontalScrollBar(), at.x(), now->width(),
                                      scroller->viewport()->width());
                         scrollToShow(*scroller->verticalScrollBar(), at.y(), now->height(),
                                      scroller->viewport()->height());
                     });
    form.show();
    return scroller;
}

// Shows `form`, or the scroll area holding it, in `area` with room for a
// frame of `frame`, at `design` where it fits. Returns the window shown.
QWidget* fitOnScreen(QWidget& form, const QPoint& design, QRect area, QMargins frame,
                     std::unique_ptr<QScrollArea>& holder) {
    keepClearOfRounding(form, area, frame);
    const QSize room = area.marginsRemoved(frame).size();
    // A bar in one direction takes room from the other.
    const int bar = form.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool across = form.width() > room.width(), down = form.height() > room.height();
    down = down || (across && form.height() + bar > room.height());
    across = across || (down && form.width() + bar > room.width());
    QWidget* window = &form;
    if (across || down || holder) {
        QWidget* focus = form.focusWidget();
        QScrollArea* scroller = holderFor(form, holder);
        scroller->resize(std::min(form.width() + (down ? bar : 0), room.width()),
                         std::min(form.height() + (across ? bar : 0), room.height()));
        window = scroller;
        if (focus && !focus->hasFocus())
            focus->setFocus(); // lost where the form has just moved inside
    }
    window->move(placeOnScreen(area, window->size().grownBy(frame), design));
    window->show();
    return window;
}

// Fits the window again, once, with the frame the window manager has given
// it, as soon as that frame is known.
class RealFrame : public QObject {
public:
    RealFrame(QWidget& form, QWidget& window, const QPoint& design, const QRect& area,
              std::unique_ptr<QScrollArea>& holder)
        : QObject(&form), form_(form), window_(&window), design_(design), area_(area),
          holder_(holder) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ ||
            (event->type() != QEvent::Move && event->type() != QEvent::Resize))
            return false;
        const QRect outer = window_->frameGeometry(), inner = window_->geometry();
        if (outer == inner)
            return false; // no frame yet, or no window manager to give one
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        window_->removeEventFilter(this);
        QTimer::singleShot(0, this, [this, frame] {
            fitOnScreen(form_, design_, area_, frame, holder_);
            deleteLater();
        });
        return false;
    }

private:
    QWidget& form_;
    QWidget* window_;
    QPoint design_;
    QRect area_;
    std::unique_ptr<QScrollArea>& holder_;
};

} // namespace

QWidget* showMainWindow(QWidget& form, const QPoint& design, const QScreen* screen,
                        std::unique_ptr<QScrollArea>& holder) {
    const QRect area = screen ? screen->availableGeometry() : QRect(design, form.size());
    // The frame is known only once the window manager has put it around the
    // shown window: until then, an estimate.
    QWidget* window = fitOnScreen(form, design, area, frameAllowance(form), holder);
    new RealFrame(form, *window, design, area, holder);
    return window;
}

} // namespace app
