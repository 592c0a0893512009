// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exact_sums.h"

#include <string>
#include <string_view>

// Why a fit fails, in one Polish sentence: the same words in the window's
// error box and in the command line's reason.
namespace regression {

// n points, fewer than the three a line with its errors needs.
std::string tooFewPointsReason(long long n);
std::string equalXReason();
std::string equalYReason();
// A result (A, sA, B, sB, s) beyond the double range.
std::string beyondRangeReason(std::string_view result);

// n points, fewer than the two a line through the origin with its error
// needs.
std::string tooFewForOriginReason(long long n);
// Every x 0: the line through the origin has no slope.
std::string allXZeroReason();
// A u(y) on the point `with` but none on the point `without`, the points
// named by `noun` and their number ("wiersz 3", "punkt nr 3").
std::string partialUyReason(const std::string& noun, long long with, long long without);
// A u(x) on the point `number`, for a fit that does not take one.
std::string uxNotOfferedReason(const std::string& noun, long long number, bool throughOrigin);

// Why a fit of these sums (of at least one point) fails: equal x where
// there are three points or more, else too few points.
std::string noFitReason(const LineSums& sums);

} // namespace regression
