// SPDX-License-Identifier: GPL-3.0-or-later
#include "exact_sums.h"

#include "balls.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace regression {

namespace {

// Adds up points exactly: each double is split into an odd integer and a power of two, shifted to
// its column's scale, and its value and products are added to deferred 128-bit pieces. These are
// folded into fixed-width two's complement words before a scale moves, every 2^32 points, and on a
// copy whenever the sums are read. When a column spans more than 127 bits, the sums move to GMP
// integers for good. The scale of each column is shared by all sums it enters, so a change of
// scale must shift them together. The results leave either as GMP integers or as double-double
// values from exact fixed-width arithmetic.
__extension__ typedef unsigned __int128 Double64;
using Word = std::uint64_t;

// |v| = m · 2^e with m odd, or m = 0.
struct Parts {
    Word m;
    long e;
    bool negative;
};

// Example: 6.0 has the exponent field 1025, so e starts at -50 and m at 3 · 2^51; dropping the 51
// zero bits gives m = 3 and e = 1. With m odd, e is the exponent of the lowest bit set, which is
// what a column's scale is compared with.
Parts parts(double v) {
    const auto bits = std::bit_cast<Word>(v);
    const bool negative = (bits >> 63) != 0;
    const auto field = static_cast<long>((bits >> 52) & 0x7ff);
    Word m = bits & ((Word{1} << 52) - 1);
    long e = -1074; // subnormal
    if (field != 0) {
        m |= Word{1} << 52;
        // The field is biased by 1023 and m counts units of the 52nd fraction bit, hence 1075.
        e = field - 1075;
    }
    // Zero has no lowest bit: the count of trailing zeros would be 64, and a shift by 64 is
    // undefined. Its e of 0 means nothing, so callers test m before they use e.
    if (m == 0)
        return {0, 0, negative};
    const int zeros = std::countr_zero(m);
    return {m >> zeros, e + zeros, negative};
}

// sum += term or sum -= term, the term `Count` words long: the term's two's
// complement where it is subtracted, so that every word is one add with
// carry and no branch.
template <std::size_t Count, std::size_t N>
inline void accumulate(Word (&sum)[N], const Word* term, bool subtract) {
    // Subtracting turns the mask into all ones and starts the carry at 1, so the loop adds ~term +
    // 1, which is -term modulo 2^(64 N).
    const Word mask = Word{0} - static_cast<Word>(subtract);
    Word carry = static_cast<Word>(subtract);
    for (std::size_t i = 0; i < N; ++i) {
        // Words beyond the term count as 0, which the mask turns into the sign extension of a
        // subtracted term; the carry thus reaches the top of the sum. A carry out of the last word
        // is dropped, as two's complement needs.
        const Word t = (i < Count ? term[i] : 0) ^ mask;
        const Double64 s = static_cast<Double64>(sum[i]) + t + carry;
        sum[i] = static_cast<Word>(s);
        carry = static_cast<Word>(s >> 64);
    }
}

// v · 2^(64 · place) added to (or taken from) the words.
template <std::size_t N> void addAt(Word (&sum)[N], Double64 v, std::size_t place, bool subtract) {
    if (v == 0) // most places of a small file's pieces
        return;
    Word term[N] = {};
    if (place < N)
        term[place] = static_cast<Word>(v);
    if (place + 1 < N)
        term[place + 1] = static_cast<Word>(v >> 64);
    accumulate<N>(sum, term, subtract);
}

using Piece = LineSums::Piece;

// piece += v, v of at most two words.
inline void addTo(Piece& to, Word v) {
    to.low += v;
    // An unsigned sum that wrapped is smaller than what was added, so the comparison is the carry.
    to.high += to.low < v;
}
inline void addTo(Piece& to, Double64 v) {
    const auto low = static_cast<Word>(v);
    to.low += low;
    to.high += static_cast<Word>(v >> 64) + (to.low < low);
}
inline Double64 value(const Piece& p) {
    return static_cast<Double64>(p.high) << 64 | p.low;
}

// The pieces of a·b, magnitudes of two words, at their places: summed
// first, so that each place is added to once.
inline void addProduct(Piece (&to)[4], Word a0, Word a1, Word b0, Word b1) {
    // Four partial products: p00 belongs at place 0, p01 and p10 at place 1, p11 at place 2. Each
    // is split into its low word at that place and its high word at the next one.
    const Double64 p00 = static_cast<Double64>(a0) * b0;
    addTo(to[0], static_cast<Word>(p00));
    if (a1 == 0 && b1 == 0) { // most data: values of 64 bits at their scale
        addTo(to[1], static_cast<Word>(p00 >> 64));
        return;
    }
    const Double64 p01 = static_cast<Double64>(a0) * b1, p10 = static_cast<Double64>(a1) * b0;
    const Double64 p11 = static_cast<Double64>(a1) * b1;
    // The sum of three words is below 3 · 2^64, so it is widened before adding to keep its
    // carries.
    addTo(to[1], static_cast<Double64>(static_cast<Word>(p00 >> 64)) + static_cast<Word>(p01) +
                     static_cast<Word>(p10));
    addTo(to[2], static_cast<Double64>(static_cast<Word>(p01 >> 64)) +
                     static_cast<Word>(p10 >> 64) + static_cast<Word>(p11));
    addTo(to[3], static_cast<Word>(p11 >> 64));
}

// The same for a·a: the cross product once, doubled.
inline void addSquare(Piece (&to)[4], Word a0, Word a1) {
    const Double64 p00 = static_cast<Double64>(a0) * a0;
    addTo(to[0], static_cast<Word>(p00));
    if (a1 == 0) {
        addTo(to[1], static_cast<Word>(p00 >> 64));
        return;
    }
    const Double64 p01 = static_cast<Double64>(a0) * a1, p11 = static_cast<Double64>(a1) * a1;
    // The word is doubled after the split: doubling the whole cross product could push its top bit
    // out of 128 bits.
    addTo(to[1], static_cast<Double64>(static_cast<Word>(p00 >> 64)) +
                     (static_cast<Double64>(static_cast<Word>(p01)) << 1));
    addTo(to[2],
          (static_cast<Double64>(static_cast<Word>(p01 >> 64)) << 1) + static_cast<Word>(p11));
    addTo(to[3], static_cast<Word>(p11 >> 64));
}

// Multiplies by 2^by in place, for by >= 0; negative sums too, as long as the result fits the
// words. Going from the top word down reads each source word before it is overwritten. With by =
// 70, words is 1 and bits is 6, so w[2] becomes w[1] << 6 joined with w[0] >> 58.
template <std::size_t N> void shiftLeft(Word (&w)[N], long by) {
    const auto words = static_cast<std::size_t>(by / 64);
    const auto bits = static_cast<unsigned>(by % 64);
    for (std::size_t i = N; i-- > 0;) {
        Word v = 0;
        if (i >= words) {
            v = w[i - words] << bits;
            // With bits at 0 nothing crosses a word boundary, and the shift by 64 would be
            // undefined.
            if (bits != 0 && i > words)
                v |= w[i - words - 1] >> (64 - bits);
        }
        w[i] = v;
    }
}

// GMP imports magnitudes only, so a negative value is complemented and incremented first, and its
// sign put back at the end.
template <std::size_t N> mpz_class toBig(const Word (&w)[N]) {
    Word magnitude[N];
    std::copy(w, w + N, magnitude);
    const bool negative = (w[N - 1] >> 63) != 0;
    if (negative) {
        for (Word& m : magnitude)
            m = ~m;
        const Word one = 1;
        accumulate<1>(magnitude, &one, false);
    }
    mpz_class z;
    // The -1 says that the least significant word comes first; the zeros that follow mean native
    // byte order and no unused bits.
    mpz_import(z.get_mpz_t(), N, -1, sizeof(Word), 0, 0, magnitude);
    return negative ? mpz_class(-z) : z;
}

// Needs p.e >= scale: the shift count is unsigned, so a negative difference would become a huge
// one.
mpz_class bigValue(const Parts& p, long scale) {
    mpz_class v(static_cast<unsigned long>(p.m));
    mpz_mul_2exp(v.get_mpz_t(), v.get_mpz_t(), static_cast<mp_bitcnt_t>(p.e - scale));
    return p.negative ? mpz_class(-v) : v;
}

// An integer of N words, least significant first, as a magnitude and a
// sign: the centred sums and their products worked out exactly in a few
// word operations, where GMP would allocate.
template <std::size_t N> struct Signed {
    // The sign is kept apart, so a zero may carry either sign; tests for zero look at the words
    // alone.
    Word m[N]{};
    bool negative = false;
};

template <std::size_t N, std::size_t K> Signed<N> signedOf(const Word (&w)[K]) {
    static_assert(N >= K);
    Signed<N> s;
    std::copy(w, w + K, s.m);
    s.negative = (w[K - 1] >> 63) != 0;
    if (s.negative) {
        for (std::size_t i = 0; i < K; ++i)
            s.m[i] = ~s.m[i];
        const Word one = 1;
        accumulate<1>(s.m, &one, false);
        std::fill(s.m + K, s.m + N, 0);
    }
    return s;
}

// Long multiplication by words. A product of two words plus two more words is at most 2^128 - 1,
// so t cannot overflow. The product has room for A + B words, so nothing is cut off.
template <std::size_t A, std::size_t B>
Signed<A + B> operator*(const Signed<A>& a, const Signed<B>& b) {
    Signed<A + B> p;
    for (std::size_t i = 0; i < A; ++i) {
        if (a.m[i] == 0)
            continue;
        Word carry = 0;
        for (std::size_t j = 0; j < B; ++j) {
            const Double64 t = static_cast<Double64>(a.m[i]) * b.m[j] + p.m[i + j] + carry;
            p.m[i + j] = static_cast<Word>(t);
            carry = static_cast<Word>(t >> 64);
        }
        // No earlier row reached this word, so the carry is stored rather than added.
        p.m[i + B] = carry;
    }
    p.negative = a.negative != b.negative;
    return p;
}

template <std::size_t N> bool magnitudeBelow(const Signed<N>& a, const Signed<N>& b) {
    for (std::size_t i = N; i-- > 0;)
        if (a.m[i] != b.m[i])
            return a.m[i] < b.m[i];
    return false;
}

// a − b, for magnitudes below 2^(64 N − 1).
template <std::size_t N> Signed<N> operator-(const Signed<N>& a, const Signed<N>& b) {
    Signed<N> d;
    if (a.negative != b.negative) { // |a| + |b|, a's sign
        std::copy(a.m, a.m + N, d.m);
        accumulate<N>(d.m, b.m, false);
        d.negative = a.negative;
        return d;
    }
    // With equal signs the smaller magnitude is taken from the larger, and the sign flips if they
    // were swapped: 3 - 5 gives 2 with a minus, and -3 - (-5) gives 2 with a plus.
    const bool swapped = magnitudeBelow(a, b);
    const Signed<N>& larger = swapped ? b : a;
    const Signed<N>& smaller = swapped ? a : b;
    std::copy(larger.m, larger.m + N, d.m);
    accumulate<N>(d.m, smaller.m, true);
    d.negative = a.negative != swapped;
    return d;
}

template <std::size_t N> bool isZero(const Signed<N>& v) {
    return std::all_of(v.m, v.m + N, [](Word w) { return w == 0; });
}

// The integer as hi + lo within 2^-105 of it (balls::topBits; 0 for 0).
template <std::size_t N> LineSums::NearValue nearValue(const Signed<N>& v) {
    std::size_t top = N;
    while (top > 0 && v.m[top - 1] == 0)
        --top;
    if (top == 0)
        return {0, 0};
    // The length in bits up to the highest bit set: for the words {0, 5} it is 64 + 3 = 67.
    const long bits = 64 * (static_cast<long>(top) - 1) + std::bit_width(v.m[top - 1]);
    const auto word = [&](long i) { return i < static_cast<long>(N) ? v.m[i] : Word{0}; };
    const auto [m, shift] = balls::topBits(word, bits);
    const double sign = v.negative ? -1 : 1;
    // The widest integer passed here has 12 words, or 768 bits, so scaling back stays within the
    // double range.
    return {sign * std::ldexp(m.hi, static_cast<int>(shift)),
            sign * std::ldexp(m.lo, static_cast<int>(shift))};
}

void shiftBig(mpz_class& v, long by) {
    mpz_mul_2exp(v.get_mpz_t(), v.get_mpz_t(), static_cast<mp_bitcnt_t>(by));
}

} // namespace

