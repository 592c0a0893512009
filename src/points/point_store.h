// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace points {

// The points of the last draw or load: point p is (xs[p-1], ys[p-1]), its
// standard uncertainties uxs[p-1] and uys[p-1] (0: none given).
// Zero at start, filled from slot 0 and never cleared; it keeps no count of
// its own (the count travels in the text of ilpunk).
struct PointStore {
    static constexpr int capacity = 120;
    std::array<double, capacity> xs{};
    std::array<double, capacity> ys{};
    std::array<double, capacity> uxs{};
    std::array<double, capacity> uys{};
};

} // namespace points
