// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "points/number_text.h"

#include <gmpxx.h>

namespace regression {

// A result's exact value: ±q, or ±sqrt(q) when `root` (q >= 0).
struct ExactValue {
    mpq_class magnitude;
    bool root = false;
    bool negative = false;
};

// One exact value of the fit (a rational, or the square root of one),
// rounded once: to the nearest double (for drawing and for scripts) and,
// where its texts are wanted, to the 18 digits from which they are made.
// Ties go to even in both. The exact value itself stays for the texts that
// round it to a place of their own (the report's lines and bounds).
struct FitResult {
    double nearest = 0;               // subnormal or 0 below the double range
    bool beyondRange = false;         // above the largest double once rounded
    points::SignificantDigits digits; // 18 significant digits; none when only the double was asked
    ExactValue exact;                 // 0 when only the double was asked

    // The double; EOverflow when the exact value lies beyond the double range.
    double value() const;
};

} // namespace regression
