// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_placement.h"

#include "accessible_roles.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include <algorithm>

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

QWidget* showMainWindow(QWidget& form, const QPoint& design, const QScreen* screen,
                        std::unique_ptr<QScrollArea>& holder) {
    const QRect area = screen ? screen->availableGeometry() : QRect(design, form.size());
    const QMargins frame = frameAllowance(form);
    const QSize room = area.marginsRemoved(frame).size();
    QWidget* window = &form;
    if (form.width() > room.width() || form.height() > room.height()) {
        holder = std::make_unique<QScrollArea>();
        holder->setObjectName(QStringLiteral("Form1Przewijany"));
        readAsWindow(holder.get());
        holder->setWindowTitle(form.windowTitle());
        holder->setWidgetResizable(false);
        holder->setFrameShape(QFrame::NoFrame);
        holder->setWidget(&form); // the design's positions stay, inside
        // The area itself is no stop of the Tab order, and whatever takes
        // the focus inside it is scrolled into view.
        holder->setFocusPolicy(Qt::NoFocus);
        // (whole: the toolkit's own scroll brings only a text box's cursor
        // into view, which leaves the rest of the box cut off).
        QScrollArea* scroller = holder.get();
        QObject::connect(qApp, &QApplication::focusChanged, scroller,
                         [scroller](QWidget*, QWidget* now) {
                             QWidget* content = scroller->widget();
                             if (!now || !content || !content->isAncestorOf(now))
                                 return;
                             const QRect r(now->mapTo(content, QPoint(0, 0)), now->size());
                             constexpr int room = 4;
                             scroller->ensureVisible(r.center().x(), r.center().y(),
                                                     r.width() / 2 + room, r.height() / 2 + room);
                         });
        form.show();
        const int bar = holder->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const bool across = form.width() > room.width(), down = form.height() > room.height();
        holder->resize(std::min(form.width() + (down ? bar : 0), room.width()),
                       std::min(form.height() + (across ? bar : 0), room.height()));
        window = holder.get();
    }
    const auto place = [window, area, design] {
        window->move(placeOnScreen(area, window->frameGeometry().size(), design));
    };
    place();
    window->show();
    QTimer::singleShot(0, window, place); // again with the window manager's frame, once known
    return window;
}

} // namespace app
