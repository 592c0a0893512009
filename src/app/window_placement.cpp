// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_placement.h"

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
