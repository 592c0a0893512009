// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "point_store.h"

#include "platform/controls.h"
#include "platform/string_grid.h"

#include <span>
#include <string>

// The standard uncertainties u(x) and u(y) that travel with the points.
namespace points {

// Reads the u(x) and u(y) cells of the point rows among first..last (rows
// whose x and y are filled, as ReadTableRows counts them) into uxs and uys
// from index 0 on and returns their count. An empty cell reads as 0 (the
// value taken as exact); a filled one must be a number above 0, else
// EConvertError naming the row and the column, leaving what was stored
// before that cell.
int ReadTableUncertainties(const platform::StringGrid& table, int first, int last,
                           std::span<double> uxs, std::span<double> uys, char separator);

// The same for the point rows `rows` as ReadTableRows gave them, without
// looking at their x and y again.
int ReadTableUncertainties(const platform::StringGrid& table, std::span<const int> rows,
                           std::span<double> uxs, std::span<double> uys, char separator);

// What the user is told about a u cell that is not a number above 0.
std::string badUncertaintyMessage(int row, int col, const std::string& text);

// The reading of "Rysuj": the points of rows 1 to 99 into the store, with
// their uncertainties when `uncertainties` (else none: every u of the points
// read is 0), then the count into ilpunk and pkon. Returns the count.
int readMeasurementsIntoStore(const platform::StringGrid& table, PointStore& store,
                              platform::TextBox& ilpunk, platform::TextBox& pkon, char separator,
                              bool uncertainties);

// Whether any of the first `count` points has a u(x), a u(y).
bool anyUx(const PointStore& store, int count);
bool anyUy(const PointStore& store, int count);

} // namespace points
