// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "record.h"

#include <climits>
#include <string>

// The fit of point files without the window, for scripts: each file read
// as it arrives and fitted exactly, whatever its length.
namespace batch {

struct Range {
    long long from = 1;       // the first point number of the file, from 1
    long long to = LLONG_MAX; // the last; beyond the file's count, its last point
};

// The lines of one file ("-": standard input; a name ending in ".csv" is a
// spreadsheet's export), its name as the bytes given: n, A, sA, B, sB, r and
// s, each value the shortest text that reads back to its double (Keys, Json)
// or the window's texts of A, sA, B, sB and r with `separator` (Window).
// A file that fails gives what the window would show before its failure
// (A, sA, B and sB when all y are equal), then `error` with the window's
// message and `reason` in plain Polish words. `ok` tells which.
struct Result {
    std::string text;
    bool ok;
};
// With `uncertainties` the file's third and fourth numbers are read as the
// points' uncertainties and checked (a bad one fails the file), and they
// choose the fit: weighted when every point has a u(y), York's when some
// point has a u(x) beside it, the ordinary one when none has a u(y);
// `throughOrigin` fits y = A x. Either adds the line "method" (ols, wls,
// york, origin, origin-wls) after the name, and a fit other than the
// ordinary one gives n, A, sA, B, sB, cov, r (not York's) or s (or R2, the
// uncentred one, through the origin), dof and, weighted or York's, chi2, p,
// sA_scaled and sB_scaled: sA and sB are then the absolute uncertainties.
// York's goes over its points several times: a named file is read again,
// standard input kept in a temporary file, so memory stays bounded.
Result fitFile(const std::string& name, Range range, Format format, char separator,
               bool uncertainties = false, bool throughOrigin = false);

} // namespace batch
