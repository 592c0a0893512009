// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_frame.h"

namespace plot {

using platform::Extended;

// Maps data values to pixels, x rightwards from the left edge, y upwards from the bottom: with
// bottom 100, yMin 0 and yScale 10, y = 2.5 lands on 75.
std::int32_t pixelX(const PlotFrame& frame, Extended x) {
    return platform::pixelCoordinate(frame.left, +1,
                                     (x - frame.xMin) * static_cast<Extended>(frame.xScale));
}

std::int32_t pixelY(const PlotFrame& frame, Extended y) {
    return platform::pixelCoordinate(frame.bottom, -1,
                                     (y - frame.yMin) * static_cast<Extended>(frame.yScale));
}

} // namespace plot
