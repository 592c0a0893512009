// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/extended.h"

#include <cstdint>

namespace plot {

// The geometry of the last plot: the pixel frame and the data-to-pixel
// mapping. Zero at start; written only by the draw command.
struct PlotFrame {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    double xMin = 0;
    double yMin = 0;
    double xScale = 0;
    double yScale = 0;
};

// left + Round((x - xMin) * xScale), in extended precision, halves to even.
std::int32_t pixelX(const PlotFrame& frame, platform::Extended x);
// bottom - Round((y - yMin) * yScale), likewise.
std::int32_t pixelY(const PlotFrame& frame, platform::Extended y);

} // namespace plot
