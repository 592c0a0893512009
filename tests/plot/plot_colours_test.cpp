// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/plot_colours.h"

#include <gtest/gtest.h>

// Checks that the plot takes over the desktop's face and text colours as a pair or not at all: a
// face too dark, or text too pale for it, brings in black on 0xF0F0F0 for both.
TEST(PlotPalette, KeepsALightDesktopsColoursAndReplacesADarkOnes) {
    // Black and white give the greatest ratio, (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1.
    EXPECT_DOUBLE_EQ(plot::contrastRatio(0x000000, 0xFFFFFF), 21);
    EXPECT_DOUBLE_EQ(plot::contrastRatio(0x808080, 0x808080), 1);
    const struct {
        const char* what;
        platform::Palette system, used;
    } cases[] = {
        {"the design's face", {0xF0F0F0, 0x000000}, {0xF0F0F0, 0x000000}},
        {"a light grey desktop", {0xEFEFEF, 0x202020}, {0xEFEFEF, 0x202020}},
        {"a dark desktop", {0x353535, 0xFFFFFF}, {0xF0F0F0, 0x000000}},
        {"light face, pale text", {0xF0F0F0, 0xC0C0C0}, {0xF0F0F0, 0x000000}},
        {"a mid grey where blue fades", {0x7F7F7F, 0x000000}, {0xF0F0F0, 0x000000}},
    };
    for (const auto& c : cases) {
        const platform::Palette used = plot::plotPalette(c.system);
        EXPECT_EQ(used.btnFace, c.used.btnFace) << c.what;
        EXPECT_EQ(used.windowText, c.used.windowText) << c.what;
    }
}
