// SPDX-License-Identifier: GPL-3.0-or-later
#include "axis_ticks.h"

#include "points/conversions.h"
#include "points/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace plot {

namespace {

constexpr int fewestTicks = 2, mostTicks = 12;
// How the numbers are set beside the axes on a file's picture.
constexpr int charWidth = 6, lineHeight = 12, tickLength = 4;

// Where a y tick's number starts: right-aligned beside the tick.
int yLabelLeft(const PlotFrame& f, const Tick& t) {
    return f.left - tickLength - 2 - static_cast<int>(t.label.size()) * charWidth;
}

// The decimal k · m · 10^e as the general text: its digits are exact, so two
// ticks of one step never share a label.
std::string decimalLabel(std::int64_t multiple, int e, char separator) {
    if (multiple == 0)
        return "0";
    points::SignificantDigits d;
    d.negative = multiple < 0;
    d.digits = std::to_string(std::llabs(multiple));
    d.exponent = static_cast<int>(d.digits.size()) + e;
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return points::generalText(d, separator);
}

// The ticks k · m · 10^e within lo..hi, k counted by an integer; none when
// a tick would stand more than a sixty-fourth of a step from its double.
std::vector<Tick> multiplesOf(int m, int e, long double first, long double count,
                              const std::function<int(double)>& toPixel, char separator) {
    const long double power = std::pow(10.0L, static_cast<long double>(e));
    const long double step = m * power;
    std::vector<Tick> ticks;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        const std::int64_t multiple = (static_cast<std::int64_t>(first) + i) * m;
        const long double exact = static_cast<long double>(multiple) * power;
        // The double nearest to the decimal itself, so that its label reads back to it.
        const double value =
            points::decimalToDouble(multiple < 0, std::to_string(std::llabs(multiple)), e);
        if (std::fabs(static_cast<long double>(value) - exact) > step / 64 ||
            (!ticks.empty() && !(value > ticks.back().value)))
            return {};
        ticks.push_back({toPixel(value), value, decimalLabel(multiple, e, separator)});
    }
    return ticks;
}

// Ticks over lo..hi at a step of 1, 2 or 5 times a power of ten: the
// smallest step that gives at most `mostTicks` ticks, each at its double,
// with labels apart (`labelSize` gives a label's extent along the axis).
// When no such step gives two ticks (a span of a few doubles' spacing), the
// two ends instead.
std::vector<Tick> ticksFor(double lo, double hi, double pixelsPerUnit,
                           const std::function<int(double)>& toPixel,
                           const std::function<double(const std::string&)>& labelSize,
                           char separator) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || !std::isfinite(pixelsPerUnit) ||
        pixelsPerUnit <= 0)
        return {};
    const auto ends = [&] {
        return std::vector<Tick>{{toPixel(lo), lo, points::cellText(lo, separator)},
                                 {toPixel(hi), hi, points::cellText(hi, separator)}};
    };
    const long double span = static_cast<long double>(hi) - lo;
    const int lowest = static_cast<int>(std::floor(std::log10(span))) - 2;
    static constexpr int mantissas[] = {1, 2, 5};
    // From a hundredth of the span (far more than mostTicks) up to where one
    // tick is left; each step is one (m, e) pair, so the search is bounded.
    for (int e = lowest; e <= lowest + 3; ++e)
        for (const int m : mantissas) {
            const long double step = m * std::pow(10.0L, static_cast<long double>(e));
            const long double first = std::ceil(lo / step), last = std::floor(hi / step);
            const long double count = last - first + 1;
            if (count > mostTicks)
                continue;
            if (count < fewestTicks)
                return ends();
            const std::vector<Tick> ticks = multiplesOf(m, e, first, count, toPixel, separator);
            bool apart = !ticks.empty();
            for (std::size_t i = 1; i < ticks.size() && apart; ++i)
                apart = std::abs(ticks[i].pixel - ticks[i - 1].pixel) >=
                        (labelSize(ticks[i].label) + labelSize(ticks[i - 1].label)) / 2.0 + 4;
            if (apart)
                return ticks;
        }
    return ends();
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

int yLabelOverhang(const PlotFrame& f, char separator) {
    int overhang = 0;
    for (const Tick& t : axisTicks(f, separator, charWidth, lineHeight).y)
        overhang = std::max(overhang, -yLabelLeft(f, t));
    return overhang;
}

DrawnExtent drawnExtent(const PlotFrame& f, char separator) {
    // A ring reaches 2 pixels beyond its point, a line 1 beyond its last pixel.
    DrawnExtent e{f.left - tickLength, f.right + 3};
    const AxisTicks ticks = axisTicks(f, separator, charWidth, lineHeight);
    for (const Tick& t : ticks.y)
        e.left = std::min(e.left, yLabelLeft(f, t));
    for (const Tick& t : ticks.x)
        e.right = std::max(e.right, t.pixel + static_cast<int>(t.label.size()) * charWidth -
                                        static_cast<int>(t.label.size()) * charWidth / 2);
    return e;
}

void drawAxisTicks(platform::Canvas& canvas, const PlotFrame& f, char separator) {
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
        canvas.TextOut(yLabelLeft(f, t), t.pixel - lineHeight / 2, t.label);
    }
    canvas.setPenColor(pen);
}

} // namespace plot
