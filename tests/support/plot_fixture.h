// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state that "Rysuj" and the commands after it share, in memory.

#include "fakes.h"

#include "commands/range_picking.h"
#include "commands/scatter_plot.h"
#include "platform/exceptions.h"
#include "platform/string_grid.h"
#include "plot/plot_frame.h"
#include "points/point_store.h"
#include "points/point_table.h"

#include "message_of.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct PlotFixture : ::testing::Test {
    PlotFixture() { points::numberTable(table); }

    void setPoints(const std::vector<std::pair<std::string, std::string>>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            table.setCell(1, int(i) + 1, rows[i].first);
            table.setCell(2, int(i) + 1, rows[i].second);
        }
    }

    // Runs "Rysuj" and returns the message it stopped with, or "" when it completed.
    std::string draw() {
        canvas.calls.clear();
        return messageOf([&] {
            commands::drawScatterPlot(
                {canvas, table, store, frame, ilpunk, pkon, separator, figure});
        });
    }

    char separator = '.'; // the regional settings' the window would pass
    points::PointTable table;
    RecordingCanvas canvas;
    points::PointStore store;
    plot::PlotFrame frame;
    commands::RangeMarks marks;
    commands::FigureDrawing* figure = nullptr; // a report's figure drawn alongside, where set
    FakeTextBox ilpunk{"100"};
    FakeTextBox ppocz{"1"};
    FakeTextBox pkon{"4"};
};

} // namespace testing_support
