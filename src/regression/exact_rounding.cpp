// SPDX-License-Identifier: GPL-3.0-or-later
#include "exact_rounding.h"

#include <cfloat>
#include <cmath>

namespace regression {

namespace {

// t · base^power, exactly.
mpq_class scaled(const mpq_class& t, unsigned base, long power) {
    mpz_class factor;
    mpz_ui_pow_ui(factor.get_mpz_t(), base, static_cast<unsigned long>(power < 0 ? -power : power));
    mpq_class result = power >= 0 ? mpq_class(t * factor) : mpq_class(t / factor);
    result.canonicalize();
    return result;
}

// floor(t) or floor(sqrt(t)), t >= 0.
mpz_class floorOf(const mpq_class& t, bool root) {
    mpz_class f;
    mpz_fdiv_q(f.get_mpz_t(), t.get_num_mpz_t(), t.get_den_mpz_t());
    if (root)
        mpz_sqrt(f.get_mpz_t(), f.get_mpz_t()); // floor(sqrt(floor t)) = floor(sqrt t)
    return f;
}

// The integer nearest to t or to sqrt(t), t >= 0, ties to even.
mpz_class nearestOf(const mpq_class& t, bool root) {
    if (!root) {
        const mpz_class f = floorOf(t, false);
        const int side = cmp(mpq_class(2 * (t - f)), 1);
        return side > 0 || (side == 0 && mpz_odd_p(f.get_mpz_t())) ? mpz_class(f + 1) : f;
    }
    // u = floor(2 sqrt t): sqrt t lies in [u/2, (u+1)/2).
    const mpz_class u = floorOf(mpq_class(4 * t), true);
    const mpz_class m = u / 2;
    if (mpz_even_p(u.get_mpz_t()))
        return m;
    if (cmp(mpq_class(4 * t), mpq_class(u * u)) == 0) // exactly m + 1/2
        return mpz_odd_p(m.get_mpz_t()) ? mpz_class(m + 1) : m;
    return m + 1;
}

// The power k for which floor(v · base^k) lies in [low, base·low), v being
// t or sqrt(t) > 0, starting from an estimate by bit lengths.
long scaleInto(const mpq_class& t, bool root, unsigned base, const mpz_class& low) {
    const double bits = static_cast<double>(mpz_sizeinbase(t.get_num_mpz_t(), 2)) -
                        static_cast<double>(mpz_sizeinbase(t.get_den_mpz_t(), 2));
    const double log2Value = root ? bits / 2 : bits;
    long k = static_cast<long>(
        std::floor((static_cast<double>(mpz_sizeinbase(low.get_mpz_t(), 2)) - log2Value) /
                   std::log2(static_cast<double>(base))));
    const mpz_class high = low * base;
    for (;;) {
        const mpz_class f = floorOf(scaled(t, base, root ? 2 * k : k), root);
        if (f < low)
            ++k;
        else if (f >= high)
            --k;
        else
            return k;
    }
}

// `count` significant digits: N = v · 10^k rounded, with v · 10^k in
// [10^(count-1), 10^count).
points::SignificantDigits decimalDigits(const mpq_class& value, bool root, bool negative,
                                        int count) {
    mpz_class low;
    mpz_ui_pow_ui(low.get_mpz_t(), 10, static_cast<unsigned long>(count - 1));
    const long k = scaleInto(value, root, 10, low);
    const mpz_class n = nearestOf(scaled(value, 10, root ? 2 * k : k), root);
    points::SignificantDigits d;
    d.negative = negative;
    if (n == low * 10) {
        d.digits = "1";
        d.exponent = static_cast<int>(count + 1 - k);
    } else {
        d.digits = n.get_str();
        d.exponent = static_cast<int>(count - k);
    }
    return d;
}

} // namespace

Rounded roundExact(const mpq_class& value, bool root, bool negative) {
    Rounded r;
    if (sgn(value) == 0)
        return r;

    // The nearest double: M · 2^e with 2^52 <= M < 2^53, or e at the
    // subnormal floor of 2^-1074.
    const mpz_class two52 = mpz_class(1) << 52;
    long e = -scaleInto(value, root, 2, two52);
    e = std::max(e, -1074L);
    mpz_class m = nearestOf(scaled(value, 2, root ? -2 * e : -e), root);
    if (m == two52 * 2) {
        m = two52;
        ++e;
    }
    if (e + 52 > DBL_MAX_EXP - 1)
        r.beyondRange = true;
    else
        r.nearest = std::ldexp(m.get_d(), static_cast<int>(e)); // exact: m has at most 53 bits
    if (negative)
        r.nearest = -r.nearest;

    // Below the double range the text is that of the nearest double.
    if (!r.beyondRange && std::fabs(r.nearest) < DBL_MIN) {
        r.digits = points::significantDigits(r.nearest, 18);
        r.wide = r.digits;
        return r;
    }
    r.digits = decimalDigits(value, root, negative, 18);
    r.wide = decimalDigits(value, root, negative, wideDigits);
    return r;
}

} // namespace regression
