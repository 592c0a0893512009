// SPDX-License-Identifier: GPL-3.0-or-later
// The exact fit of 99 points, timed over many runs: the median time of one
// fit. Points like a lab's: x far from zero, y noisy.
#include "regression/least_squares.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main() {
    std::vector<double> x, y;
    for (int k = 0; k < 99; ++k) {
        x.push_back(1.7e9 + k / 1000.0);
        y.push_back(3.25 + 0.125 * k + ((7 * k) % 5 - 2) * 1e-3);
    }
    std::vector<double> times;
    for (int run = 0; run < 2000; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const regression::LineFit fit = regression::fitLine(x, y);
        const auto end = std::chrono::steady_clock::now();
        if (fit.n != 99)
            return 1;
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "fit of 99 points: median %.1f us, 99th percentile %.1f us (target: under 1000 us)\n",
        times[times.size() / 2], times[times.size() * 99 / 100]);
}