mpq_class timesTwoTo(mpq_class q, long power) {
    if (power >= 0)
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(power));
    else
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-power));
    return q;
}

// Example: 1.5 is 3 · 2^-1, so at scale -3 it is 3 shifted by 2, which is 12. Zero is returned
// before the shift, since its exponent may lie below the scale.
mpz_class integerAt(double v, long scale) {
    const Parts p = parts(v);
    return p.m ? bigValue(p, scale) : mpz_class(0);
}

LineSums::LineSums() = default;
LineSums::~LineSums() = default;
LineSums::LineSums(LineSums&&) noexcept = default;
LineSums& LineSums::operator=(LineSums&&) noexcept = default;

// Tests the span the column would have with the new value included. After 1.0, the value 2^-100
// gives a span of 101 bits and fits; 2^-200 gives 201 and does not.
bool LineSums::fits(const Column& c, long scale, long top) const {
    const long lowest = c.any ? std::min(c.scale, scale) : scale;
    const long highest = c.any ? std::max(c.top, top) : top;
    return highest - lowest <= 127;
}

// Works on the sums it is given, so fold() can pass the members and folded() its copies. Values
// below 2^127 fill places 0 and 1 only, while products reach place 3. Squares are never negative
// and need no subtracted pile.
void LineSums::foldInto(const Deferred& d, Sum& sx, Sum& sy, Square& sxx, Square& sxy,
                        Square& syy) {
    for (std::size_t place = 0; place < 4; ++place) {
        for (const bool subtracted : {false, true}) {
            if (place < 2) {
                addAt(sx, value(d.x[subtracted][place]), place, subtracted);
                addAt(sy, value(d.y[subtracted][place]), place, subtracted);
            }
            addAt(sxy, value(d.xy[subtracted][place]), place, subtracted);
        }
        addAt(sxx, value(d.xx[place]), place, false);
        addAt(syy, value(d.yy[place]), place, false);
    }
}

