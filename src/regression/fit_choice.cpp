// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit_choice.h"

#include "fit_failures.h"

#include "platform/exceptions.h"

namespace regression {

namespace {

// Picks the kind of fit from which points carry uncertainties, then runs the weighted and
// through-origin ones with failures worded for the user. Both ways of choosing meet in one
// decision on a tally of first point numbers, which also name the point in a refusal.
int rowOf(std::span<const int> rows, std::size_t i) {
    return i < rows.size() ? rows[i] : static_cast<int>(i + 1);
}

} // namespace

// Numbers must not be 0, which stands for "none yet"; only the first point of each kind is kept.
void UncertaintyTally::add(long long number, double ux, double uy) {
    long long& first = uy != 0 ? firstWithUy : firstWithoutUy;
    if (first == 0)
        first = number;
    if (ux != 0 && firstWithUx == 0)
        firstWithUx = number;
}

FitMethod chooseFit(const UncertaintyTally& t, bool throughOrigin, const std::string& noun,
                    bool york) {
    const bool weighted = t.firstWithUy != 0;
    if (weighted && t.firstWithoutUy != 0)
        throw platform::EConvertError(partialUyReason(noun, t.firstWithUy, t.firstWithoutUy));
    // Refusals come before any choice. A u(x) without any u(y) passes here unless the line goes
    // through the origin, and ends in the ordinary fit.
    if (t.firstWithUx != 0 && (throughOrigin || (weighted && !york)))
        throw platform::EConvertError(uxNotOfferedReason(noun, t.firstWithUx, throughOrigin));
    if (t.firstWithUx != 0 && weighted)
        return FitMethod::York;
    if (throughOrigin)
        return weighted ? FitMethod::OriginWeighted : FitMethod::Origin;
    return weighted ? FitMethod::Weighted : FitMethod::Ordinary;
}

FitMethod chooseFit(std::span<const double> uxs, std::span<const double> uys,
                    std::span<const int> rows, bool throughOrigin) {
    UncertaintyTally tally;
    // The length of uys sets the number of points; a u(x) missing at the end counts as 0.
    for (std::size_t i = 0; i < uys.size(); ++i)
        tally.add(rowOf(rows, i), i < uxs.size() ? uxs[i] : 0, uys[i]);
    return chooseFit(tally, throughOrigin, "wiersz", true);
}

UncertainFit fitBy(FitMethod method, const WeightedSums& sums) {
    const bool origin = method == FitMethod::Origin || method == FitMethod::OriginWeighted;
    try {
        return origin ? fitThroughOrigin(sums, method == FitMethod::OriginWeighted)
                      : fitWeighted(sums);
    } catch (platform::EInvalidOp& e) {
        // A line through the origin needs two points, a free one three. With enough points, the
        // failure is put down to the x values. The exception is caught by reference, so the
        // rethrow carries the reason.
        const long long needed = origin ? 2 : 3;
        if (sums.n < needed)
            e.explain(origin ? tooFewForOriginReason(sums.n) : tooFewPointsReason(sums.n));
        else
            e.explain(origin ? allXZeroReason() : equalXReason());
        throw;
    }
}

} // namespace regression
