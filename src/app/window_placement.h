// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace app {

// Where a window of `frame` size goes on a screen whose free area is
// `available`: at `design` when it fits there, otherwise moved as little as
// needed to fit, and to the area's top-left corner along a side where the
// screen is smaller than the window.
QPoint placeOnScreen(const QRect& available, const QSize& frame, const QPoint& design);

} // namespace app
