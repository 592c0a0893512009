// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_colours.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace plot {

namespace {

// Judges colours by relative luminance: each channel is made linear, then weighted by its share in
// brightness. Contrast, the palette choice and the text lightening all build on that one number.
double luminance(std::uint32_t rgb) {
    const auto channel = [](std::uint32_t value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

} // namespace

double contrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    // Adding 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

platform::Palette plotPalette(const platform::Palette& system) {
    using platform::Color;
    // One weak mark replaces the whole palette, so face and marks still come from a single set.
    for (const Color mark : {Color::Black, Color::Red, Color::Blue, Color::WindowText})
        if (contrastRatio(platform::rgb(mark, system), system.btnFace) < 3)
            return platform::Palette{};
    return system;
}

} // namespace plot

namespace plot {

bool isDarkFace(std::uint32_t face) {
    return luminance(face) < luminance(0x777777);
}

std::uint32_t readableOn(std::uint32_t colour, std::uint32_t face) {
    if (!isDarkFace(face))
        return colour;
    const auto mix = [&](int share) { // share of 32 of white
        std::uint32_t out = 0;
        for (const int shift : {16, 8, 0}) {
            // Share 8 turns pure red into 0xFF3F3F: 255 stays 255, and 0 becomes 255 * 8 / 32 =
            // 63.
            const std::uint32_t c = (colour >> shift) & 0xFF;
            out |= ((c * (32 - share) + 255u * share) / 32) << shift;
        }
        return out;
    };
    // Share 0 is the colour itself, so one that already reaches 7 comes back unchanged.
    for (int share = 0; share < 32; ++share)
        if (contrastRatio(mix(share), face) >= 7)
            return mix(share);
    return 0xFFFFFF;
}

} // namespace plot
