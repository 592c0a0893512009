// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot/plot_frame.h"

#include "platform/canvas.h"
#include "platform/controls.h"
#include "points/point_store.h"

namespace commands {

struct MarkPosition {
    int x = 0;
    int y = 0;
};

// Where the last start and end marks were drawn; (0, 0) at start.
struct RangeMarks {
    MarkPosition startMark;
    MarkPosition endMark;
};

struct PickTargets {
    platform::Canvas& canvas;
    const platform::Toggle& checkBox1;
    const platform::Toggle& x_pocz;
    const platform::Toggle& x_konc;
    const platform::TextBox& ilpunk;
    platform::TextBox& ppocz;
    platform::TextBox& pkon;
    const points::PointStore& store;
    const plot::PlotFrame& frame;
    RangeMarks& marks;
};

// A press at (x, y) on the plot. With the range check box ticked and x_pocz
// selected, the first point right of the press becomes the start (ppocz) and
// a red mark stands at the press; with x_konc selected, the point before the
// first point right of it becomes the end (pkon) and the mark is blue. The
// previous mark of the same kind is first painted over in the background.
void pickRange(const PickTargets& targets, int x, int y);

// Whether a press on the plot picks (and so does nothing else).
bool pressPicks(const platform::Toggle& checkBox1, const platform::Toggle& x_pocz,
                const platform::Toggle& x_konc);

} // namespace commands
