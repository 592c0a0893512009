// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_commands.h"

#include "file_access.h"
#include "point_file_format.h"
#include "spreadsheet_file.h"

#include "platform/exceptions.h"
#include "platform/path_names.h"
#include "points/conversions.h"
#include "points/number_text.h"
#include "points/point_table.h"

namespace files {

// Carries points between the window's fields and point files. A save goes from the dialog through
// the count check and the replace question to replaceFile; a load goes from the dialog through
// loadSource, which may pick a backup, and readPoints to storePoints. A file is parsed completely
// into FilePoints before storePoints changes the store, so a cancelled dialog, a stopped read or
// an exception while reading leaves the previous points in place.
std::string pointFileName(const std::string& chosen) {
    static constexpr std::string_view extension = ".dat";
    return platform::hasExtension(chosen, extension) ? chosen : chosen + std::string(extension);
}

std::string replaceQuestion(const std::string& path) {
    return "Plik „" + path + "” już istnieje.\nCzy zastąpić go nowym?";
}

void savePoints(const SaveTargets& t) {
    const auto chosen = t.SaveDialog1.Execute();
    if (!chosen)
        return;
    // The count comes from the text field, not from the store, so it is checked against the
    // capacity before pointFileText is asked for that many points.
    const int count = points::StrToInt(t.ilpunk.text());
    if (count > points::PointStore::capacity)
        throw platform::Exception("Za dużo punktów do zapisania: " + points::IntToStr(count) +
                                  " (najwyżej " + points::IntToStr(points::PointStore::capacity) +
                                  ")");
    // The extension is added before the existence check, so that the question concerns the file
    // that will be written: "a" is asked about as "a.dat".
    const std::string path = pointFileName(*chosen);
    if (fileExists(path) && !t.question.askYesNo(replaceQuestion(path)))
        return;
    // replaceFile calls this back only when it finds the backup of an interrupted save; answering
    // no ends the save with the file unchanged.
    replaceFile(path, pointFileText(t.store, count), [&](const std::string& name) {
        return t.question.askYesNo("Poprzedni zapis pliku „" + name +
                                   "” został przerwany, a jego wcześniejsza treść jest w kopii "
                                   "zapasowej obok niego.\nCzy zapisać mimo to? Kopia zostanie "
                                   "wtedy usunięta.");
    });
}

void loadPoints(platform::FileDialog& OpenDialog1, const LoadTargets& t) {
    if (const auto chosen = OpenDialog1.Execute())
        loadPointFile(*chosen, t);
}

std::string loadSource(const std::string& path, platform::Question* question) {
    // Without a question object nobody can choose, so the backup is not even looked for and the
    // path itself is read.
    const auto backup = question ? interruptedSaveBackup(path) : std::nullopt;
    if (backup && question->askYesNo("Ostatni zapis pliku „" + ExtractFileName(path) +
                                     "” został przerwany, więc plik może być niepełny. Jego "
                                     "wcześniejsza treść jest w kopii „" +
                                     ExtractFileName(*backup) + "”.\nCzy wczytać treść z kopii?"))
        return *backup;
    return path;
}

namespace {

template <typename Reader>
std::optional<FilePoints> readWith(Reader& reader, const std::string& source,
                                   const std::function<bool(std::uint64_t)>& goOn) {
    std::uint64_t bytes = 0;
    // Tells a stop asked for by goOn, which gives no result, from feed returning false, after
    // which finish still decides the outcome.
    bool stopped = false;
    readFile(source, [&](std::string_view piece) {
        // Counted before goOn is asked, so the total includes the piece not yet parsed: two pieces
        // of 1000 bytes report 1000, then 2000.
        bytes += piece.size();
        if (goOn && !goOn(bytes)) {
            stopped = true;
            return false;
        }
        return reader.feed(piece);
    });
    if (stopped)
        return std::nullopt;
    return reader.finish();
}

} // namespace

std::optional<FilePoints> readPoints(const std::string& source,
                                     const std::function<bool(std::uint64_t)>& goOn) {
    // The window's files bring their points' uncertainties.
    constexpr ExtraColumns extra = ExtraColumns::Uncertainties;
    // The name alone picks the parser; the content is not examined.
    if (isSpreadsheetName(source)) {
        SpreadsheetReader reader({}, extra);
        return readWith(reader, source, goOn);
    }
    PointFileReader reader({}, extra);
    return readWith(reader, source, goOn);
}

void loadPointFile(const std::string& path, const LoadTargets& t, const PointsReader& read) {
    const std::string source = loadSource(path, t.question);
    // An empty `read` falls back to readPoints without goOn, which cannot be stopped midway. The
    // name passed on is that of the chosen path, even when the points came from its backup.
    if (const auto points = read ? read(source) : readPoints(source))
        storePoints(*points, ExtractFileName(path), t);
}

namespace {

// The uncertainties of loaded point i into the store and its row's cells.
void storeUncertainties(const FilePoints& loaded, int i, const LoadTargets& t) {
    const auto at = [i](const std::vector<double>& us) {
        // The uncertainty lists may be shorter than the points; a missing entry becomes 0, which
        // also overwrites a value left from an earlier load.
        return static_cast<std::size_t>(i) < us.size() ? us[i] : 0.0;
    };
    t.store.uxs[i] = at(loaded.uxs);
    t.store.uys[i] = at(loaded.uys);
    // A u not given is an empty cell, so that the cells load back as saved.
    const auto text = [&](double u) { return u == 0 ? "" : points::cellText(u, t.separator); };
    // Point i belongs to row i + 1, so point 0 fills row 1.
    if (i + 1 <= points::lastDataRow) {
        t.table.setCell(points::uxColumn, i + 1, text(t.store.uxs[i]));
        t.table.setCell(points::uyColumn, i + 1, text(t.store.uys[i]));
    }
}

} // namespace

// The length of xs sets the count; ys must be at least as long, and the store must have room for
// that many, since neither is checked here.
void storePoints(const FilePoints& loaded, const std::string& name, const LoadTargets& t) {
    const int count = static_cast<int>(loaded.xs.size());
    for (int i = 0; i < count; ++i) {
        t.store.xs[i] = loaded.xs[i];
        t.store.ys[i] = loaded.ys[i];
        storeUncertainties(loaded, i, t);
        // Points beyond the table's last row stay in the store only.
        if (i + 1 <= points::lastDataRow) {
            t.table.setCell(points::xColumn, i + 1, points::cellText(loaded.xs[i], t.separator));
            t.table.setCell(points::yColumn, i + 1, points::cellText(loaded.ys[i], t.separator));
        }
    }
    // savePoints takes its count from this field, so it has to match the points just stored; pkon
    // then copies its text.
    t.ilpunk.setText(points::IntToStr(count));
    t.pkon.setText(t.ilpunk.text());
    t.plik.setText(name);
}

} // namespace files
