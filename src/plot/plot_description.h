// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "points/point_store.h"

#include <string>

namespace plot {

// What the plot shows, in words, for a screen reader: the number of points
// and the ranges of their x and y ("4 punkty: x od 1 do 4, y od 2 do 8,2");
// `line`, when not empty, is the fitted line's equation, told after them.
std::string plotDescription(const points::PointStore& store, int count, char separator,
                            const std::string& line = {});

} // namespace plot
