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
    return {r.nearest, r.beyondRange, r.digits};
}

// A signed rational's result.
FitResult signedResult(const mpq_class& value) {
    return result(abs(value), false, sgn(value) < 0);
}

} // namespace

double FitResult::value() const {
    if (beyondRange)
        throw platform::EOverflow();
    return nearest;
}

LineFit fitLine(std::span<const double> xs, std::span<const double> ys) {
    assert(xs.size() == ys.size());
    LineFit f;
    f.n = static_cast<int>(xs.size());
    if (f.n == 0)
        throw platform::EInvalidOp(); // the means are 0/0
    const Scaled x = asIntegers(xs), y = asIntegers(ys);
    const long n = f.n;

    mpz_class SX, SY, SXX, SXY, SYY;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        SX += x.values[i];
        SY += y.values[i];
        SXX += x.values[i] * x.values[i];
        SXY += x.values[i] * y.values[i];
        SYY += y.values[i] * y.values[i];
    }
    // n times the centred sums, in the integers' scales.
    const mpz_class Nxx = n * SXX - SX * SX;
    const mpz_class Nxy = n * SXY - SX * SY;
    const mpz_class Nyy = n * SYY - SY * SY;
    if (Nxx == 0)
        throw platform::EInvalidOp(); // all x equal: A is 0/0
    // n Cxx Sres, in the scale 2^(2 ex + 2 ey), never negative.
    const mpz_class R = Nyy * Nxx - Nxy * Nxy;
    if (n == 2)
        throw platform::EInvalidOp(); // two points lie on their line: s is 0/0

    const long ex = x.scale, ey = y.scale;
    f.A = signedResult(times2(mpq_class(Nxy, Nxx), ey - ex));
    f.B = signedResult(times2(mpq_class(SY * Nxx - Nxy * SX, n * Nxx), ey));
    f.s = result(times2(mpq_class(R, n * (n - 2) * Nxx), 2 * ey), true);
    f.sA = result(times2(mpq_class(R, (n - 2) * Nxx * Nxx), 2 * (ey - ex)), true);
    f.sB = result(times2(mpq_class(R * SXX, n * (n - 2) * Nxx * Nxx), 2 * ey), true);
    if (Nyy != 0)
        f.r = result(times2(mpq_class(Nxy * Nxy, Nxx * Nyy), 0), true, sgn(Nxy) < 0);
    return f;
}

std::string shownText(const FitResult& result, char separator) {
    constexpr int digits = 4, exponentDigits = 11; // FloatToStrF(v, ffExponent, 4, 11)
    return points::exponentFormatText(points::cutDigits(result.digits, digits), digits,
                                      exponentDigits, separator);
}

std::string correlationText(const FitResult& r, char separator) {
    return points::generalText(points::cutDigits(r.digits, 15), separator);
}

const FitResult& correlationCoefficient(const LineFit& f) {
    if (!f.r)
        throw platform::EInvalidOp();
    return *f.r;
}

} // namespace regression
