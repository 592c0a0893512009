// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_description.h"

#include "points/number_text.h"
#include "points/polish_count.h"

#include <algorithm>
#include <cassert>

namespace plot {

// Builds a Polish sentence by appending parts in a fixed order: point count, source rows, x and y
// ranges, fitted line. The rows, ranges and line are left out when there is nothing to tell.
std::string plotDescription(std::span<const double> xs, std::span<const double> ys, char separator,
                            std::optional<TableRows> rows, const std::string& line) {
    assert(xs.size() == ys.size());
    std::string text =
        points::polishCount(static_cast<long long>(xs.size()), "punkt", "punkty", "punktów");
    if (rows)
        text +=
            " z wierszy od " + std::to_string(rows->first) + " do " + std::to_string(rows->last);
    // An empty span has no minimum to dereference; testing xs is enough because ys has the same
    // length.
    if (!xs.empty()) {
        const auto range = [&](std::span<const double> values) {
            const auto [low, high] = std::minmax_element(values.begin(), values.end());
            return " od " + points::cellText(*low, separator) + " do " +
                   points::cellText(*high, separator);
        };
        text += ": x" + range(xs) + ", y" + range(ys);
    }
    if (!line.empty())
        text += "; dopasowana prosta " + line;
    return text;
}

} // namespace plot
