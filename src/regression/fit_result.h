// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "points/number_text.h"

namespace regression {

// One exact value of the fit (a rational, or the square root of one),
// rounded once: to the nearest double (for drawing and for scripts) and,
// where its texts are wanted, to the 18 digits from which they are made.
// Ties go to even in both.
struct FitResult {
    double nearest = 0;               // subnormal or 0 below the double range
    bool beyondRange = false;         // above the largest double once rounded
    points::SignificantDigits digits; // 18 significant digits; none when only the double was asked
    points::SignificantDigits wide;   // 45 significant digits, for the report's arithmetic

    // The double; EOverflow when the exact value lies beyond the double range.
    double value() const;
};

} // namespace regression
