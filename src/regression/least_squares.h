// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exact_sums.h"
#include "fit_result.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace regression {

// The ordinary least-squares line y = A x + B, every point of weight 1.
// Takes: n points, xs[i] and ys[i] finite doubles (not checked), as many of
// one as of the other. Returns: n; with Cxx, Cxy, Cyy the centred sums and
// mx, my the means, A = Cxy / Cxx, B = my - A mx, the residual standard
// deviation s = sqrt(Sres / (n - 2)) with Sres = Cyy - Cxy² / Cxx, the
// standard errors sA = s / sqrt(Cxx) and sB = s sqrt(1/n + mx² / Cxx), the
// correlation r = Cxy / sqrt(Cxx Cyy) and R² = r². Exactness: each double is
// an integer times a power of two, so the sums are exact integers
// (LineSums) and each result is one rational, or the root of one, rounded
// once from its exact value, half to even, to the nearest double and to 18
// significant digits (FitResult); one beyond the double range is marked
// beyondRange, not thrown (its value() throws EOverflow), one below it
// becomes subnormal or 0. Failures: EInvalidOp, the run time's 0/0, for
// n = 0 (the means), for every x equal (A: Cxy is then 0 too) and for n = 2
// (Sres is exactly 0, and so is n - 2); r and R² are missing, not thrown,
// when every y is equal (Cyy = 0).
struct LineFit {
    long long n = 0;
    FitResult A, B, s, sA, sB;
    std::optional<FitResult> r, rSquared;
};

LineFit fitLine(std::span<const double> xs, std::span<const double> ys);

// The same fit from the points' sums, with the same results and failures.
// Without `withDigits` only each result's double (and beyondRange) is worked
// out, still rounded once from the exact value: no result then has digits
// or an exact value, and none of the texts below may be asked of it.
LineFit fitSums(const LineSums& sums, bool withDigits);

// The doubles of fitSums(sums, false) proven from the sums in double-double
// balls, in a few hundred operations, or nullopt wherever a sign or a
// rounding is not proven: a fit that fails, a result near a tie or beyond
// the doubles' normal range, centred sums that cancel to nearly nothing,
// sums held in GMP integers. fitSums works those out exactly.
std::optional<LineFit> provenFit(const LineSums& sums);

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
