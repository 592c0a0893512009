// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/point_file_format.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/string_grid.h"
#include "points/point_store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace files {

// The file the save writes for a chosen name: the name with ".dat" appended
// unless it already ends in ".dat" in any letter case.
std::string pointFileName(const std::string& chosen);

// The question before an existing file is replaced.
std::string replaceQuestion(const std::string& path);

struct SaveTargets {
    platform::FileDialog& SaveDialog1;
    platform::Question& question;
    const points::PointStore& store;
    const platform::TextBox& ilpunk;
};

// "zapisz": slots 0 to n-1 of the store, n read from ilpunk before any file
// is touched, into the chosen file. An existing file is replaced only when
// the user agrees, and only once every line is safely written.
void savePoints(const SaveTargets& targets);

struct LoadTargets {
    points::PointStore& store;
    platform::StringGrid& table;
    platform::TextBox& ilpunk;
    platform::TextBox& pkon;
    platform::TextBox& plik;
    // Asks whether to load a backup that an interrupted save left; without
    // one, the file is loaded as it is.
    platform::Question* question = nullptr;
    char separator = '.'; // of the table's texts: the regional settings'
};

// "wczytaj": the file chosen in the open dialog.
void loadPoints(platform::FileDialog& OpenDialog1, const LoadTargets& targets);

// Which file a load of `path` reads: the file itself, or the backup that an
// interrupted save of it left, where the user (asked through `question`,
// when given) chooses that.
std::string loadSource(const std::string& path, platform::Question* question);

// The points of the file at `source` (a point file, or a spreadsheet's CSV
// where the name ends in ".csv"), with their uncertainties, read piece by
// piece and checked;
// nothing when `goOn`, told after each piece how many bytes have been read,
// says to stop.
std::optional<FilePoints> readPoints(const std::string& source,
                                     const std::function<bool(std::uint64_t)>& goOn = {});

// Loads the file at `path`: the whole file is read (piece by piece) and
// checked first (where the last save of the file was cut short, the user may
// choose its backup's content instead), then
// its points go into the store and rows 1 onward of the table, their count
// into ilpunk and pkon and the file's name into plik. A file that fails to
// load changes nothing.
// `read` reads the points of the file chosen (the window's shows its
// progress); when it gives none (cancelled), nothing changes.
using PointsReader = std::function<std::optional<FilePoints>(const std::string& source)>;
void loadPointFile(const std::string& path, const LoadTargets& targets,
                   const PointsReader& read = {});

// Points read and checked: into the store, the table and the boxes.
void storePoints(const FilePoints& loaded, const std::string& name, const LoadTargets& targets);

} // namespace files
