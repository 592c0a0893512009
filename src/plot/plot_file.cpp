// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_file.h"

#include <algorithm>
#include <iterator>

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

PlotFile plotFile(const std::string& chosen, int scale, PlotFormat unnamed) {
    static constexpr struct {
        PlotFormat format;
        const char* extension;
    } formats[] = {{PlotFormat::Png, ".png"}, {PlotFormat::Svg, ".svg"}, {PlotFormat::Pdf, ".pdf"}};
    PlotFile file{chosen, unnamed, scale};
    const auto named = std::find_if(std::begin(formats), std::end(formats),
                                    [&](const auto& f) { return endsWith(chosen, f.extension); });
    if (named != std::end(formats))
        file.format = named->format;
    else
        file.path += std::find_if(std::begin(formats), std::end(formats), [&](const auto& f) {
                         return f.format == unnamed;
                     })->extension;
    const std::string stem = file.path.substr(0, file.path.size() - 4);
    if (endsWith(stem, "@2x"))
        file.scale = 2;
    else if (endsWith(stem, "@4x"))
        file.scale = 4;
    return file;
}

} // namespace plot
