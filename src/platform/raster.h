// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// Integer pixel rasterisation with exact, documented semantics; clipped to
// the buffer, and cheap however far outside it the coordinates lie.
namespace platform {

struct PixelBuffer {
    std::uint32_t* bits;
    int width;
    int height;
    std::ptrdiff_t stride; // pixels from one row to the next
};

void fillAll(PixelBuffer buffer, std::uint32_t rgb);

// The pixels (x0 + i*dx/steps, y0 + i*dy/steps), each coordinate rounded half
// away from the start, for i = 0 .. steps-1 where steps = max(|dx|, |dy|):
// the start pixel drawn, the end pixel not.
void drawLine(PixelBuffer buffer, int x0, int y0, int x1, int y1, std::uint32_t rgb);

// Pixels of the box whose centres lie inside the ellipse inscribed in it;
// those with a 4-neighbour outside it get the pen, the others the brush.
void drawEllipse(PixelBuffer buffer, int left, int top, int right, int bottom, std::uint32_t pen,
                 std::uint32_t brush);

} // namespace platform
