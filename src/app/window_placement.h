// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class QScrollArea;
class QScreen;
class QWidget;

namespace app {

// Where a window of `frame` size goes on a screen whose free area is
// `available`: at `design` when it fits there, otherwise moved as little as
// needed to fit, and to the area's top-left corner along a side where the
// screen is smaller than the window.
QPoint placeOnScreen(const QRect& available, const QSize& frame, const QPoint& design);

// Where a window of `size` goes next to the main window `main` on a screen
// whose free area is `area`: beside its right edge when there is room, else
// over its right part; always on the screen.
QPoint besideWindow(const QRect& main, const QSize& size, const QRect& area);

// The window manager's frame is not known before a window is shown: the
// room kept for a title bar and thin borders around `window`.
QMargins frameAllowance(const QWidget& window);

// The frame the window manager gave `framed`, or, while it has none,
// frameAllowance's estimate.
QMargins frameOf(const QWidget& framed);

// Puts `window`, not yet placed, beside the main window `main` as
// besideWindow says, made smaller first where it would not fit on the
// screen's free area with its frame (taken to be as the main window's).
void placeBeside(QWidget& window, const QWidget& main);

// Shows the main window `form` at its design position on `screen`. Where the
// screen's free area, less the window manager's frame, is smaller than the
// window, its content is shown instead in a scroll area of the area's size
// (kept in `holder`), every control reachable and every position of the
// design kept inside; a control that takes the focus there is scrolled into
// view whole. The frame is first estimated (frameAllowance), then, once the
// window manager has framed the window, the window is fitted and placed once
// more with its real frame; without a window manager the estimate stays.
// Returns the window first shown.
QWidget* showMainWindow(QWidget& form, const QPoint& design, const QScreen* screen,
                        std::unique_ptr<QScrollArea>& holder);

} // namespace app
