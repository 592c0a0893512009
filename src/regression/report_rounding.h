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
// value's general text and "± 0". A unit ends both lines; the text writes
// a negative value with the minus sign "−", LaTeX with "-" in math mode.
struct ReportLine {
    std::string text;  // A = (39,350 ± 0,073) m/kg, A = (1,002 ± 0,043)·10⁻³
    std::string latex; // $A = (39{,}350 \pm 0{,}073)\,\mathrm{m/kg}$, ... \cdot 10^{-3}$
    std::string value; // the value alone, "-" for a negative one: 39,350, 1,002·10⁻³
    // Where the line rounds: the place of the uncertainty's last digit, and
    // the power of ten both are written as multiples of (0 when none).
    long place = 0, scale = 0;
};

ReportLine reportLine(const std::string& name, const ExactValue& value,
                      const ExactValue& uncertainty, char separator, const std::string& unit = {});

// The integer `digits` (a "-" before it for a negative one) at the place and
// scale of `line`, as its text writes its value ("−" for a minus sign).
std::string textAtPlaceOf(const ReportLine& line, const std::string& digits, char separator);

// The unit in brackets that ends an axis's name ("Δl [m]" gives "m"), or
// nothing.
std::string axisUnit(const std::string& axisName);

// The units of A and B from the axes' names: A's is y's over x's ("m/kg";
// a compound unit in brackets, "(m/s)/s"; "1/s" without a y unit; none
// where both are one), B's is y's.
struct LineUnits {
    std::string a, b;
};
LineUnits lineUnits(const std::string& xName, const std::string& yName);

// The fitted line with A and B as their report lines round them, without
// their uncertainties: "y = 39,350·x + 0,126", "y = 1,002·10⁻³·x - 0,126".
std::string fittedLineText(const ExactValue& A, const ExactValue& sA, const ExactValue& B,
                           const ExactValue& sB, char separator);

} // namespace regression
