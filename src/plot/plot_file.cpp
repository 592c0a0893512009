// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_file.h"

#include <algorithm>

namespace plot {

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(),
                      text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); });
}

} // namespace

PlotFile plotFile(const std::string& chosen, int scale) {
    PlotFile file{chosen, PlotFormat::Png, scale};
    if (endsWith(chosen, ".svg"))
        file.format = PlotFormat::Svg;
    else if (endsWith(chosen, ".pdf"))
        file.format = PlotFormat::Pdf;
    else if (!endsWith(chosen, ".png"))
        file.path += ".png";
    const std::string stem = file.path.substr(0, file.path.size() - 4);
    if (endsWith(stem, "@2x"))
        file.scale = 2;
    else if (endsWith(stem, "@4x"))
        file.scale = 4;
    return file;
}

} // namespace plot
