// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Paints fills, lines and ellipses straight into a caller's pixel buffer. Lines and ellipses first
// work out which steps or box pixels can be visible and loop over those alone, then write through
// plot, which drops whatever still lies outside. Coordinates are widened before subtracting, and
// this 128-bit type holds the line's products, which can pass 64 bits.
__extension__ typedef __int128 Wide;

void plot(PixelBuffer b, long long x, long long y, std::uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < b.width && y < b.height)
        b.bits[y * b.stride + x] = rgb;
}

// Step indices i in [0, steps) for which start + sign*i lies in [0, size).
void visibleSteps(long long start, int sign, long long size, long long steps, long long& lo,
                  long long& hi) {
    // With start -5, sign 1, size 10 and 20 steps, lo is 5 and hi 14; a line wholly outside gives
    // lo above hi.
    if (sign > 0) {
        lo = -start;
        hi = size - 1 - start;
    } else {
        lo = start - (size - 1);
        hi = start;
    }
    lo = std::max(lo, 0LL);
    hi = std::min(hi, steps - 1);
}

} // namespace

void fillAll(PixelBuffer b, std::uint32_t rgb) {
    for (int y = 0; y < b.height; ++y)
        std::fill_n(b.bits + y * b.stride, b.width, rgb);
}

void drawLine(PixelBuffer b, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    const long long dx = std::llabs(static_cast<long long>(x1) - x0);
    const long long dy = std::llabs(static_cast<long long>(y1) - y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const long long steps = xMajor ? dx : dy;
    const long long minor = xMajor ? dy : dx;
    // Only the longer axis is clipped here; plot checks the other one. With equal end points steps
    // is 0, so hi stays -1 and the division below is never reached.
    long long lo = 0, hi = -1;
    if (xMajor)
        visibleSteps(x0, sx, b.width, steps, lo, hi);
    else
        visibleSteps(y0, sy, b.height, steps, lo, hi);
    for (long long i = lo; i <= hi; ++i) {
        // Rounds i * minor / steps in integers, halves up: for dx 4 and dy 2, m runs 0, 1, 1, 2.
        const long long m =
            static_cast<long long>((Wide(2) * i * minor + steps) / (Wide(2) * steps));
        if (xMajor)
            plot(b, x0 + sx * i, y0 + sy * m, rgb);
        else
            plot(b, x0 + sx * m, y0 + sy * i, rgb);
    }
}

void drawEllipse(PixelBuffer b, int left, int top, int right, int bottom, std::uint32_t pen,
                 std::uint32_t brush) {
    const long long w = static_cast<long long>(right) - left;
    const long long h = static_cast<long long>(bottom) - top;
    if (w <= 0 || h <= 0)
        return;
    // Pixel (i, j) of the box is inside when its centre satisfies
    // ((2i+1-w)/w)^2 + ((2j+1-h)/h)^2 <= 1.
    auto inside = [w, h](long long i, long long j) {
        if (i < 0 || j < 0 || i >= w || j >= h)
            return false;
        // In a box 4 wide and high the corner gives u = v = -0.75, a sum of 1.125, and is left
        // out; in a 3 by 3 box it gives 8/9 and is painted.
        const long double u = static_cast<long double>(2 * i + 1 - w) / w;
        const long double v = static_cast<long double>(2 * j + 1 - h) / h;
        return u * u + v * v <= 1.0L;
    };
    // The loop bounds are clipped to the buffer, but inside() tests the full box, so an ellipse
    // cut by the buffer's border gets no false outline there.
    const long long iLo = std::max(0LL, -static_cast<long long>(left));
    const long long iHi = std::min(w, static_cast<long long>(b.width) - left);
    const long long jLo = std::max(0LL, -static_cast<long long>(top));
    const long long jHi = std::min(h, static_cast<long long>(b.height) - top);
    for (long long j = jLo; j < jHi; ++j)
        for (long long i = iLo; i < iHi; ++i) {
            if (!inside(i, j))
                continue;
            const bool edge =
                !inside(i - 1, j) || !inside(i + 1, j) || !inside(i, j - 1) || !inside(i, j + 1);
            plot(b, left + i, top + j, edge ? pen : brush);
        }
}

} // namespace platform
