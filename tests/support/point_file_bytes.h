// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A point file's bytes already in memory, read and loaded as the program
// reads and loads a file piece by piece: for tests and fuzzing, which hand
// the readers whole texts.
#include "commands/file_commands.h"
#include "files/point_file_format.h"

#include <string>
#include <string_view>

namespace testing_support {

// The points of a whole file's bytes, with the reader's failures.
inline files::FilePoints readPointFile(std::string_view bytes) {
    files::PointFileReader reader;
    reader.feed(bytes);
    return reader.finish();
}

// Loads the bytes as "wczytaj" loads a file named `name`.
inline void loadPointBytes(std::string_view bytes, const std::string& name,
                           const commands::LoadTargets& targets) {
    commands::storePoints(readPointFile(bytes), name, targets);
}

} // namespace testing_support
