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
#include <vector>

namespace commands {

// The file the save writes for a chosen name: the name with ".dat" appended
// unless it already ends in ".dat" in any letter case.
std::string pointFileName(const std::string& chosen);

// The question before an existing file is replaced.
std::string replaceQuestion(const std::string& path);

// The kinds of file both dialogs offer: "Pliki punktów (*.dat)",
// "Arkusz kalkulacyjny (*.csv)", "Wszystkie pliki (*)".
const std::vector<std::string>& fileDialogFilters();
// The kind a dialog that opens with `name` shows: the one of its extension
// (point files for none), every file for any other.
std::string filterFor(const std::string& name);

// The name the save dialog proposes: the name in plik, where it holds one,
// in the folder of the last save (or else of the last load); nothing, so
// that the dialog keeps its own last name, when plik is empty.
std::optional<std::string> proposedSaveName(const std::string& plik, const std::string& lastSaved,
                                            const std::string& lastLoaded);

// The question to ask before a save of `path`, none where it creates a file
// of that name: where the name is a symbolic link, it names the file at the
// link's end, which is replaced or, where the link dangles, created. A name
// that no save may write fails here already (saveTarget).
std::optional<std::string> questionBeforeSave(const std::string& path);

struct SaveTargets {
    platform::FileDialog& SaveDialog1;
    platform::Question& question;
    const points::PointStore& store;
    const platform::TextBox& ilpunk;
    // While ilpunk holds the count a fit wrote there (not one the user
    // typed), the count of the last draw or load: the store's points.
    std::optional<int> storedCount = std::nullopt;
    // The name to propose, and the dialog of the last load for its folder.
    const platform::TextBox* plik = nullptr;
    const platform::FileDialog* OpenDialog1 = nullptr;
};

// "zapisz": slots 0 to n-1 of the store into the chosen file, n read from
// ilpunk before any file is touched (or the stored count, while ilpunk holds
// a fit's count). An existing file is replaced only when the user agrees,
// and only once every line is safely written.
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
    // The results of a fit, which belong to the data the load replaces: the
    // labels emptied (in the window's text colour) and r as at start; and
    // the first row of the fit range, which goes back to the first.
    std::vector<platform::Label*> results = {};
    platform::TextBox* poziom = nullptr;
    platform::TextBox* ppocz = nullptr;
    // Told once when the file has more points than the table has rows.
    std::function<void(const std::string&)> tell = {};
};

// What a load of `count` points from the file `name` says when the table
// cannot show them all; nothing when it can.
std::optional<std::string> beyondTableNote(int count, const std::string& name);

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
std::optional<files::FilePoints> readPoints(const std::string& source,
                                            const std::function<bool(std::uint64_t)>& goOn = {});

// Loads the file at `path`: the whole file is read (piece by piece) and
// checked first (where the last save of the file was cut short, the user may
// choose its backup's content instead), then
// its points go into the store and rows 1 onward of the table, their count
// into ilpunk and pkon and the file's name into plik; the results are
// emptied and ppocz set to 1. A file that fails to load changes nothing.
// `read` reads the points of the file chosen (the window's shows its
// progress); when it gives none (cancelled), nothing changes. True when the
// points were loaded.
using PointsReader = std::function<std::optional<files::FilePoints>(const std::string& source)>;
bool loadPointFile(const std::string& path, const LoadTargets& targets,
                   const PointsReader& read = {});

// Points read and checked: into the store, the table and the boxes; the
// results emptied; a note when the table cannot show them all.
void storePoints(const files::FilePoints& loaded, const std::string& name,
                 const LoadTargets& targets);

} // namespace commands
