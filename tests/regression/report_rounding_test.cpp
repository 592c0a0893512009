// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/report_rounding.h"

#include <gtest/gtest.h>

using namespace regression;

namespace {

// "-39.3504" as digits and exponent (0.393504 × 10^2), as the fit gives them.
points::SignificantDigits decimal(std::string text) {
    points::SignificantDigits d;
    d.negative = text[0] == '-';
    if (d.negative)
        text.erase(0, 1);
    const auto dot = text.find('.');
    std::string digits = text;
    int exponent = static_cast<int>(dot == std::string::npos ? text.size() : dot);
    if (dot != std::string::npos)
        digits.erase(dot, 1);
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    exponent -= static_cast<int>(first);
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    d.digits = digits;
    d.exponent = exponent;
    return d;
}

} // namespace

TEST(ReportLine, RoundsTheUncertaintyUpAndTheValueToItsPlace) {
    const struct {
        const char *value, *uncertainty, *text, *latex;
    } cases[] = {
        {"39.3504", "0.0727", "A = (39,350 ± 0,073)", "$A = (39{,}350 \\pm 0{,}073)$"},
        {"0.12634", "0.02655", "A = (0,126 ± 0,027)", "$A = (0{,}126 \\pm 0{,}027)$"},
        {"0.0010024", "0.0000421", "A = (1,002 ± 0,043)·10⁻³",
         "$A = (1{,}002 \\pm 0{,}043) \\cdot 10^{-3}$"},
        {"12345.6", "22.1", "A = (1,2346 ± 0,0023)·10⁴",
         "$A = (1{,}2346 \\pm 0{,}0023) \\cdot 10^{4}$"},
        {"0.5", "0.0995", "A = (0,50 ± 0,10)", "$A = (0{,}50 \\pm 0{,}10)$"}, // a carry
        {"-2.5", "0.31", "A = (-2,50 ± 0,31)", "$A = (-2{,}50 \\pm 0{,}31)$"},
        {"2.345", "0.11", "A = (2,34 ± 0,11)", "$A = (2{,}34 \\pm 0{,}11)$"}, // a tie, to even
        {"2.355", "0.11", "A = (2,36 ± 0,11)", "$A = (2{,}36 \\pm 0{,}11)$"},
        {"9999.4", "1.2", "A = (9999,4 ± 1,2)", "$A = (9999{,}4 \\pm 1{,}2)$"},
        {"0.0123", "0.00021", "A = (0,01230 ± 0,00021)", "$A = (0{,}01230 \\pm 0{,}00021)$"},
        {"0.00999", "0.00021", "A = (9,99 ± 0,21)·10⁻³",
         "$A = (9{,}99 \\pm 0{,}21) \\cdot 10^{-3}$"},
        {"1234", "560", "A = (1230 ± 560)", "$A = (1230 \\pm 560)$"},
        {"0", "0.0123", "A = (0,000 ± 0,013)", "$A = (0{,}000 \\pm 0{,}013)$"},
        {"0", "0.00123", "A = (0,0 ± 1,3)·10⁻³", "$A = (0{,}0 \\pm 1{,}3) \\cdot 10^{-3}$"},
        {"2", "0", "A = 2 ± 0", "$A = 2 \\pm 0$"},
        {"2.04", "0.0648074069840783", "A = (2,040 ± 0,065)", "$A = (2{,}040 \\pm 0{,}065)$"},
    };
    for (const auto& c : cases) {
        const ReportLine line = reportLine("A", decimal(c.value), decimal(c.uncertainty), ',');
        EXPECT_EQ(line.text, c.text) << c.value << " ± " << c.uncertainty;
        EXPECT_EQ(line.latex, c.latex) << c.value << " ± " << c.uncertainty;
    }
    const ReportLine point = reportLine("B", decimal("39.3504"), decimal("0.0727"), '.');
    EXPECT_EQ(point.text, "B = (39.350 ± 0.073)");
    EXPECT_EQ(point.latex, "$B = (39.350 \\pm 0.073)$");
}

// The legend's line: A and B as their report lines round them, without the
// uncertainties, a negative B as a subtraction.
TEST(FittedLineText, WritesTheRoundedValuesAlone) {
    EXPECT_EQ(fittedLineText(decimal("39.3504"), decimal("0.0727"), decimal("0.12634"),
                             decimal("0.02655"), ','),
              "y = 39,350·x + 0,126");
    EXPECT_EQ(fittedLineText(decimal("0.0010024"), decimal("0.0000421"), decimal("-2.5"),
                             decimal("0.31"), ','),
              "y = 1,002·10⁻³·x - 2,50");
    EXPECT_EQ(fittedLineText(decimal("2"), decimal("0"), decimal("-0.05"), decimal("0"), '.'),
              "y = 2·x - 0.05");
}
