// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "points/number_text.h"

#include <string>

namespace regression {

// A result with its uncertainty as a lab report writes it, from their exact
// digits: the uncertainty rounded up to two significant digits (never
// understated), the value rounded to the same decimal place, ties to even.
// Where the value's leading digit has an exponent k outside -2..3 (below
// 0.01 or from 10 000 up; for a value of 0, the uncertainty's), both are
// written as multiples of 10^k. An uncertainty of exactly 0 gives the
// value's general text and "± 0".
struct ReportLine {
    std::string text;  // A = (39,350 ± 0,073), A = (1,002 ± 0,043)·10⁻³
    std::string latex; // $A = (39{,}350 \pm 0{,}073)$, ... \cdot 10^{-3}$
    std::string value; // the value alone as the text writes it: 39,350, 1,002·10⁻³
};

ReportLine reportLine(const std::string& name, const points::SignificantDigits& value,
                      const points::SignificantDigits& uncertainty, char separator);

// The fitted line with A and B as their report lines round them, without
// their uncertainties: "y = 39,350·x + 0,126", "y = 1,002·10⁻³·x - 0,126".
std::string fittedLineText(const points::SignificantDigits& A, const points::SignificantDigits& sA,
                           const points::SignificantDigits& B, const points::SignificantDigits& sB,
                           char separator);

} // namespace regression
