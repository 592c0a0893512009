// SPDX-License-Identifier: GPL-3.0-or-later
#include "range_picking.h"

#include "platform/exceptions.h"
#include "platform/extended.h"
#include "points/conversions.h"
#include "points/input_reasons.h"

#include <algorithm>

namespace commands {

using plot::pixelX;
using plot::pixelY;
using plot::PlotFrame;

namespace {

// A range mark is a vertical stroke through the press, from this many pixels
// above it to this many below.
constexpr int markAbove = 5;
constexpr int markBelow = 10;

// Erasing and drawing share this stroke, so a mark is painted over exactly where it stood: a press
// at y = 100 runs from 95 to 110.
void drawMark(platform::Canvas& canvas, MarkPosition at, platform::Color color) {
    canvas.setPenColor(color);
    canvas.MoveTo(at.x, at.y - markAbove);
    canvas.LineTo(at.x, at.y + markBelow);
}

// The data x under pixel column x of the last plot.
double pressedX(const PlotFrame& f, int x) {
    // Undoes the plot's scaling: with left 37, xScale 24 and xMin 1, column 85 gives 48 / 24 + 1 =
    // 3.
    const platform::Extended offset = static_cast<platform::Extended>(x) - f.left;
    return platform::storeDouble(platform::divide(offset, f.xScale) + f.xMin);
}

enum class Kind { Start, End };

void pick(const PickTargets& t, Kind kind, int x, int y) {
    const int count = points::boxInteger(t.ilpunk, points::searchedCountBox);
    // Keeps the search inside the store when ilpunk holds a larger number.
    const int m = std::min(count, points::PointStore::capacity);
    MarkPosition& mark = kind == Kind::Start ? t.marks.startMark : t.marks.endMark;
    // The old mark goes before the press is converted, so a failed conversion leaves it erased
    // while the box keeps its number.
    drawMark(t.canvas, mark, platform::clBtnFace);
    double c = 0;
    try {
        c = pressedX(t.frame, x);
    } catch (platform::Exception& e) {
        e.explain(t.frame.xScale == 0
                      ? "Wykres nie ma jeszcze osi x, z której można odczytać wskazane miejsce: "
                        "najpierw naciśnij „Rysuj”."
                      : "Wskazanego miejsca nie da się przeliczyć na x: skala osi x wykracza "
                        "poza zakres liczb podwójnej precyzji.");
        throw;
    }

    // Points are numbered from 1 and scanned in store order. For x of 1, 2, 4, 7 and a press at 3,
    // the start is 3 and the end is 2. With no x beyond the press both give m. The end scan begins
    // at 2, so a found end is never below 1.
    int found = m;
    for (int i = kind == Kind::Start ? 1 : 2; i <= m; ++i)
        if (t.store.xs[i - 1] > c) {
            found = kind == Kind::Start ? i : i - 1;
            break;
        }
    (kind == Kind::Start ? t.ppocz : t.pkon).setText(points::IntToStr(found));
    drawMark(t.canvas, {x, y}, kind == Kind::Start ? platform::clRed : platform::clBlue);
    // Remembered so that the next pick of this kind can paint it over.
    mark = {x, y};
}

} // namespace

void pickRange(const PickTargets& t, int x, int y) {
    if (t.checkBox1.checked() && t.x_pocz.checked())
        pick(t, Kind::Start, x, y);
    if (t.checkBox1.checked() && t.x_konc.checked())
        pick(t, Kind::End, x, y);
}

bool pressPicks(const platform::Toggle& checkBox1, const platform::Toggle& x_pocz,
                const platform::Toggle& x_konc) {
    return checkBox1.checked() && (x_pocz.checked() || x_konc.checked());
}

} // namespace commands
