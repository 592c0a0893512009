// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/report_rounding.h"

#include "regression/fit_report.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace regression;

namespace {

// "-39.3504" as the exact rational -393504/10000.
ExactValue decimal(std::string text) {
    ExactValue v;
    v.negative = text[0] == '-';
    if (v.negative)
        text.erase(0, 1);
    const auto dot = text.find('.');
    mpz_class scale = 1;
    if (dot != std::string::npos) {
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, text.size() - dot - 1);
        text.erase(dot, 1);
    }
    v.magnitude = mpq_class(mpz_class(text, 10), scale);
    v.magnitude.canonicalize();
    return v;
}

// The square root of a decimal, as the standard errors come.
ExactValue rootOf(const std::string& text) {
    ExactValue v = decimal(text);
    v.root = true;
    return v;
}

mpq_class power2(int exponent) {
    mpq_class p = 1;
    if (exponent >= 0)
        mpq_mul_2exp(p.get_mpq_t(), p.get_mpq_t(), exponent);
    else
        mpq_div_2exp(p.get_mpq_t(), p.get_mpq_t(), -exponent);
    return p;
}

ExactValue plus(ExactValue v, const mpq_class& d) {
    v.magnitude += d;
    return v;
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
        {"-2.5", "0.31", "A = (−2,50 ± 0,31)", "$A = (-2{,}50 \\pm 0{,}31)$"},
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
        {"-0.004", "0", "A = −0,004 ± 0", "$A = -0{,}004 \\pm 0$"},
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

// The units of the axes' names end both lines: A's is y's over x's, B's is
// y's; a negative value takes the minus sign in the text and "-" in LaTeX.
TEST(ReportLine, EndsWithTheUnitsOfTheAxesNames) {
    const struct {
        const char *xName, *yName, *aUnit, *bUnit;
    } units[] = {
        {"m [kg]", "Δl [m]", "m/kg", "m"},
        {"t [s]", "v [m/s]", "(m/s)/s", "m/s"},
        {"F [kg m/s²]", "x [m]", "m/(kg m/s²)", "m"},
        {"T [K]", "p [ hPa ]", "hPa/K", "hPa"},
        {"t [s]", "y", "1/s", ""},
        {"x", "U [V]", "V", "V"},
        {"x", "y", "", ""},
        {"l [m]", "d [m]", "", "m"},
        {"masa [kg] (ważona)", "y [mm]", "mm", "mm"}, // the brackets end no name there
        {"I []", "U [V]", "V", "V"},
    };
    for (const auto& u : units) {
        const LineUnits got = lineUnits(u.xName, u.yName);
        EXPECT_EQ(got.a, u.aUnit) << u.xName << ", " << u.yName;
        EXPECT_EQ(got.b, u.bUnit) << u.xName << ", " << u.yName;
    }
    const struct {
        const char *value, *uncertainty, *unit, *text, *latex;
    } cases[] = {
        {"0.39571", "0.00432", "m/kg", "A = (0,3957 ± 0,0044) m/kg",
         "$A = (0{,}3957 \\pm 0{,}0044)\\,\\mathrm{m/kg}$"},
        {"-0.0010024", "0.0000421", "(m/s)/s", "A = (−1,002 ± 0,043)·10⁻³ (m/s)/s",
         "$A = (-1{,}002 \\pm 0{,}043) \\cdot 10^{-3}\\,\\mathrm{(m/s)/s}$"},
        {"-2", "0", "m", "A = (−2 ± 0) m", "$A = (-2 \\pm 0)\\,\\mathrm{m}$"},
        {"-0.0001", "0.31", "", "A = (0,00 ± 0,31)", "$A = (0{,}00 \\pm 0{,}31)$"}, // no sign on 0
        {"12.5", "0.31", "kg m^2 %", "A = (12,50 ± 0,31) kg m^2 %",
         "$A = (12{,}50 \\pm 0{,}31)\\,\\mathrm{kg\\,m^2\\,\\%}$"},
    };
    for (const auto& c : cases) {
        const ReportLine line =
            reportLine("A", decimal(c.value), decimal(c.uncertainty), ',', c.unit);
        EXPECT_EQ(line.text, c.text) << c.value;
        EXPECT_EQ(line.latex, c.latex) << c.value;
    }
}

// Each cut is decided on the exact value, however close to the cut it lies
// and however many digits that takes: no text of fixed length in between.
TEST(ReportLine, DecidesEveryCutOnTheExactValue) {
    const mpq_class hair = power2(-200), tinier = power2(-400);
    const struct {
        const char* what;
        ExactValue value, uncertainty;
        const char* text;
    } cases[] = {
        {"just below a tie", plus(decimal("0.375"), -hair), decimal("0.31"), "A = (0,37 ± 0,31)"},
        {"a tie, up to even", decimal("0.375"), decimal("0.31"), "A = (0,38 ± 0,31)"},
        {"a tie, down to even", decimal("0.365"), decimal("0.31"), "A = (0,36 ± 0,31)"},
        {"just above a tie", plus(decimal("0.365"), hair), decimal("0.31"), "A = (0,37 ± 0,31)"},
        {"exactly two digits", decimal("12345.6"), decimal("99"), "A = (1,2346 ± 0,0099)·10⁴"},
        {"a hair above two digits, carried", decimal("12345.6"), plus(decimal("99"), hair),
         "A = (1,235 ± 0,010)·10⁴"},
        {"a root exactly at two digits", decimal("2.345"), rootOf("0.0121"), "A = (2,34 ± 0,11)"},
        {"a root a hair above two digits", decimal("2.345"), plus(rootOf("0.0121"), tinier),
         "A = (2,34 ± 0,12)"},
        {"a root exactly at 99 units", decimal("0.5"), rootOf("0.009801"), "A = (0,500 ± 0,099)"},
        {"a root a hair above 99 units, carried", decimal("0.5"), plus(rootOf("0.009801"), tinier),
         "A = (0,50 ± 0,10)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reportLine("A", c.value, c.uncertainty, ',').text, c.text) << c.what;

    // The place lies 77 digits below the value's leading digit: 1 + 2^-200
    // to 77 decimals (worked out with exact rationals elsewhere).
    ExactValue fine = plus(decimal("1"), hair);
    ExactValue u;
    u.magnitude = power2(-250); // 5.5·10⁻⁷⁶
    EXPECT_EQ(reportLine("A", fine, u, ',').value,
              "1,00000000000000000000000000000000000000000000000000000000000062230152778611417");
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

// What the student copies and sees, from points whose exact fit lands on
// each cut: the report lines of the copied block and the legend's line agree
// with the exact A rounded by the rule. Two points at x = 0 and two at x = 1:
// A is the difference of the groups' means, sA² the sum of the squared
// half-spreads, so the doubles set each case exactly.
TEST(ReportLine, OfAFitAgreesWithTheLegendOnEveryCut) {
    const double hair = std::ldexp(1, -200);
    const struct {
        const char* what;
        double y0a, y0b, y1a, y1b; // y at x = 0, 0, 1, 1
        const char *aLine, *aLatex, *legend;
    } cases[] = {
        {"just below a tie", hair, hair, 0.625, 0.125, "A = (0,37 ± 0,25)",
         "$A = (0{,}37 \\pm 0{,}25)$", "y = 0,37·x + 0,00"},
        {"a tie, up to even", 0, 0, 0.625, 0.125, "A = (0,38 ± 0,25)", "$A = (0{,}38 \\pm 0{,}25)$",
         "y = 0,38·x + 0,00"},
        {"a tie, down to even", 0, 0, 0.875, 0.375, "A = (0,62 ± 0,25)",
         "$A = (0{,}62 \\pm 0{,}25)$", "y = 0,62·x + 0,00"},
        {"just above a tie", -hair, -hair, 0.875, 0.375, "A = (0,63 ± 0,25)",
         "$A = (0{,}63 \\pm 0{,}25)$", "y = 0,63·x + 0,00"},
        {"an uncertainty of exactly two digits", 0, 0, 12444.5, 12246.5,
         "A = (1,2346 ± 0,0099)·10⁴", "$A = (1{,}2346 \\pm 0{,}0099) \\cdot 10^{4}$",
         "y = 1,2346·10⁴·x + 0"},
        // sA = 99·(1 + 2^-201/99²), a hair above 99: carried to 100, so 10 one place up.
        {"an uncertainty a hair above two digits", std::ldexp(1, -100), -std::ldexp(1, -100),
         12444.5, 12246.5, "A = (1,235 ± 0,010)·10⁴", "$A = (1{,}235 \\pm 0{,}010) \\cdot 10^{4}$",
         "y = 1,235·10⁴·x + 0"},
        // A = 1 + 2^-200 with sA = 2^-250: the place lies 77 digits below.
        {"a place 77 digits below the leading one", -hair * (1 - std::ldexp(1, -50)),
         -hair * (1 + std::ldexp(1, -50)), 1, 1,
         "A = (1,00000000000000000000000000000000000000000000000000000000000062230152778611417 ± "
         "0,00000000000000000000000000000000000000000000000000000000000000000000000000056)",
         "$A = (1{,}00000000000000000000000000000000000000000000000000000000000062230152778611417 "
         "\\pm 0{,}00000000000000000000000000000000000000000000000000000000000000000000000000056)$",
         "y = 1,00000000000000000000000000000000000000000000000000000000000062230152778611417·x - "
         "6,2230152778611417·10⁻⁶¹"},
    };
    for (const auto& c : cases) {
        FitRecord record;
        record.xs = {0, 0, 1, 1};
        record.ys = {c.y0a, c.y0b, c.y1a, c.y1b};
        record.fit = fitLine(record.xs, record.ys);
        const std::string block = resultsText(record, ',');
        EXPECT_NE(block.find(std::string("\n") + c.aLine + "\n"), std::string::npos)
            << c.what << "\n"
            << block;
        EXPECT_NE(block.find(std::string("\n") + c.aLatex + "\n"), std::string::npos)
            << c.what << "\n"
            << block;
        const LineFit& f = record.fit;
        EXPECT_EQ(fittedLineText(f.A.exact, f.sA.exact, f.B.exact, f.sB.exact, ','), c.legend)
            << c.what;
    }
}

// On paper each bound stands at its report line's place, however far below
// the leading digit: A = 1 + 2^-200 with sA = 5,5·10⁻⁷⁶ puts it 77 digits
// down, where t·sA (68,27 %, t = 1,3213…) moves A by 73 units (worked out
// with exact rationals and 120-digit decimals elsewhere).
TEST(ReportLine, PaperBoundsStandAtTheLinesPlaceHoweverFarBelow) {
    const double hair = std::ldexp(1, -200);
    FitRecord record;
    record.firstRow = 1;
    record.lastRow = 4;
    record.xs = {0, 0, 1, 1};
    record.ys = {-hair * (1 - std::ldexp(1, -50)), -hair * (1 + std::ldexp(1, -50)), 1, 1};
    record.fit = fitLine(record.xs, record.ys);
    const auto rows = resultsRows(record, ',', {}, ResultsFor::Paper);
    const auto at = std::find_if(rows.begin(), rows.end(), [](const ResultsRow& row) {
        return !row.empty() && row[0].text == "68,27 %";
    });
    ASSERT_NE(at, rows.end());
    EXPECT_EQ((*at)[2].text,
              "1,00000000000000000000000000000000000000000000000000000000000062230152778611344");
    EXPECT_EQ((*at)[3].text,
              "1,00000000000000000000000000000000000000000000000000000000000062230152778611490");
}
