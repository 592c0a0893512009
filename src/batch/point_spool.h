// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "regression/york_fit.h"

#include <vector>

namespace batch {

// The points of a file kept for a fit that goes over them more than once
// (York's): the first block in memory, the rest in an unnamed temporary
// file (in $TMPDIR, else /tmp) that goes when the spool does. Memory stays
// at two blocks however many points there are. The file's failures are
// EInOutError with the system's error number and a Polish explanation.
class PointSpool : public regression::YorkPoints {
public:
    PointSpool() = default;
    ~PointSpool() override;
    PointSpool(const PointSpool&) = delete;
    PointSpool& operator=(const PointSpool&) = delete;

    void add(const regression::YorkPoint& point);
    long long count() const override { return count_; }
    void
    pass(const std::function<void(std::span<const regression::YorkPoint>)>& block) const override;

    static constexpr std::size_t blockPoints = 32768; // 1 MiB

private:
    void spill();

    std::vector<regression::YorkPoint> block_;           // the points not yet in the file
    mutable std::vector<regression::YorkPoint> reading_; // one block read back
    int fd_ = -1;
    long long count_ = 0, written_ = 0; // written_: points in the file
};

} // namespace batch
