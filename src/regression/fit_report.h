// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "least_squares.h"
#include "report_rounding.h"
#include "weighted_fit.h"

#include <optional>

#include <string>
#include <string_view>
#include <vector>

// What a lab report takes from a fit: the results block, the confidence
// intervals of A and B, the residuals. Every number is the exact value (or
// one at 50 significant digits) rounded once to the digits shown.
namespace regression {

// A completed fit: the range's rows as used, the points and the results,
// and each point's table row (none known: numbered from 1).
struct FitRecord {
    int firstRow = 0, lastRow = 0;
    std::vector<double> xs, ys;
    LineFit fit;
    std::vector<int> rows = {};

    // A fit by the uncertainties or through the origin: its results (`fit`
    // then holds its A, B, their absolute uncertainties and r), the u(y) of
    // a weighted one and the u(x) of York's.
    std::optional<UncertainFit> uncertain = std::nullopt;
    std::vector<double> uys = {};
    std::vector<double> uxs = {};
};

// The line of an uncertain fit as the drawing and the report's common parts
// take it: n, A, B, their absolute uncertainties, s, r and R².
LineFit asLineFit(const UncertainFit& f);

// The fitted line as a figure's legend names it: the label says which fit
// ("dopasowanie", "dopasowanie ważone", "dopasowanie (York)"), the line has
// A and B as their report lines round them ("y = 2,040·x - 0,05"; through
// the origin "y = 0,727·x").
struct LegendLine {
    std::string label, line;
};
LegendLine legendLine(const FitRecord& record, char separator);

// The two-sided quantile of Student's t with `degrees` (>= 1) degrees of
// freedom for the confidence `level`, a decimal such as "0.95" (t with 2.5 %
// in each tail), worked out at 50 significant digits and given as its 18
// correctly rounded digits.
points::SignificantDigits studentT(std::string_view level, int degrees);

struct Interval {
    std::string_view level; // "0.6827", "0.90", "0.95", "0.99"
    points::SignificantDigits t, aLow, aHigh, bLow, bHigh;
};

// The intervals A ± t sA and B ± t sB at the four levels, from the exact A,
// B, sA and sB at 50 digits; each bound's 18 digits rounded once.
std::vector<Interval> confidenceIntervals(const FitRecord& record);

// One cell of the results block; a number is aligned on its decimal
// separator when the block is laid out in columns.
struct ResultsCell {
    std::string text;
    bool number = false;
};
using ResultsRow = std::vector<ResultsCell>;

// Where the results go: the clipboard takes every digit and the LaTeX
// lines; paper reads like a report, the interval bounds rounded as the
// report lines round A and B, no LaTeX.
enum class ResultsFor { Clipboard, Paper };

// The results as rows of cells, in Polish: the count and range, A and B
// (on the clipboard with their errors as the window shows them and at full
// precision, then their report lines for a text and for LaTeX; on paper
// their report lines), r, R², s, and the intervals. A row of one cell heads
// the rows below it. Numbers use `separator`; the report lines end with the
// units.
std::vector<ResultsRow> resultsRows(const FitRecord& record, char separator,
                                    const LineUnits& units = {},
                                    ResultsFor purpose = ResultsFor::Clipboard);

// The clipboard's rows tab-separated, lines ending in LF: what "Kopiuj
// wyniki" copies.
std::string resultsText(const FitRecord& record, char separator, const LineUnits& units = {});

// What a residual's normalised value is: none, the residual over its
// point's u(y), or York's weighted residual.
enum class Normalised { None, ByUy, ByYorksWeight };

struct Residual {
    int number; // the point's row in the table
    double x, y;
    FitResult fitted, residual; // A x + B and y - (A x + B), exact, rounded once
    // The point's uncertainties as the fit took them (0: none).
    double ux = 0, uy = 0;
    // For a fit weighted by u(y): the residual over the point's u(y); for
    // York's: (y − A x − B)/√(u(y)² + A² u(x)²), with A and B the fit's
    // exact ones. Exact, rounded once.
    Normalised normalisedBy = Normalised::None;
    std::optional<FitResult> normalised = std::nullopt;
};

// The fitted value and residual of each point of the range.
std::vector<Residual> residuals(const FitRecord& record);

// The residuals' table as texts: a header row, then a row a point (number,
// x, y, fitted y, residual and, where the fit has it, the normalised
// residual: "reszta / u(y)", or York's "reszta / √(u(y)² + A²·u(x)²)"), the
// numbers as general texts.
std::vector<std::vector<std::string>> residualsTable(const std::vector<Residual>& residuals,
                                                     char separator);

// The same table tab-separated, lines ending in LF.
std::string residualsText(const std::vector<Residual>& residuals, char separator);

// The table as the window shows it: every value with at most 6 significant
// digits, a negative one with the minus sign "−" ("−0,001").
std::vector<std::vector<std::string>> residualsShownTable(const std::vector<Residual>& residuals,
                                                          char separator);

} // namespace regression
