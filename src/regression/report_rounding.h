// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fit_result.h"

#include <string>

namespace regression {

// A result with its uncertainty as a lab report writes it, decided on their
// exact values: the uncertainty rounded up to two significant digits (never
// understated; 99.0001 units of the second digit become 10 of the next
// place), the value rounded to the same decimal place, ties to even, with
// as many digits as that place needs.
// Where the value's leading digit has an exponent k outside -2..3 (below
// 0.01 or from 10 000 up; for a value of 0, the uncertainty's), both are
// written as multiples of 10^k. An uncertainty of exactly 0 gives the
// value's general text and "± 0".
struct ReportLine {
    std::string text;  // A = (39,350 ± 0,073), A = (1,002 ± 0,043)·10⁻³
    std::string latex; // $A = (39{,}350 \pm 0{,}073)$, ... \cdot 10^{-3}$
    std::string value; // the value alone as the text writes it: 39,350, 1,002·10⁻³
};

ReportLine reportLine(const std::string& name, const ExactValue& value,
                      const ExactValue& uncertainty, char separator);

// The fitted line with A and B as their report lines round them, without
// their uncertainties: "y = 39,350·x + 0,126", "y = 1,002·10⁻³·x - 0,126".
std::string fittedLineText(const ExactValue& A, const ExactValue& sA, const ExactValue& B,
                           const ExactValue& sB, char separator);

} // namespace regression
