// SPDX-License-Identifier: GPL-3.0-or-later
#include "least_squares.h"

#include "exact_rounding.h"

#include "platform/exceptions.h"

#include <gmpxx.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <vector>

namespace regression {

namespace {

// Doubles as integers X_i with x_i = X_i · 2^scale, one scale for them all:
// that of the lowest bit any of them has.
struct Scaled {
    std::vector<mpz_class> values;
    long scale = 0;
};

Scaled asIntegers(std::span<const double> xs) {
    Scaled s;
    long lowest = LONG_MAX;
    std::vector<std::pair<double, long>> parts; // mantissa as an integer, its exponent
    for (const double x : xs) {
        int e = 0;
        const double m = std::frexp(x, &e); // x = m · 2^e, 0.5 <= |m| < 1
        const double mantissa = std::ldexp(m, 53);
        parts.emplace_back(mantissa, e - 53L);
        if (x != 0)
            lowest = std::min(lowest, e - 53L);
    }
    s.scale = lowest == LONG_MAX ? 0 : lowest;
    for (const auto& [mantissa, exponent] : parts) {
        mpz_class v(mantissa);
        if (mantissa != 0)
            v <<= static_cast<mp_bitcnt_t>(exponent - s.scale);
        s.values.push_back(v);
    }
    return s;
}

// q · 2^power.
mpq_class times2(mpq_class q, long power) {
    q.canonicalize();
    if (power >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(power));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-power));
    return q;
}

FitResult result(const mpq_class& value, bool root = false, bool negative = false) {
    const Rounded r = roundExact(value, root, negative);
    return {r.nearest, r.beyondRange, r.digits, r.wide};
}

// A signed rational's result.
FitResult signedResult(const mpq_class& value) {
    return result(abs(value), false, sgn(value) < 0);
}

// The points as integers and their exact sums.
struct ExactSums {
    Scaled x, y;
    long n = 0;
    mpz_class SX, SY, SXX, SXY, SYY;
    // n times the centred sums, in the integers' scales.
    mpz_class Nxx, Nxy, Nyy;
};

ExactSums exactSums(std::span<const double> xs, std::span<const double> ys) {
    assert(xs.size() == ys.size());
    ExactSums s;
    s.x = asIntegers(xs);
    s.y = asIntegers(ys);
    s.n = static_cast<long>(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        s.SX += s.x.values[i];
        s.SY += s.y.values[i];
        s.SXX += s.x.values[i] * s.x.values[i];
        s.SXY += s.x.values[i] * s.y.values[i];
        s.SYY += s.y.values[i] * s.y.values[i];
    }
    s.Nxx = s.n * s.SXX - s.SX * s.SX;
    s.Nxy = s.n * s.SXY - s.SX * s.SY;
    s.Nyy = s.n * s.SYY - s.SY * s.SY;
    return s;
}

} // namespace

double FitResult::value() const {
    if (beyondRange)
        throw platform::EOverflow();
    return nearest;
}

LineFit fitLine(std::span<const double> xs, std::span<const double> ys) {
    LineFit f;
    f.n = static_cast<int>(xs.size());
    if (f.n == 0)
        throw platform::EInvalidOp(); // the means are 0/0
    const ExactSums e = exactSums(xs, ys);
    const long n = e.n;
    if (e.Nxx == 0)
        throw platform::EInvalidOp(); // all x equal: A is 0/0
    // n Cxx Sres, in the scale 2^(2 ex + 2 ey), never negative.
    const mpz_class R = e.Nyy * e.Nxx - e.Nxy * e.Nxy;
    if (n == 2)
        throw platform::EInvalidOp(); // two points lie on their line: s is 0/0

    const long ex = e.x.scale, ey = e.y.scale;
    f.A = signedResult(times2(mpq_class(e.Nxy, e.Nxx), ey - ex));
    f.B = signedResult(times2(mpq_class(e.SY * e.Nxx - e.Nxy * e.SX, n * e.Nxx), ey));
    f.s = result(times2(mpq_class(R, n * (n - 2) * e.Nxx), 2 * ey), true);
    f.sA = result(times2(mpq_class(R, (n - 2) * e.Nxx * e.Nxx), 2 * (ey - ex)), true);
    f.sB = result(times2(mpq_class(R * e.SXX, n * (n - 2) * e.Nxx * e.Nxx), 2 * ey), true);
    if (e.Nyy != 0) {
        const mpq_class squared(e.Nxy * e.Nxy, e.Nxx * e.Nyy);
        f.r = result(squared, true, sgn(e.Nxy) < 0);
        f.rSquared = result(squared);
    }
    return f;
}

std::vector<PointResidual> exactResiduals(std::span<const double> xs, std::span<const double> ys) {
    const ExactSums e = exactSums(xs, ys);
    const mpz_class denominator = e.n * e.Nxx;
    std::vector<PointResidual> out;
    out.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // n Nxx (A x_i + B) / 2^ey = Nxy (n X_i - SX) + SY Nxx, an integer.
        const mpz_class fitted = e.Nxy * (e.n * e.x.values[i] - e.SX) + e.SY * e.Nxx;
        const mpz_class residual = e.y.values[i] * denominator - fitted;
        out.push_back({signedResult(times2(mpq_class(fitted, denominator), e.y.scale)),
                       signedResult(times2(mpq_class(residual, denominator), e.y.scale))});
    }
    return out;
}

std::string shownText(const FitResult& result, char separator) {
    constexpr int digits = 4, exponentDigits = 11; // FloatToStrF(v, ffExponent, 4, 11)
    return points::exponentFormatText(points::cutDigits(result.digits, digits), digits,
                                      exponentDigits, separator);
}

std::string generalText(const FitResult& result, char separator) {
    return points::generalText(points::cutDigits(result.digits, 15), separator);
}

std::string correlationText(const FitResult& r, char separator) {
    return generalText(r, separator);
}

std::string lineEquation(const LineFit& fit, char separator) {
    return "y = A·x + B, A = " + shownText(fit.A, separator) +
           ", B = " + shownText(fit.B, separator);
}

const FitResult& correlationCoefficient(const LineFit& f) {
    if (!f.r)
        throw platform::EInvalidOp();
    return *f.r;
}

} // namespace regression
