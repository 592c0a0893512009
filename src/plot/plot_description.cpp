// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_description.h"

#include "points/number_text.h"
#include "points/polish_count.h"

#include <algorithm>

namespace plot {

std::string plotDescription(const points::PointStore& store, int count, char separator,
                            const std::string& line) {
    count = std::clamp(count, 0, points::PointStore::capacity);
    std::string text = points::polishCount(count, "punkt", "punkty", "punktów");
    if (count > 0) {
        const auto range = [&](const auto& values) {
            const auto [low, high] = std::minmax_element(values.begin(), values.begin() + count);
            return " od " + points::cellText(*low, separator) + " do " +
                   points::cellText(*high, separator);
        };
        text += ": x" + range(store.xs) + ", y" + range(store.ys);
    }
    if (!line.empty())
        text += "; dopasowana prosta " + line;
    return text;
}

} // namespace plot
