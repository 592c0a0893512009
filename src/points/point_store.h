// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace points {

// The points of the last draw or load: point p is (xs[p-1], ys[p-1]).
// Zero at start, filled from slot 0 and never cleared; it keeps no count of
// its own (the count travels in the text of ilpunk).
struct PointStore {
    static constexpr int capacity = 120;
    std::array<double, capacity> xs{};
    std::array<double, capacity> ys{};
};

} // namespace points
