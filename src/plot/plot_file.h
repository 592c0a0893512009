// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace plot {

enum class PlotFormat { Png, Svg, Pdf };

struct PlotFile {
    std::string path;
    PlotFormat format;
    int scale; // for PNG: 1, 2 or 4 times the screen's pixels
};

// The file for a name chosen to save the plot in: the format by its
// extension (.png, .svg, .pdf in any letter case; any other name gets that
// of `unnamed`, the format chosen beside the name), the scale from an "@2x"
// or "@4x" just before the extension, or else `scale`.
PlotFile plotFile(const std::string& chosen, int scale = 1, PlotFormat unnamed = PlotFormat::Png);

} // namespace plot
