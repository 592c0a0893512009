// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "weighted_fit.h"

#include <span>
#include <string>

namespace regression {

// The fit that the points of a range call for, from their u(x) and u(y)
// (0: none) and whether the line is to go through the origin: without any
// u(y) the unweighted one, with a u(y) on every point the weighted one, and
// York's where some point has a u(x) as well. A u(y) on some points only,
// and a u(x) through the origin, are refused with EConvertError, its
// Polish reason naming the table row: rows[i] is point i's row (none given:
// numbered from 1).
FitMethod chooseFit(std::span<const double> uxs, std::span<const double> uys,
                    std::span<const int> rows, bool throughOrigin);

// The same from a tally kept point by point (a file of any length): the
// numbers of the first point with a u(y), the first without one and the
// first with a u(x), 0 for none; the reasons name the points as `noun`
// ("wiersz", "punkt nr") says. Without `york` a u(x) with the u(y) is
// refused too (the command line does not fit errors in both variables).
struct UncertaintyTally {
    long long firstWithUy = 0, firstWithoutUy = 0, firstWithUx = 0;
    void add(long long number, double ux, double uy);
};
FitMethod chooseFit(const UncertaintyTally& tally, bool throughOrigin, const std::string& noun,
                    bool york);

// The fit of the points by `method` (not Ordinary, not York). Its failures
// (too few points, every weight on one x, every x 0 through the origin)
// are EInvalidOp with their Polish reason.
UncertainFit fitBy(FitMethod method, const WeightedSums& sums);

} // namespace regression
