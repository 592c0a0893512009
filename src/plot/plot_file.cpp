// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_file.h"

#include "platform/path_names.h"

#include <algorithm>
#include <iterator>

namespace plot {

// Settles path, format and scale from a chosen name: a known extension decides the format,
// otherwise the fallback format's extension is appended.
PlotFile plotFile(const std::string& chosen, int scale, PlotFormat unnamed) {
    // Every format needs a row, as the fallback lookup is dereferenced unchecked, and every
    // extension needs four characters for the cut below.
    static constexpr struct {
        PlotFormat format;
        const char* extension;
    } formats[] = {{PlotFormat::Png, ".png"}, {PlotFormat::Svg, ".svg"}, {PlotFormat::Pdf, ".pdf"}};
    PlotFile file{chosen, unnamed, scale};
    const auto named = std::find_if(std::begin(formats), std::end(formats), [&](const auto& f) {
        return platform::hasExtension(chosen, f.extension);
    });
    if (named != std::end(formats))
        file.format = named->format;
    else
        file.path += std::find_if(std::begin(formats), std::end(formats), [&](const auto& f) {
                         return f.format == unnamed;
                     })->extension;
    const std::string stem = file.path.substr(0, file.path.size() - 4);
    if (platform::hasExtension(stem, "@2x"))
        file.scale = 2;
    else if (platform::hasExtension(stem, "@4x"))
        file.scale = 4;
    return file;
}

} // namespace plot
