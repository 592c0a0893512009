// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/string_grid.h"

namespace points {

// Rows 1 to 99 of the point table hold points: x in column 1, y in column 2.
inline constexpr int firstDataRow = 1;
inline constexpr int lastDataRow = 99;
inline constexpr int xColumn = 1;
inline constexpr int yColumn = 2;

// Numbers the table: column 0 half the default width, the row numbers in
// column 0 and the header texts in row 0. Writes nothing else, so running it
// again leaves the table as it was.
void numberTable(platform::StringGrid& table);

} // namespace points
