// SPDX-License-Identifier: GPL-3.0-or-later
#include "exact_sums.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace regression {

namespace {

__extension__ typedef unsigned __int128 Double64;
using Word = std::uint64_t;

// |v| = m · 2^e with m odd, or m = 0.
struct Parts {
    Word m;
    long e;
    bool negative;
};

Parts parts(double v) {
    const auto bits = std::bit_cast<Word>(v);
    const bool negative = (bits >> 63) != 0;
    const auto field = static_cast<long>((bits >> 52) & 0x7ff);
    Word m = bits & ((Word{1} << 52) - 1);
    long e = -1074; // subnormal
    if (field != 0) {
        m |= Word{1} << 52;
        e = field - 1075;
    }
    if (m == 0)
        return {0, 0, negative};
    const int zeros = std::countr_zero(m);
    return {m >> zeros, e + zeros, negative};
}

// sum += term or sum -= term, the term `count` words long.
template <std::size_t N>
void accumulate(Word (&sum)[N], const Word* term, std::size_t count, bool subtract) {
    Word carry = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const Word t = i < count ? term[i] : 0;
        if (!subtract) {
            const Double64 s = static_cast<Double64>(sum[i]) + t + carry;
            sum[i] = static_cast<Word>(s);
            carry = static_cast<Word>(s >> 64);
        } else {
            const Double64 d = static_cast<Double64>(sum[i]) - t - carry;
            sum[i] = static_cast<Word>(d);
            carry = static_cast<Word>(d >> 64) & 1; // the borrow
        }
    }
}

// The 256-bit product of two magnitudes below 2^128.
void multiply(Double64 a, Double64 b, Word (&out)[4]) {
    const Word a0 = static_cast<Word>(a), a1 = static_cast<Word>(a >> 64);
    const Word b0 = static_cast<Word>(b), b1 = static_cast<Word>(b >> 64);
    const Double64 p00 = static_cast<Double64>(a0) * b0;
    out[0] = static_cast<Word>(p00);
    if (a1 == 0 && b1 == 0) { // most data: values of 64 bits at their scale
        out[1] = static_cast<Word>(p00 >> 64);
        out[2] = out[3] = 0;
        return;
    }
    const Double64 p01 = static_cast<Double64>(a0) * b1, p10 = static_cast<Double64>(a1) * b0;
    const Double64 p11 = static_cast<Double64>(a1) * b1;
    const Double64 middle = (p00 >> 64) + static_cast<Word>(p01) + static_cast<Word>(p10);
    out[1] = static_cast<Word>(middle);
    const Double64 high = (middle >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<Word>(p11);
    out[2] = static_cast<Word>(high);
    out[3] = static_cast<Word>((high >> 64) + (p11 >> 64));
}

template <std::size_t N> void shiftLeft(Word (&w)[N], long by) {
    const auto words = static_cast<std::size_t>(by / 64);
    const auto bits = static_cast<unsigned>(by % 64);
    for (std::size_t i = N; i-- > 0;) {
        Word v = 0;
        if (i >= words) {
            v = w[i - words] << bits;
            if (bits != 0 && i > words)
                v |= w[i - words - 1] >> (64 - bits);
        }
        w[i] = v;
    }
}

template <std::size_t N> mpz_class toBig(const Word (&w)[N]) {
    Word magnitude[N];
    std::copy(w, w + N, magnitude);
    const bool negative = (w[N - 1] >> 63) != 0;
    if (negative) {
        for (Word& m : magnitude)
            m = ~m;
        const Word one = 1;
        accumulate(magnitude, &one, 1, false);
    }
    mpz_class z;
    mpz_import(z.get_mpz_t(), N, -1, sizeof(Word), 0, 0, magnitude);
    return negative ? mpz_class(-z) : z;
}

mpz_class bigValue(const Parts& p, long scale) {
    mpz_class v(static_cast<unsigned long>(p.m));
    mpz_mul_2exp(v.get_mpz_t(), v.get_mpz_t(), static_cast<mp_bitcnt_t>(p.e - scale));
    return p.negative ? mpz_class(-v) : v;
}

void shiftBig(mpz_class& v, long by) {
    mpz_mul_2exp(v.get_mpz_t(), v.get_mpz_t(), static_cast<mp_bitcnt_t>(by));
}

} // namespace

