// SPDX-License-Identifier: GPL-3.0-or-later
#include "axis_ticks.h"

#include "points/number_text.h"

#include <cmath>

namespace plot {

namespace {

// Ticks over lo..hi with at least `minGap` pixels between neighbours and
// between labels; `labelSize` gives a label's extent along the axis.
template <typename ToPixel, typename LabelSize>
std::vector<Tick> ticksFor(double lo, double hi, double pixelsPerUnit, ToPixel toPixel,
                           LabelSize labelSize, char separator) {
    std::vector<Tick> ticks;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || !std::isfinite(pixelsPerUnit) ||
        pixelsPerUnit <= 0)
        return ticks;
    const double span = hi - lo;
    double magnitude = std::pow(10.0, std::floor(std::log10(span / 10)));
    static constexpr double steps[] = {1, 2, 5};
    for (int attempt = 0; attempt < 60; ++attempt) {
        for (const double m : steps) {
            const double step = m * magnitude;
            const double first = std::ceil(lo / step);
            const double last = std::floor(hi / step);
            if (last - first > 50)
                continue;
            std::vector<Tick> candidate;
            for (double k = first; k <= last; ++k) {
                const double value = k * step;
                candidate.push_back({toPixel(value), value,
                                     points::FloatToStr(value == 0 ? 0.0 : value, separator)});
            }
            bool apart = true;
            for (std::size_t i = 1; i < candidate.size() && apart; ++i) {
                const double gap = std::abs(candidate[i].pixel - candidate[i - 1].pixel);
                apart =
                    gap >=
                    (labelSize(candidate[i].label) + labelSize(candidate[i - 1].label)) / 2.0 + 4;
            }
            if (apart)
                return candidate;
        }
        magnitude *= 10;
    }
    return ticks;
}

} // namespace

AxisTicks axisTicks(const PlotFrame& f, char separator, int charWidth, int lineHeight) {
    AxisTicks t;
    if (f.xScale != 0 && f.right > f.left)
        t.x = ticksFor(
            f.xMin, f.xMin + (f.right - f.left) / f.xScale, f.xScale,
            [&](double v) { return pixelX(f, v); },
            [&](const std::string& label) { return static_cast<double>(label.size() * charWidth); },
            separator);
    if (f.yScale != 0 && f.bottom > f.top)
        t.y = ticksFor(
            f.yMin, f.yMin + (f.bottom - f.top) / f.yScale, f.yScale,
            [&](double v) { return pixelY(f, v); },
            [&](const std::string&) { return static_cast<double>(lineHeight); }, separator);
    return t;
}

void drawAxisTicks(platform::Canvas& canvas, const PlotFrame& f, char separator) {
    constexpr int charWidth = 6, lineHeight = 12, tickLength = 4;
    const AxisTicks ticks = axisTicks(f, separator, charWidth, lineHeight);
    const platform::Color pen = canvas.penColor();
    canvas.setPenColor(platform::clBlack);
    for (const Tick& t : ticks.x) {
        canvas.MoveTo(t.pixel, f.bottom);
        canvas.LineTo(t.pixel, f.bottom + tickLength);
        canvas.TextOut(t.pixel - static_cast<int>(t.label.size()) * charWidth / 2,
                       f.bottom + tickLength + 1, t.label);
    }
    for (const Tick& t : ticks.y) {
        canvas.MoveTo(f.left - tickLength, t.pixel);
        canvas.LineTo(f.left, t.pixel);
        canvas.TextOut(f.left - tickLength - 2 - static_cast<int>(t.label.size()) * charWidth,
                       t.pixel - lineHeight / 2, t.label);
    }
    if (!ticks.x.empty())
        canvas.TextOut(f.right + 4, f.bottom - lineHeight / 2, "x");
    canvas.setPenColor(pen);
}

} // namespace plot
