// SPDX-License-Identifier: GPL-3.0-or-later
#include "wide_sums.h"

#include "fused_multiply.h"

#include <cmath>
#include <limits>

namespace regression {

namespace {

using balls::Ball;
using balls::Pair;

// ---------------------------------------------------------------------------
// One batch's terms and sums. Each point's X = x − cx and Y = y − cy are
// exact pairs; u² is exact; every other operation below (the product of a
// double or a pair with a pair, the reciprocal, the difference R = Y − aX)
// errs by at most ε = 2^-100 of its result's magnitude (their analyses give
// at most 12·2^-106). Carried through, a term errs by at most, in units of
// ε and with |P| = |a X|:
//   w: 1 |w|;   wX: 2 |wX|;   wR: 3 |wR| + w|P|;
//   wX²: 3 |wX²|;   wXR: 4 |wXR| + w|X||P|;   wR²: 5 |wR²| + 2 w|R||P|.
// A batch's sum is the chain of exact two-sums of the terms' high parts,
// their errors and low parts added in one double: for b terms that errs by
// at most 2b(b + 1) 2^-106 Σ|t|, 9 ε Σ|t| for b = 16. The batches go into a
// chunk's pairs and the chunks into a block's, each level of at most 64
// additions erring by at most 3 ε Σ|t|. The blocks grow from one batch to
// 64 chunks, so that the reference line soon follows the points.

// a·b, exactly.
template <bool fused> [[gnu::always_inline]] inline Pair exactProduct(double a, double b) {
    if constexpr (fused) {
        const double p = a * b;
        return {p, __builtin_fma(a, b, -p)};
    } else {
        return balls::twoProduct(a, b);
    }
}

template <bool fused> [[gnu::always_inline]] inline Pair times(const Pair& a, const Pair& b) {
    Pair p = exactProduct<fused>(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return balls::quickSum(p.hi, p.lo);
}

template <bool fused> [[gnu::always_inline]] inline Pair times(double a, const Pair& b) {
    Pair p = exactProduct<fused>(a, b.hi);
    p.lo += a * b.lo;
    return balls::quickSum(p.hi, p.lo);
}

// 1/d: a Newton step from the double's reciprocal.
template <bool fused> [[gnu::always_inline]] inline Pair reciprocal(const Pair& d) {
    const double w = 1 / d.hi;
    const Pair r = times<fused>(w, d);
    return balls::quickSum(w, w * ((1 - r.hi) - r.lo));
}

struct BatchSums {
    std::array<Pair, 6> sum;
    unsigned strays; // the points left out, a bit each
};

template <bool fused>
[[gnu::always_inline]] inline BatchSums sumPoints(const WideSums::Point* points, int count,
                                                  double cx, double cy, double a) {
    static_assert(WideSums::batchSize <= 32);
    double high[6] = {}, low[6] = {};
    unsigned strays = 0;
    for (int i = 0; i < count; ++i) {
        const WideSums::Point& p = points[i];
        const bool usable = p.uy > 0x1p-480 && p.uy < 0x1p480;
        const double uy = usable ? p.uy : 1;
        const Pair X = balls::twoSum(p.x, -cx);
        const Pair R = balls::twoSum(p.y, -cy) - times<fused>(a, X);
        const Pair u2 = exactProduct<fused>(uy, uy);
        const Pair w = reciprocal<fused>(u2);
        const Pair wX = times<fused>(w, X), wR = times<fused>(w, R);
        const Pair term[6] = {
            w, wX, wR, times<fused>(wX, X), times<fused>(wX, R), times<fused>(wR, R)};
        // The bounds hold where neither u² nor any product comes near the
        // doubles' underflow or overflow: such a point is left out here,
        // to be summed in 113 bits.
        const auto out = [](const Pair& v) -> unsigned {
            const double m = std::abs(v.hi);
            return !(v.hi == 0 || (m >= 0x1p-960 && m <= 0x1p960));
        };
        const bool stray = (static_cast<unsigned>(!usable) | out(X) | out(R) | out(u2) | out(w) |
                            out(wX) | out(wR) | out(term[3]) | out(term[4]) | out(term[5])) != 0;
        strays |= static_cast<unsigned>(stray) << i;
        for (int k = 0; k < 6; ++k) {
            const Pair t = stray ? Pair{} : term[k];
            const Pair s = balls::twoSum(high[k], t.hi);
            high[k] = s.hi;
            low[k] += s.lo + t.lo;
        }
    }
    BatchSums b{};
    for (int k = 0; k < 6; ++k)
        b.sum[k] = balls::twoSum(high[k], low[k]);
    b.strays = strays;
    return b;
}

BatchSums sumPlain(const WideSums::Point* points, int count, double cx, double cy, double a) {
    return sumPoints<false>(points, count, cx, cy, a);
}

// The same operations with the exact product in one instruction, where the
// processor has it.
[[gnu::target("fma")]] BatchSums sumFused(const WideSums::Point* points, int count, double cx,
                                          double cy, double a) {
    return sumPoints<true>(points, count, cx, cy, a);
}

} // namespace

WideSums::WideSums(double cx, double cy, bool throughOrigin)
    : cx_(cx), cy_(cy), throughOrigin_(throughOrigin) {}

void WideSums::sumBatch() {
    const bool fused = processorFuses();
    const BatchSums b = (fused ? sumFused : sumPlain)(batch_.data(), inBatch_, cx_, cy_, a_);
    for (int i = 0; i < inBatch_; ++i)
        if (b.strays >> i & 1)
            addStray(batch_[static_cast<std::size_t>(i)]);
    for (int k = 0; k < 6; ++k)
        chunk_[k] = chunk_[k] + b.sum[k];
    blockPoints_ += inBatch_;
    inBatch_ = 0;
    ++blockBatches_;
    if (++inChunk_ == chunkSize || blockBatches_ == blockLimit_)
        endChunk();
}

// A point beyond the pairs' range, its terms in 113-bit balls straight into
// the totals (a 113-bit float's exponent reaches far past a double's).
void WideSums::addStray(const Point& p) {
    const Ball X = balls::exact(p.x) - balls::exact(cx_);
    const Ball R = balls::exact(p.y) - balls::exact(cy_) - balls::exact(a_) * X;
    const Ball u = balls::exact(p.uy);
    const Ball w = balls::reciprocal(u * u), wX = w * X, wR = w * R;
    const Ball term[6] = {w, wX, wR, wX * X, wX * R, wR * R};
    for (int k = 0; k < 6; ++k)
        total_[k] += term[k];
}

void WideSums::endChunk() {
    for (int k = 0; k < 6; ++k) {
        block_[k] = block_[k] + chunk_[k];
        chunk_[k] = Pair{};
    }
    inChunk_ = 0;
    if (blockBatches_ == blockLimit_)
        endBlock();
}

// The block's pairs as balls, their radii from the bounds above: every Σ|t|
// is its sum (S, SXX, SRR) or at most a geometric mean of two of them
// (Cauchy–Schwarz); twice the whole covers the bounds' own second-order
// terms and roundings.
void WideSums::endBlock() {
    const auto m = [&](int k) { return static_cast<long double>(balls::magnitude(block_[k])); };
    const long double S = m(0), Sxx = m(3), Srr = m(5), slack = 1 + 0x1p-40L;
    const long double Sx = std::sqrt(S * Sxx) * slack, Sr = std::sqrt(S * Srr) * slack,
                      Sxr = std::sqrt(Sxx * Srr) * slack,
                      P = std::abs(static_cast<long double>(a_));
    const long double eps = 0x1p-99L, sums = 15;
    const long double radius[6] = {(sums + 1) * S,
                                   (sums + 2) * Sx,
                                   (sums + 3) * Sr + P * Sx,
                                   (sums + 3) * Sxx,
                                   (sums + 4) * Sxr + P * Sxx,
                                   (sums + 5) * Srr + 2 * P * Sxr};
    for (int k = 0; k < 6; ++k) {
        const long double r = radius[k] * slack * eps;
        const bool finite =
            std::isfinite(block_[k].hi) && std::isfinite(block_[k].lo) && std::isfinite(r);
        const balls::Quad v = balls::quadOf(block_[k]);
        total_[k] += Ball{v, finite ? r + balls::rounding(v) : balls::infinite};
        block_[k] = Pair{};
    }
    blockBatches_ = 0;
    blockPoints_ = 0;
    if (blockLimit_ < chunkSize * blockSize)
        blockLimit_ *= 2;
    moveLine();
}

// The reference line to the fit of the totals (estimated in doubles: any
// line will do, a near one keeps SRR small), the totals moved onto it in
// balls: with δa and δb the changes of a and cy, R' = R − δa X − δb.
void WideSums::moveLine() {
    const auto d = [&](int k) { return static_cast<double>(total_[k].v); };
    const double S = d(0), Sx = d(1), Sr = d(2), Sxx = d(3), Sxr = d(4);
    double a = a_, cy = cy_;
    if (throughOrigin_) {
        if (Sxx > 0)
            a = a_ + Sxr / Sxx;
    } else {
        const double det = S * Sxx - Sx * Sx;
        if (det > 0 && S > 0) {
            const double slope = (S * Sxr - Sx * Sr) / det;
            a = a_ + slope;
            cy = cy_ + (Sr - slope * Sx) / S;
        }
    }
    if (!std::isfinite(a) || !std::isfinite(cy) || (a == a_ && cy == cy_))
        return;
    const Ball da = balls::exact(a) - balls::exact(a_), db = balls::exact(cy) - balls::exact(cy_),
               two = balls::exact(2);
    auto& [s, sx, sr, sxx, sxr, srr] = total_;
    srr = srr - two * da * sxr - two * db * sr + da * da * sxx + two * da * db * sx + db * db * s;
    sxr = sxr - da * sxx - db * sx;
    sr = sr - da * sx - db * s;
    a_ = a;
    cy_ = cy;
}

WideSums::Totals WideSums::totals(std::span<const Point> more) const {
    WideSums w = *this;
    for (const Point& p : more)
        w.add(p.x, p.y, p.uy);
    if (w.inBatch_ > 0)
        w.sumBatch();
    if (w.inChunk_ > 0)
        w.endChunk();
    if (w.blockBatches_ > 0)
        w.endBlock();
    return {w.cx_, w.cy_, w.a_, w.total_};
}

} // namespace regression
