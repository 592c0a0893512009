// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/point_file_format.h"

#include <optional>
#include <string>

class QWidget;

namespace app {

// Reads the point file at `source` on a worker thread. A read that takes
// longer than about half a second shows a progress dialog, modal to the
// program, with "Anuluj"; meanwhile the window repaints and no command can
// start. The points, or nothing when the user cancelled; a failure of the
// reading is thrown here, on the window's thread.
std::optional<files::FilePoints> readPointsWithProgress(QWidget* parent, const std::string& source);

} // namespace app
