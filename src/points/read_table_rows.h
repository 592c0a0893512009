// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "point_store.h"

#include "platform/controls.h"
#include "platform/string_grid.h"

#include <span>
#include <vector>

namespace points {

// Reads rows first..last of the table (none when last < first) into xs and
// ys from index 0 on and returns the number n of points read. A row is a
// point when its x and y cells are both non-empty; x is converted and stored
// before y is converted. Indices from n on are not touched.
// Raises EConvertError or EOverflow for a bad cell and EListError for a
// negative row, leaving what was stored before that cell; each explains
// which row and column. `rows`, when given, receives each point's row.
int ReadTableRows(const platform::StringGrid& table, int first, int last, std::span<double> xs,
                  std::span<double> ys, char separator, std::vector<int>* rows = nullptr);

// The reading of "Rysuj": rows 1 to 99 into the store, then the count into
// ilpunk and then into pkon. Returns the count.
int readTableIntoStore(const platform::StringGrid& table, PointStore& store,
                       platform::TextBox& ilpunk, platform::TextBox& pkon, char separator);

} // namespace points
