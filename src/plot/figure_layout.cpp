// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_layout.h"

#include <algorithm>

namespace plot {

FigureText residualFigureText(const FigureText& main) {
    return {"", main.xName, "reszta: " + main.yName};
}

std::string pageHeading(const FigureText& text) {
    return text.title.empty() ? "Regresja liniowa" : text.title;
}

std::vector<LegendEntry> legendEntries(const std::optional<std::string>& fittedLine,
                                       const std::string& measurements, const std::string& label) {
    std::vector<LegendEntry> entries{{measurements, false}};
    if (fittedLine)
        entries.push_back({label + ": " + *fittedLine, true});
    return entries;
}

FigureLayout layOutFigure(const FigureText& text, const std::vector<LegendEntry>& legend,
                          const PlotFrame& frame, int areaWidth, int areaHeight,
                          const DrawnExtent& drawn, int lineHeight,
                          const std::function<int(const std::string&)>& width) {
    constexpr int pad = 6;
    FigureLayout l;
    // The y name, turned, takes a line's height just left of the numbers;
    // the area's empty columns left of them and right of the plot stay out.
    const int yNameRoom = text.yName.empty() ? 0 : lineHeight + pad / 2;
    l.plotX = pad + yNameRoom - drawn.left;
    l.plotY = text.title.empty() ? pad : 2 * lineHeight;
    const int frameMiddleX = l.plotX + (frame.left + frame.right) / 2;
    if (!text.title.empty())
        l.title =
            PlacedText{0, lineHeight / 3, text.title}; // centred below, once the width is known
    l.yName = {pad + lineHeight / 2, l.plotY + (frame.top + frame.bottom) / 2, text.yName};
    // The x axis's numbers end a line below its tick marks; the area below
    // them is empty, and the x name takes its place.
    const int belowNumbers = l.plotY + std::min(areaHeight, frame.bottom + 5 + lineHeight + 1);
    l.xName = {frameMiddleX - width(text.xName) / 2, belowNumbers + pad / 2, text.xName};
    int bottom = text.xName.empty() ? belowNumbers : l.xName.y + lineHeight;
    int right = l.plotX + std::min(areaWidth, drawn.right) + pad;
    right = std::max(right, l.xName.x + width(text.xName) + pad);
    const int plotRight = right;
    const int markX = l.plotX + frame.left;
    const int textX = markX + FigureLayout::markWidth + pad;
    const auto addRow = [&](const LegendEntry& entry, bool marked) {
        bottom += pad / 2;
        l.legend.push_back({markX, bottom, textX, entry, marked});
        right = std::max(right, textX + width(entry.text) + pad);
        bottom += lineHeight;
    };
    for (const LegendEntry& entry : legend) {
        const auto colon = entry.text.find(": ");
        if (textX + width(entry.text) + pad <= plotRight || colon == std::string::npos) {
            addRow(entry, true);
            continue;
        }
        addRow({entry.text.substr(0, colon + 1), entry.line}, true);
        addRow({entry.text.substr(colon + 2), entry.line}, false);
    }
    l.height = bottom + pad;
    if (l.title)
        right = std::max(right, width(text.title) + 2 * pad);
    l.width = right;
    if (l.title)
        l.title->x = (l.width - width(text.title)) / 2;
    return l;
}

} // namespace plot
