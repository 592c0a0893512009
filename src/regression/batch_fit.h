// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/point_file_format.h"

#include <string>

// The fit of point files without the window, for scripts.
namespace regression {

enum class BatchFormat { Keys, Window, Json };

struct BatchRange {
    int from = 1;     // the first point number of the file, from 1
    int to = 1 << 30; // the last; beyond the file's count, its last point
};

// One file's lines: KEY<TAB>VALUE for file, n, A, sA, B, sB, r and s, each
// value the shortest text that reads back to the same double, with "."
// (Keys); the window's texts of A, sA, B, sB and r with `separator` (Window);
// or one JSON object (Json). A file that fails gives its name and
// error<TAB>the message the window would show. `ok` tells which.
struct BatchResult {
    std::string text;
    bool ok;
};

// `points` is what the file held, or `failure` the message of reading it.
BatchResult batchFit(const std::string& name, const files::FilePoints* points,
                     const std::string& failure, BatchRange range, BatchFormat format,
                     char separator);

} // namespace regression
