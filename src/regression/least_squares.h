#pragma once

#include <span>

namespace regression {

// The straight line y = A x + B fitted by ordinary least squares to n points,
// with the standard errors of A and B and what the correlation coefficient
// needs. Every quantity is formed in extended precision and rounded to a
// double once, when stored; running sums are rounded after every addition.
// The slope and intercept come from the sums centred on the means
// (A = Cxy / Cxx, B = my - A mx), so that x values far from zero compared
// with their spread keep their precision. s is the residual standard
// deviation sqrt(Sres / (n - 2)); sA = sqrt(n / D) s and sB = sqrt(Sxx / D) s
// with D = n Cxx.
// Failures are the run time's: EInvalidOp for n = 0 (0/0 at the means), for
// equal x with Cxy = 0 (0/0 at A) and for n = 2 with Sres = 0; EZeroDivide
// for equal x with Cxy != 0 and for n = 2 otherwise; EOverflow for a stored
// value beyond the double range.
struct LineFit {
    int n = 0;
    double Sx = 0, Sy = 0, Sxx = 0, Sxy = 0;
    double mx = 0, my = 0, Cxy = 0, Cxx = 0, Cyy = 0;
    double D = 0, A = 0, B = 0, Sres = 0, s = 0, sB = 0, sA = 0;
};

LineFit fitLine(std::span<const double> xs, std::span<const double> ys);

// r = Cxy / sqrt(Cxx Cyy); EInvalidOp when Cxx or Cyy is 0.
double correlationCoefficient(const LineFit& fit);

} // namespace regression
