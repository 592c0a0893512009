// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/color.h"

#include <cstdint>

namespace plot {

// The contrast ratio of two 0xRRGGBB colours, from 1 (the same) to 21
// (black on white), by their relative luminance.
double contrastRatio(std::uint32_t a, std::uint32_t b);

// The colours the plot area paints with: the system's, unless one of the
// plot's marks (black, red, blue, the window text) would fall below a
// contrast of 3 : 1 against the system's button face, as on a dark desktop;
// then the light face and black text of a light desktop, so that every mark
// stays readable.
platform::Palette plotPalette(const platform::Palette& system);

// A face darker than mid grey (a dark desktop).
bool isDarkFace(std::uint32_t face);

// A text colour on a face: unchanged on a light face; on a dark one, mixed
// toward white until its colour stands at least 7 : 1 against the face, so
// that a red error stays readable: small text's antialiased strokes reach
// only part of their colour, and they still stand at 4.5 : 1 or more.
std::uint32_t readableOn(std::uint32_t colour, std::uint32_t face);

} // namespace plot
