// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exact_sums.h"
#include "fit_result.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace regression {

// The straight line y = A x + B fitted by ordinary least squares to n points,
// computed exactly: with Cxx, Cxy, Cyy the centred sums of the doubles as
// they are, A = Cxy / Cxx, B = my - A mx, Sres = Cyy - Cxy^2 / Cxx,
// s^2 = Sres / (n - 2), sA^2 = s^2 / Cxx, sB^2 = s^2 (1/n + mx^2 / Cxx) and
// r = Cxy / sqrt(Cxx Cyy), R² = Cxy² / (Cxx Cyy); every result is rounded only at the end (half to
// even), so each shown digit is right. The sums are exact integers: each
// double is an integer times a power of two.
// Failures are the run time's: EInvalidOp for n = 0 (0/0 at the means), for
// equal x (0/0 at A: Cxy is then 0 too) and for n = 2 (Sres is then exactly 0,
// and 0/0 at s). r is missing (0/0) when Cyy is 0.
struct LineFit {
    long long n = 0;
    FitResult A, B, s, sA, sB;
    std::optional<FitResult> r, rSquared;
};

LineFit fitLine(std::span<const double> xs, std::span<const double> ys);

// The same from the points' sums; without `withDigits` only the doubles are
// worked out (no result then has digits, and none of the texts below may be
// asked of it).
LineFit fitSums(const LineSums& sums, bool withDigits);

// Which of the failures above a fit of these sums meets first, if any.
enum class NoFit { None, NoPoints, EqualX, TwoPoints };
NoFit whyNoFit(const LineSums& sums);

// A point's fitted value A x + B and its residual y - (A x + B), both from
// the exact A and B of the fit of all the points, each rounded once; the
// exact residuals sum to 0. For points that fitLine fits.
struct PointResidual {
    FitResult fitted, residual;
};
std::vector<PointResidual> exactResiduals(std::span<const double> xs, std::span<const double> ys);

// r; EInvalidOp when Cxx or Cyy is 0.
const FitResult& correlationCoefficient(const LineFit& fit);

// The fitted line in words, A and B with the window's 4 significant digits
// written as a person reads them (the general text: plain decimals where it
// has no exponent): "y = A·x + B, A = 2,04, B = -0,05".
std::string lineEquation(const LineFit& fit, char separator);

// The text the window shows for A, B and their errors: the exponent format
// with 4 significant digits of the exact value ("2,040E+0").
std::string shownText(const FitResult& result, char separator);
// The general text of the exact value, 15 significant digits by the digit
// rule: the text of r in poziom, and of every further result.
std::string generalText(const FitResult& result, char separator);
std::string correlationText(const FitResult& r, char separator);

} // namespace regression
