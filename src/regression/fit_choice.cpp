// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit_choice.h"

#include "fit_failures.h"

#include "platform/exceptions.h"

namespace regression {

namespace {

int rowOf(std::span<const int> rows, std::size_t i) {
    return i < rows.size() ? rows[i] : static_cast<int>(i + 1);
}

} // namespace

FitMethod chooseFit(std::span<const double> uxs, std::span<const double> uys,
                    std::span<const int> rows, bool throughOrigin) {
    std::size_t withUy = 0, firstWith = 0, firstWithout = 0;
    bool anyWithout = false;
    for (std::size_t i = 0; i < uys.size(); ++i) {
        if (uys[i] != 0) {
            if (withUy++ == 0)
                firstWith = i;
        } else if (!anyWithout) {
            anyWithout = true;
            firstWithout = i;
        }
    }
    const bool weighted = withUy != 0;
    if (weighted && anyWithout)
        throw platform::EConvertError(
            partialUyReason(rowOf(rows, firstWith), rowOf(rows, firstWithout)));
    for (std::size_t i = 0; i < uxs.size(); ++i)
        if (uxs[i] != 0 && (weighted || throughOrigin))
            throw platform::EConvertError(uxNotOfferedReason(rowOf(rows, i), throughOrigin));
    if (throughOrigin)
        return weighted ? FitMethod::OriginWeighted : FitMethod::Origin;
    return weighted ? FitMethod::Weighted : FitMethod::Ordinary;
}

UncertainFit fitBy(FitMethod method, const WeightedSums& sums) {
    const bool origin = method == FitMethod::Origin || method == FitMethod::OriginWeighted;
    try {
        return origin ? fitThroughOrigin(sums, method == FitMethod::OriginWeighted)
                      : fitWeighted(sums);
    } catch (platform::EInvalidOp& e) {
        const long long needed = origin ? 2 : 3;
        if (sums.n < needed)
            e.explain(origin ? tooFewForOriginReason(sums.n) : tooFewPointsReason(sums.n));
        else
            e.explain(origin ? allXZeroReason() : equalXReason());
        throw;
    }
}

} // namespace regression
