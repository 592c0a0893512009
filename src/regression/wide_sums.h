// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "balls.h"

#include <array>
#include <span>

namespace regression {

// The weighted sums of points whose weights are too many different
// rationals to add exactly, at a fixed cost a point: each point's terms in
// double-double numbers, summed in batches, chunks and blocks, each block
// then made a 113-bit ball with a rigorous bound of everything it rounded.
//
// The sums are taken about a reference line, y = cy + a (x − cx): with
// X = x − cx and R = y − cy − a X, S = Σw, SX = ΣwX, SR = ΣwR, SXX = ΣwX²,
// SXR = ΣwXR and SRR = ΣwR². The line starts flat through the first point
// (through the origin, flat, `throughOrigin`) and after each block moves to
// the fit of the points so far, the totals moved with it; so SRR stays near
// χ² rather than the spread of y, and χ² = SRR − … keeps its digits.
class WideSums {
public:
    struct Point {
        double x, y, uy;
    };

    WideSums(double cx, double cy, bool throughOrigin);

    // A point with finite coordinates and u(y) > 0.
    void add(double x, double y, double uy) {
        batch_[inBatch_] = {x, y, uy};
        if (++inBatch_ == batchSize)
            sumBatch();
    }

    struct Totals {
        double cx, cy, a;               // the reference line
        std::array<balls::Ball, 6> sum; // S, SX, SR, SXX, SXR, SRR about it
    };
    // The sums of every point so far and of `more`, each a ball that holds
    // its exact value.
    Totals totals(std::span<const Point> more = {}) const;

    static constexpr int batchSize = 16; // points a batch
    static constexpr int chunkSize = 64; // batches a chunk
    static constexpr int blockSize = 64; // chunks a block, at most

private:
    void sumBatch();
    void addStray(const Point& p);
    void endChunk();
    void endBlock();
    void moveLine();

    double cx_, cy_, a_ = 0;
    bool throughOrigin_;
    std::array<Point, batchSize> batch_{};
    int inBatch_ = 0, inChunk_ = 0;
    int blockBatches_ = 0, blockLimit_ = 1; // batches in this block: 1, 2, 4, … 4096
    long long blockPoints_ = 0;
    std::array<balls::Pair, 6> chunk_{}, block_{};
    std::array<balls::Ball, 6> total_{};
};

} // namespace regression