mpz_class integerAt(double v, long scale) {
    const Parts p = parts(v);
    return p.m ? bigValue(p, scale) : mpz_class(0);
}

LineSums::LineSums() = default;
LineSums::~LineSums() = default;
LineSums::LineSums(LineSums&&) noexcept = default;
LineSums& LineSums::operator=(LineSums&&) noexcept = default;

bool LineSums::fits(const Column& c, long scale, long top) const {
    const long lowest = c.any ? std::min(c.scale, scale) : scale;
    const long highest = c.any ? std::max(c.top, top) : top;
    return highest - lowest <= 127;
}

void LineSums::rescale(int column, long by) {
    if (big_) {
        shiftBig(column == 0 ? big_->SX : big_->SY, by);
        shiftBig(column == 0 ? big_->SXX : big_->SYY, 2 * by);
        shiftBig(big_->SXY, by);
        return;
    }
    if (column == 0) {
        shiftLeft(sx_, by);
        shiftLeft(sxx_, 2 * by);
    } else {
        shiftLeft(sy_, by);
        shiftLeft(syy_, 2 * by);
    }
    shiftLeft(sxy_, by);
}

void LineSums::spill() {
    big_ = std::make_unique<BigSums>(BigSums{0, toBig(sx_), toBig(sy_), toBig(sxx_), toBig(sxy_),
                                             toBig(syy_), x_.scale, y_.scale});
}

void LineSums::add(double x, double y) {
    ++n_;
    const Parts p[2] = {parts(x), parts(y)};
    Column* columns[2] = {&x_, &y_};
    // Each column's scale first: lowered, with the sums shifted to it, when
    // the value has a lower bit than any before it.
    for (int c = 0; c < 2; ++c) {
        if (p[c].m == 0)
            continue;
        Column& column = *columns[c];
        const long top = p[c].e + static_cast<long>(std::bit_width(p[c].m));
        if (!big_ && !fits(column, p[c].e, top))
            spill();
        if (column.any && p[c].e < column.scale)
            rescale(c, column.scale - p[c].e);
        column.scale = column.any ? std::min(column.scale, p[c].e) : p[c].e;
        column.top = column.any ? std::max(column.top, top) : top;
        column.any = true;
    }
    if (big_) {
        const mpz_class X = integerAt(x, x_.scale), Y = integerAt(y, y_.scale);
        big_->SX += X;
        big_->SY += Y;
        big_->SXX += X * X;
        big_->SXY += X * Y;
        big_->SYY += Y * Y;
        return;
    }
    // Both values below 2^127 at their scales.
    const Double64 X = p[0].m ? static_cast<Double64>(p[0].m) << (p[0].e - x_.scale) : 0;
    const Double64 Y = p[1].m ? static_cast<Double64>(p[1].m) << (p[1].e - y_.scale) : 0;
    const Word xWords[2] = {static_cast<Word>(X), static_cast<Word>(X >> 64)};
    const Word yWords[2] = {static_cast<Word>(Y), static_cast<Word>(Y >> 64)};
    accumulate(sx_, xWords, 2, p[0].negative);
    accumulate(sy_, yWords, 2, p[1].negative);
    Word product[4];
    multiply(X, X, product);
    accumulate(sxx_, product, 4, false);
    multiply(X, Y, product);
    accumulate(sxy_, product, 4, p[0].negative != p[1].negative);
    multiply(Y, Y, product);
    accumulate(syy_, product, 4, false);
}

BigSums LineSums::exact() const {
    BigSums s = big_ ? *big_ : BigSums{0,           toBig(sx_),  toBig(sy_), toBig(sxx_),
                                       toBig(sxy_), toBig(syy_), 0,          0};
    s.n = static_cast<long>(n_);
    s.xScale = x_.any ? x_.scale : 0;
    s.yScale = y_.any ? y_.scale : 0;
    return s;
}

} // namespace regression
