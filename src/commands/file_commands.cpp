// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_commands.h"

#include "files/file_access.h"
#include "files/point_file_format.h"
#include "files/spreadsheet_file.h"
#include "platform/exceptions.h"
#include "platform/path_names.h"
#include "points/conversions.h"
#include "points/input_reasons.h"
#include "points/number_text.h"
#include "points/point_table.h"
#include "points/polish_count.h"

namespace commands {

using files::ExtraColumns;
using files::ExtractFileName;
using files::FilePoints;
using files::interruptedSaveBackup;
using files::isSpreadsheetName;
using files::PointFileReader;
using files::pointFileText;
using files::readFile;
using files::reasonInPolish;
using files::replaceFile;
using files::saveTarget;
using files::SaveTarget;
using files::SpreadsheetReader;
using files::UnconfirmedSave;

// Moves points between files and the window's store, table and boxes, and words the Polish
// questions and errors on the way. savePoints proposes a name, runs the dialog, checks the count,
// asks about an existing file or a link, and only then writes. loadPointFile lets loadSource
// choose between the file and its backup, has the source read whole, and only then lets
// storePoints change what the window holds. A cancelled dialog ends quietly; read and write
// failures go on to the caller, with a Polish reason added where the system gave an error number.
std::string pointFileName(const std::string& chosen) {
    static constexpr std::string_view extension = ".dat";
    // The points are written as a point file whatever name was chosen, so "wyniki.csv" becomes
    // "wyniki.csv.dat".
    return platform::hasExtension(chosen, extension) ? chosen : chosen + std::string(extension);
}

std::string replaceQuestion(const std::string& path) {
    return "Plik „" + path + "” już istnieje.\nCzy zastąpić go nowym?";
}

// filterFor picks from this list by position, so the order here and its indexes 0, 1 and 2 must
// change together.
const std::vector<std::string>& fileDialogFilters() {
    static const std::vector<std::string> filters{
        "Pliki punktów (*.dat)", "Arkusz kalkulacyjny (*.csv)", "Wszystkie pliki (*)"};
    return filters;
}

std::string filterFor(const std::string& name) {
    const auto& filters = fileDialogFilters();
    // A name without an extension is saved as a point file.
    const bool plain = platform::splitPath(name).name.find('.') == std::string_view::npos;
    if (plain || platform::hasExtension(name, ".dat"))
        return filters[0];
    if (isSpreadsheetName(name))
        return filters[1];
    // A name such as "dane.txt" matches neither of the first two patterns, so only the last filter
    // would show it.
    return filters[2];
}

std::optional<std::string> proposedSaveName(const std::string& plik, const std::string& lastSaved,
                                            const std::string& lastLoaded) {
    // A box that is empty or holds only spaces proposes nothing, and savePoints then leaves the
    // dialog's name as it was.
    if (plik.find_first_not_of(' ') == std::string::npos)
        return std::nullopt;
    // A name with a folder of its own is proposed as it stands.
    if (plik.find('/') != std::string::npos)
        return plik;
    // The folder of the last save goes before that of the last load, which counts only while
    // nothing has been saved.
    const std::string& near = lastSaved.empty() ? lastLoaded : lastSaved;
    if (near.empty())
        return plik;
    const std::string_view folder = platform::splitPath(near).folder;
    // A folder that already ends in "/", as the root does, must not get a second one.
    return std::string(folder) + (folder.ends_with('/') ? "" : "/") + plik;
}

std::optional<std::string> questionBeforeSave(const std::string& path) {
    const SaveTarget target = saveTarget(path);
    // For a plain file the question is needed only when there is something to replace; a link is
    // asked about in either case, since the write lands in a file other than the one named.
    if (!target.link)
        return target.exists ? std::optional(replaceQuestion(path)) : std::nullopt;
    if (target.exists)
        return "Plik „" + target.path + "”, na który wskazuje dowiązanie „" + path +
               "”, już istnieje.\nCzy zastąpić go nowym?";
    // Nothing would be lost here, but the new file would appear where the link points, so the user
    // is told the place first.
    return "„" + path + "” to dowiązanie symboliczne do pliku „" + target.path +
           "”, którego nie ma.\nCzy utworzyć ten plik?";
}

void savePoints(const SaveTargets& t) {
    if (t.plik)
        if (const auto name = proposedSaveName(t.plik->text(), t.SaveDialog1.fileName(),
                                               t.OpenDialog1 ? t.OpenDialog1->fileName() : ""))
            t.SaveDialog1.setFileName(*name);
    const auto chosen = t.SaveDialog1.Execute();
    if (!chosen)
        return;
    // A count given by the caller goes before the box, which is then not read at all.
    const int count =
        t.storedCount ? *t.storedCount : points::boxInteger(t.ilpunk, points::savedCountBox);
    // Checked before pointFileText goes through the store, which holds no more than capacity
    // points.
    if (count > points::PointStore::capacity) {
        platform::Exception tooMany("Za dużo punktów do zapisania: " + points::IntToStr(count) +
                                    " (najwyżej " + points::IntToStr(points::PointStore::capacity) +
                                    ")");
        tooMany.explain("Program przechowuje najwyżej " +
                        points::IntToStr(points::PointStore::capacity) +
                        " punktów: wpisz w polu liczby punktów nad tabelą mniejszą liczbę.");
        throw tooMany;
    }
    // The question below is about the name with its extension added: choosing "a" when "a.dat"
    // exists must still ask, because "a.dat" is what gets written.
    const std::string path = pointFileName(*chosen);
    if (const auto question = questionBeforeSave(path); question && !t.question.askYesNo(*question))
        return;
    try {
        replaceFile(path, pointFileText(t.store, count), [&](const std::string& name) {
            return t.question.askYesNo("Poprzedni zapis pliku „" + name +
                                       "” został przerwany, a jego wcześniejsza treść jest w "
                                       "kopii zapasowej obok niego.\nCzy zapisać mimo to? Kopia "
                                       "zostanie wtedy usunięta.");
        });
    } catch (UnconfirmedSave& e) {
        // The new points are in the file: not told as a failed save.
        if (e.errorNumber() != 0)
            e.explain("Nowe punkty są już w pliku „" + ExtractFileName(path) +
                      "”, ale system nie potwierdził ich zapisu na dysku: " + reasonInPolish(e) +
                      ".");
        // A bare throw passes on the same exception with its type and the new explanation, so the
        // caller can still tell an unconfirmed save from a failed one.
        throw;
    } catch (platform::EInOutError& e) {
        // With number 0 there is no system reason to put into words, so the exception goes on with
        // the text it already has.
        if (e.errorNumber() != 0)
            e.explain("Nie można zapisać pliku „" + ExtractFileName(path) +
                      "”: " + reasonInPolish(e) + ".");
        throw;
    }
}

void loadPoints(platform::FileDialog& OpenDialog1, const LoadTargets& t) {
    if (const auto chosen = OpenDialog1.Execute())
        loadPointFile(*chosen, t);
}

// With no question object there is nobody to ask, so no backup is looked for and the path itself
// is read. The same happens when the user declines the copy.
std::string loadSource(const std::string& path, platform::Question* question) {
    const auto backup = question ? interruptedSaveBackup(path) : std::nullopt;
    if (backup && question->askYesNo("Ostatni zapis pliku „" + ExtractFileName(path) +
                                     "” został przerwany, więc plik może być niepełny. Jego "
                                     "wcześniejsza treść jest w kopii „" +
                                     ExtractFileName(*backup) + "”.\nCzy wczytać treść z kopii?"))
        return *backup;
    return path;
}

namespace {

// Feeds a file piece by piece to either kind of reader, which needs only feed and finish. An empty
// result means that goOn stopped the reading, not that the file had no points.
template <typename Reader>
std::optional<FilePoints> readWith(Reader& reader, const std::string& source,
                                   const std::function<bool(std::uint64_t)>& goOn) {
    std::uint64_t bytes = 0;
    bool stopped = false;
    readFile(source, [&](std::string_view piece) {
        bytes += piece.size();
        // goOn gets the running total with this piece included, before the piece is parsed: two
        // pieces of 1000 bytes report 1000 and then 2000. An empty goOn never stops the reading.
        if (goOn && !goOn(bytes)) {
            stopped = true;
            return false;
        }
        // A false from feed leaves stopped unset, so finish still runs and gives the result.
        return reader.feed(piece);
    });
    // A stopped reader is not finished, so that the points of half a file are not taken for the
    // whole.
    if (stopped)
        return std::nullopt;
    return reader.finish();
}

} // namespace

std::optional<FilePoints> readPoints(const std::string& source,
                                     const std::function<bool(std::uint64_t)>& goOn) {
    // The window's files bring their points' uncertainties.
    constexpr ExtraColumns extra = ExtraColumns::Uncertainties;
    try {
        if (isSpreadsheetName(source)) {
            SpreadsheetReader reader({}, extra);
            return readWith(reader, source, goOn);
        }
        PointFileReader reader({}, extra);
        return readWith(reader, source, goOn);
    } catch (platform::EInOutError& e) {
        if (e.errorNumber() != 0)
            e.explain("Nie można wczytać pliku „" + ExtractFileName(source) +
                      "”: " + reasonInPolish(e) + ".");
        throw;
    }
}

// A given read takes the place of readPoints and may also return nothing. The store and table are
// touched only after a complete read, so a stop or an exception leaves the previous points as they
// were.
bool loadPointFile(const std::string& path, const LoadTargets& t, const PointsReader& read) {
    const std::string source = loadSource(path, t.question);
    const auto points = read ? read(source) : readPoints(source);
    // The name shown is that of the file chosen, even when the points came from its backup.
    if (points)
        storePoints(*points, ExtractFileName(path), t);
    return points.has_value();
}

namespace {

// The name as a shell takes it: in single quotes unless it is plain.
std::string shellWord(const std::string& name) {
    // An empty name does not count as plain: it must come out as '' or the shell would see no
    // argument.
    const bool plain =
        !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789._-+/") == std::string::npos;
    if (plain && name.front() != '-')
        return name;
    // A quote cannot stand inside single quotes, so each one closes them, adds an escaped quote
    // and opens them again: a'b becomes 'a'\''b'.
    std::string quoted = "'";
    for (const char c : name)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::optional<std::string> beyondTableNote(int count, const std::string& name) {
    const int rows = points::lastDataRow;
    // A count equal to the last row still fits and needs no note; one point more does.
    if (count <= rows)
        return std::nullopt;
    return "Plik ma " + points::polishCount(count, "punkt", "punkty", "punktów") +
           "; tabela mieści " + std::to_string(rows) + ", więc punktów od " +
           std::to_string(rows + 1) + ". do " + std::to_string(count) +
           ". w niej nie ma: nie użyją ich ani „Rysuj”, ani „Wylicz parametry”.\nWszystkie "
           "punkty pliku dopasuje wiersz poleceń: regresja --fit " +
           shellWord(name);
}

namespace {

// The uncertainties of loaded point i into the store and its row's cells.
void storeUncertainties(const FilePoints& loaded, int i, const LoadTargets& t) {
    // The file may give fewer uncertainties than points, or none; a missing one reads as 0, which
    // stands for "not given".
    const auto at = [i](const std::vector<double>& us) {
        return static_cast<std::size_t>(i) < us.size() ? us[i] : 0.0;
    };
    // Written even when 0, so that no uncertainty of the previous data stays with a new point.
    t.store.uxs[i] = at(loaded.uxs);
    t.store.uys[i] = at(loaded.uys);
    // A u not given is an empty cell, so that the cells load back as saved.
    const auto text = [&](double u) { return u == 0 ? "" : points::cellText(u, t.separator); };
    // Points count from 0 and the table's data rows from 1, so point 0 goes to row 1.
    if (i + 1 <= points::lastDataRow) {
        t.table.setCell(points::uxColumn, i + 1, text(t.store.uxs[i]));
        t.table.setCell(points::uyColumn, i + 1, text(t.store.uys[i]));
    }
}

} // namespace

void storePoints(const FilePoints& loaded, const std::string& name, const LoadTargets& t) {
    // The count comes from xs alone: ys must be at least as long and the count within the store's
    // capacity. Only the uncertainties may be shorter.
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
    // This is the count of all loaded points, including those past the table's last row, and pkon
    // takes the same text.
    t.ilpunk.setText(points::IntToStr(count));
    t.pkon.setText(t.ilpunk.text());
    t.plik.setText(name);
    // The results belong to the data replaced; the new data are fitted
    // from their first row.
    for (platform::Label* label : t.results) {
        label->setCaption("");
        label->setFontColor(platform::clWindowText);
    }
    // poziom, ppocz and tell are optional, and a caller without them gets the same points loaded.
    if (t.poziom)
        t.poziom->setText("0");
    if (t.ppocz)
        t.ppocz->setText("1");
    // Told last, when the store, the table and the boxes already hold the new data.
    if (t.tell)
        if (const auto note = beyondTableNote(count, name))
            t.tell(*note);
}

} // namespace commands
