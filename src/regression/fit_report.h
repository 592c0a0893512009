// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "least_squares.h"

#include <string>
#include <vector>

// What a lab report takes from a fit: the results block, the confidence
// intervals of A and B, the residuals.
namespace regression {

// A completed fit: the range's rows as used, the points and the results.
struct FitRecord {
    int firstRow = 0, lastRow = 0;
    std::vector<double> xs, ys;
    LineFit fit;
};

// The two-sided quantile of Student's t with `degrees` degrees of freedom
// for the confidence `level` (0.95: t with 2.5 % in each tail).
double studentT(double level, int degrees);

struct Interval {
    double level; // 0.6827, 0.90, 0.95, 0.99
    double t;
    double aLow, aHigh, bLow, bHigh;
};

// The intervals A ± t sA and B ± t sB at the four levels.
std::vector<Interval> confidenceIntervals(const FitRecord& record);

// The results as a Polish, tab-separated block, lines ending in LF: the
// count and range, A and B with their errors as the window shows them and at
// full precision, r, R², s, and the intervals. Numbers use `separator`.
std::string resultsText(const FitRecord& record, char separator);

struct Residual {
    int number; // the point's number in the fit range, from 1
    double x, y, fitted, residual;
};

// y - (A x + B) for each point of the range, A and B as drawn.
std::vector<Residual> residuals(const FitRecord& record);

// The residuals' table as texts: a header row, then a row a point (number,
// x, y, fitted y, residual).
std::vector<std::vector<std::string>> residualsTable(const std::vector<Residual>& residuals,
                                                     char separator);

// The same table tab-separated, lines ending in LF.
std::string residualsText(const std::vector<Residual>& residuals, char separator);

} // namespace regression