void LineSums::fold() {
    if (!deferredAny_)
        return;
    foldInto(deferred_, sx_, sy_, sxx_, sxy_, syy_);
    deferred_ = Deferred{};
    deferredAny_ = false;
}

// Lowering a scale by `by` multiplies the column's integers by 2^by: its sum shifts once, its
// squares twice, and the cross sum once for either column. From scale 0 to -2, X = 3 becomes 12
// and X² = 9 becomes 144. The caller updates the column's scale afterwards.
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

// Folding comes first because only the words are converted. From here on big_ being set sends each
// point to the GMP sums; the count is filled in by exact().
void LineSums::spill() {
    fold();
    big_ = std::make_unique<BigSums>(BigSums{0, toBig(sx_), toBig(sy_), toBig(sxx_), toBig(sxy_),
                                             toBig(syy_), x_.scale, y_.scale});
}

void LineSums::add(double x, double y) {
    ++n_;
    const Parts p[2] = {parts(x), parts(y)};
    // Most points lie within the bits their columns already span: then the
    // scales stay as they are.
    const auto within = [](const Parts& v, const Column& c) {
        return v.m == 0 ||
               (c.any && v.e >= c.scale && v.e + static_cast<long>(std::bit_width(v.m)) <= c.top);
    };
    if (big_ || !within(p[0], x_) || !within(p[1], y_)) {
        Column* columns[2] = {&x_, &y_};
        // Each column's scale first: lowered, with the sums shifted to it,
        // when the value has a lower bit than any before it.
        for (int c = 0; c < 2; ++c) {
            if (p[c].m == 0)
                continue;
            Column& column = *columns[c];
            const long top = p[c].e + static_cast<long>(std::bit_width(p[c].m));
            // The words must be left before the shift below, which they might not have room for.
            if (!big_ && !fits(column, p[c].e, top))
                spill();
            // The deferred pieces lie at the old scale: folded before the
            // words move (a higher top alone moves nothing).
            if (column.any && p[c].e < column.scale) {
                if (!big_)
                    fold();
                rescale(c, column.scale - p[c].e);
            }
            // The first value that is not 0 sets the scale without any shift: the column's earlier
            // values were all 0, and so are its sums.
            column.scale = column.any ? std::min(column.scale, p[c].e) : p[c].e;
            column.top = column.any ? std::max(column.top, top) : top;
            column.any = true;
        }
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
    // Zero is kept from the shift, as its exponent of 0 may lie below the scale and make the count
    // negative.
    const Double64 Y = p[1].m ? static_cast<Double64>(p[1].m) << (p[1].e - y_.scale) : 0;
    const Word x0 = static_cast<Word>(X), x1 = static_cast<Word>(X >> 64);
    const Word y0 = static_cast<Word>(Y), y1 = static_cast<Word>(Y >> 64);
    Deferred& d = deferred_;
    deferredAny_ = true;
    // Negative values go to a pile of their own, so the pieces are plain unsigned sums; the sign
    // is applied when they are folded.
    addTo(d.x[p[0].negative][0], x0);
    addTo(d.x[p[0].negative][1], x1);
    addTo(d.y[p[1].negative][0], y0);
    addTo(d.y[p[1].negative][1], y1);
    addSquare(d.xx, x0, x1);
    addProduct(d.xy[p[0].negative != p[1].negative], x0, x1, y0, y1);
    addSquare(d.yy, y0, y1);
    if (n_ % foldEvery == 0)
        fold();
}

// Leaves the object untouched, so sums may be read between points and adding can go on afterwards.
LineSums::Folded LineSums::folded() const {
    Folded f;
    std::copy(sx_, sx_ + 3, f.sx);
    std::copy(sy_, sy_ + 3, f.sy);
    std::copy(sxx_, sxx_ + 5, f.sxx);
    std::copy(sxy_, sxy_ + 5, f.sxy);
    std::copy(syy_, syy_ + 5, f.syy);
    foldInto(deferred_, f.sx, f.sy, f.sxx, f.sxy, f.syy);
    return f;
}

BigSums LineSums::exact() const {
    BigSums s;
    if (big_) {
        s = *big_;
    } else {
        const Folded f = folded();
        s = BigSums{0, toBig(f.sx), toBig(f.sy), toBig(f.sxx), toBig(f.sxy), toBig(f.syy), 0, 0};
    }
    s.n = static_cast<long>(n_);
    s.xScale = x_.any ? x_.scale : 0;
    s.yScale = y_.any ? y_.scale : 0;
    return s;
}

std::optional<LineSums::Near> LineSums::near() const {
    // Below 2^53 the count is exact as a double, and the bounds on the words given below hold.
    if (big_ || n_ >= std::int64_t{1} << 53)
        return std::nullopt;
    const Folded f = folded();
    // Every magnitude is far below its words' top bit: Σx below 2^181,
    // Σx² below 2^307, n Cxx below 2^360, its products below 2^720.
    const Word count[1] = {static_cast<Word>(n_)};
    const Signed<1> n = signedOf<1>(count);
    const Signed<3> SX = signedOf<3>(f.sx), SY = signedOf<3>(f.sy);
    const Signed<5> SXX = signedOf<5>(f.sxx);
    // For X = 1, 2, 3 and Y = 1, 2, 4: Nxx = 3 · 14 - 6² = 6, Nxy = 3 · 17 - 6 · 7 = 9 and Nyy = 3
    // · 21 - 7² = 14. Then R = 14 · 6 - 9² = 3, and the intercept part is 7 · 6 - 9 · 6 = -12.
    const Signed<6> Nxx = n * SXX - SX * SX, Nxy = n * signedOf<5>(f.sxy) - SX * SY,
                    Nyy = n * signedOf<5>(f.syy) - SY * SY;
    if (isZero(Nxx) || isZero(Nyy))
        return std::nullopt;
    const Signed<12> R = Nyy * Nxx - Nxy * Nxy;
    // R is 0 exactly when the points lie on one straight line.
    if (isZero(R))
        return std::nullopt;
    Near s{};
    s.n = static_cast<double>(n_);
    s.SXX = nearValue(SXX);
    s.Nxx = nearValue(Nxx);
    s.Nxy = nearValue(Nxy);
    s.Nyy = nearValue(Nyy);
    s.R = nearValue(R);
    s.interceptPart = nearValue(SY * Nxx - Nxy * SX);
    s.xScale = x_.any ? x_.scale : 0;
    s.yScale = y_.any ? y_.scale : 0;
    return s;
}

} // namespace regression
