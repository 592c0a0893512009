// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/file_commands.h"
#include "files/file_access.h"
#include "files/system_calls.h"

#include "platform/exceptions.h"
#include "platform/string_grid.h"
#include "points/decimal_separator.h"
#include "points/point_table.h"

#include "support/answering_dialogs.h"
#include "support/fakes.h"
#include "support/message_of.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace commands;
using namespace files;
using testing_support::FakeTextBox;
namespace fs = std::filesystem;

namespace {

using testing_support::AnsweringDialog;
using testing_support::AnsweringQuestion;
using testing_support::messageOf;

// Fixture for the tests that save and load. The commands share its store, table and boxes, and the
// temporary folder takes their files. GoogleTest builds a new fixture for each test, so every test
// starts from the box values below. The tests set these members directly, call save or load, and
// compare the returned text, which is empty when the command ends without an error.
struct PointFiles : ::testing::Test, testing_support::TempFolder {
    // Loading is expected to leave column 0 alone: a later test still finds "6" in row 6 there.
    PointFiles() { points::numberTable(table); }

    static std::string contents(const std::string& file) { return read(file); }
    std::vector<std::string> folderListing() const { return listing(); }

    // A chosen name stands for the user's answer in the dialog, and nullopt for a cancelled one.
    // The answer to the replace question stays as the test last set it. No separate stored count
    // is passed here, so ilpunk decides how many points are saved.
    std::string save(const std::optional<std::string>& chosen) {
        saveDialog.answer = chosen;
        return messageOf([&] { savePoints({saveDialog, question, store, ilpunk}); });
    }
    std::string load(const std::optional<std::string>& chosen) {
        openDialog.answer = chosen;
        return messageOf([&] {
            loadPoints(openDialog, {store, table, ilpunk, pkon, plik, nullptr, separator});
        });
    }

    AnsweringDialog saveDialog, openDialog;
    AnsweringQuestion question;
    points::PointStore store;
    points::PointTable table;
    // Checks after failed commands compare against these start values, so changing them here means
    // changing those checks too.
    FakeTextBox ilpunk{"100"}, pkon{"4"}, plik{""};
    char separator = '.';
};

// One line of a saved file is 50 bytes: two numbers of 23 characters, the first place being a
// blank or a minus, two spaces between them, then CR and LF. Size checks below multiply this
// length.
const std::string zeroLine = " 0.00000000000000E+0000   0.00000000000000E+0000\r\n";

} // namespace

TEST_F(PointFiles, SavingRightAfterStartWritesAHundredZeroLines) {
    ASSERT_EQ(save(path("punkty")), "");
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += zeroLine;
    EXPECT_EQ(contents(path("punkty.dat")), expected);
    EXPECT_TRUE(question.asked.empty()); // nothing to replace
}

// Zero and a negative count both save an empty file rather than fail.
TEST_F(PointFiles, SavesAsManySlotsAsIlpunkSays) {
    store.xs[0] = 1;
    store.ys[0] = -2.5;
    store.xs[1] = 7; // beyond the count
    for (const auto& [count, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"1", " 1.00000000000000E+0000  -2.50000000000000E+0000\r\n"},
             {"0", ""},
             {"-3", ""}}) {
        // Each count gets a file name of its own, n1, n0 and n-3, so no save finds an existing
        // file.
        ilpunk.value = count;
        ASSERT_EQ(save(path("n" + count)), "");
        EXPECT_EQ(contents(path("n" + count + ".dat")), bytes) << count;
    }
}

// The store's whole capacity saves: 120 lines, the last slot's point last.
TEST_F(PointFiles, SavesAllHundredAndTwentySlots) {
    store.xs[119] = 3;
    store.ys[119] = 4;
    ilpunk.value = "120";
    ASSERT_EQ(save(path("pelny")), "");
    const std::string bytes = contents(path("pelny.dat"));
    // Numbers have the same width whatever their value here, so 120 lines make 6000 bytes.
    EXPECT_EQ(bytes.size(), 120u * zeroLine.size());
    // Skipping 119 lines, 5950 bytes, leaves just the last slot's line.
    EXPECT_EQ(bytes.substr(119 * zeroLine.size()),
              " 3.00000000000000E+0000   4.00000000000000E+0000\r\n");
}

// While ilpunk shows a fit's count, the stored count is saved instead.
TEST_F(PointFiles, SavesTheStoredCountWhileIlpunkShowsAFitsCount) {
    store.xs[2] = 3;
    ilpunk.value = "1";
    saveDialog.answer = path("trzy");
    // The trailing 3 is the stored count. The helper save leaves it out, so the command is called
    // directly; going by ilpunk would give one line instead of three.
    ASSERT_EQ(messageOf([&] { savePoints({saveDialog, question, store, ilpunk, 3}); }), "");
    EXPECT_EQ(contents(path("trzy.dat")).size(), 3 * zeroLine.size());
}

// A blank plik gives no proposal. A bare name goes into the folder of the last save, or of the
// last load when nothing was saved, and stands alone when there was neither. A name with a folder
// of its own is kept as it is.
TEST(SaveDialog, ProposesTheNameInPlikBesideTheLastSaveOrLoad) {
    struct Case {
        std::string plik, lastSaved, lastLoaded;
        std::optional<std::string> proposed;
    } cases[] = {
        {"", "/a/x.dat", "/b/y.dat", std::nullopt}, // the dialog's own last name
        {"  ", "", "/b/y.dat", std::nullopt},
        {"y.dat", "", "/b/y.dat", "/b/y.dat"},
        {"y.dat", "/a/x.dat", "/b/y.dat", "/a/y.dat"},
        {"y.dat", "", "", "y.dat"},
        {"y.dat", "", "/y.csv", "/y.dat"},
        {"c/z.dat", "/a/x.dat", "", "c/z.dat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposedSaveName(c.plik, c.lastSaved, c.lastLoaded), c.proposed) << c.plik;
}

TEST(FileDialogs, ShowTheKindOfTheNameTheyOpenWith) {
    const auto& kinds = fileDialogFilters();
    // Asserted, not just expected, because the cases below index into this list and depend on its
    // order.
    ASSERT_EQ(kinds,
              (std::vector<std::string>{"Pliki punktów (*.dat)", "Arkusz kalkulacyjny (*.csv)",
                                        "Wszystkie pliki (*)"}));
    // A name without an extension counts as a point file, and the extension's case does not
    // matter. An extension of some other sort selects the kind that shows all files.
    for (const auto& [name, kind] :
         std::vector<std::pair<std::string, std::string>>{{"", kinds[0]},
                                                          {"/a/pomiary", kinds[0]},
                                                          {"/a.b/x.DAT", kinds[0]},
                                                          {"arkusz.csv", kinds[1]},
                                                          {"notatki.txt", kinds[2]}})
        EXPECT_EQ(filterFor(name), kind) << name;
}

TEST_F(PointFiles, AppendsDatOnlyWhenTheNameLacksIt) {
    ilpunk.value = "1";
    // Only the end of the name counts, in either case of letters: WYNIK.DAT stays, while a.dat.txt
    // has .dat inside it and still gets another.
    for (const auto& [chosen, written] :
         std::vector<std::pair<std::string, std::string>>{{"punkty", "punkty.dat"},
                                                          {"dane.dat", "dane.dat"},
                                                          {"WYNIK.DAT", "WYNIK.DAT"},
                                                          {"a.dat.txt", "a.dat.txt.dat"}}) {
        ASSERT_EQ(save(path(chosen)), "");
        EXPECT_TRUE(fs::exists(path(written))) << chosen;
    }
    // Comparing the whole listing also catches a stray file, such as dane.dat.dat. Capitals come
    // before small letters in the expected order.
    EXPECT_EQ(folderListing(),
              (std::vector<std::string>{"WYNIK.DAT", "a.dat.txt.dat", "dane.dat", "punkty.dat"}));
}

TEST_F(PointFiles, ACancelledDialogOrABadCountTouchesNoFile) {
    write(path("stary.dat"), "old");
    EXPECT_EQ(save(std::nullopt), "");
    ilpunk.value = "sto";
    EXPECT_EQ(save(path("stary")), "'sto' is not a valid integer value");
    ilpunk.value = "121";
    EXPECT_EQ(save(path("stary")), "Za dużo punktów do zapisania: 121 (najwyżej 120)");
    EXPECT_EQ(contents(path("stary.dat")), "old");
    EXPECT_EQ(folderListing(), std::vector<std::string>{"stary.dat"});
    // The file stary.dat exists, so a save that got as far as the replace check would have asked.
    // The count is therefore checked before the question.
    EXPECT_TRUE(question.asked.empty());
}

TEST_F(PointFiles, AsksBeforeReplacingAnExistingFileNamingTheFileWritten) {
    write(path("punkty.dat"), "old");
    ilpunk.value = "1";
    question.yes = false;
    ASSERT_EQ(save(path("punkty")), "");
    ASSERT_EQ(question.asked.size(), 1u);
    // The user typed no extension, so the check for an existing file has to use the name after
    // .dat is added; otherwise punkty.dat would be replaced without a question.
    EXPECT_NE(question.asked[0].find(path("punkty.dat")), std::string::npos);
    EXPECT_EQ(contents(path("punkty.dat")), "old");

    question.yes = true;
    ASSERT_EQ(save(path("punkty")), "");
    EXPECT_EQ(contents(path("punkty.dat")), zeroLine);
    EXPECT_EQ(folderListing(), std::vector<std::string>{"punkty.dat"});
}

// Through a symbolic link the question names the file that the save writes:
// the one replaced, or the one a dangling link makes.
TEST_F(PointFiles, TheQuestionThroughALinkNamesTheFileWritten) {
    fs::create_directory(path("inny"));
    write(path("inny/stary.dat"), "old");
    // This target is relative to the link's folder, while the other link's is absolute. The
    // expected questions give the full path in both cases.
    fs::create_symlink("inny/stary.dat", path("do-starego.dat"));
    fs::create_symlink(path("inny/nowy.dat"), path("wiszacy.dat"));
    ilpunk.value = "1";
    const struct {
        const char* chosen;
        std::string question;
    } cases[] = {
        {"nic.dat", ""},
        {"do-starego.dat", "Plik „" + path("inny/stary.dat") + "”, na który wskazuje dowiązanie „" +
                               path("do-starego.dat") + "”, już istnieje.\nCzy zastąpić go nowym?"},
        {"wiszacy.dat", "„" + path("wiszacy.dat") + "” to dowiązanie symboliczne do pliku „" +
                            path("inny/nowy.dat") + "”, którego nie ma.\nCzy utworzyć ten plik?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        question.asked.clear();
        // Refusing first leaves the disk as it was, so the accepted save further down meets the
        // same situation. The text is checked after the refusal, when exactly one question has
        // been asked.
        question.yes = false;
        ASSERT_EQ(save(path(c.chosen)), "");
        if (c.question.empty()) {
            EXPECT_TRUE(question.asked.empty());
            continue;
        }
        ASSERT_EQ(question.asked, std::vector<std::string>{c.question});
        question.yes = true;
        ASSERT_EQ(save(path(c.chosen)), "");
    }
    // The points went through the links into their targets.
    EXPECT_EQ(contents(path("inny/stary.dat")), zeroLine);
    EXPECT_EQ(contents(path("inny/nowy.dat")), zeroLine);
    // Saving must write the target and keep the link, not put a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(path("wiszacy.dat")));
}

TEST_F(PointFiles, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    EXPECT_EQ(save(path("brak/punkty")), "Invalid filename");

    write(path("punkty.dat"), "old");
    // A real write error: the file size limit stops the write (EFBIG).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // back afterwards.
    rlimit small = saved;
    // With ilpunk at 100 the save needs 5000 bytes, so it runs into this limit partway through.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The message is kept and checked later, because the limit holds for the whole process and has
    // to be restored before anything else writes a file.
    const std::string message = save(path("punkty"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(message, "I/O error " + std::to_string(EFBIG));
    EXPECT_EQ(contents(path("punkty.dat")), "old");
    EXPECT_EQ(folderListing(), std::vector<std::string>{"punkty.dat"});
}

// A sync that fails once the new points are in the file: told as a save not
// confirmed, never as one that failed, and the file holds the new points.
TEST_F(PointFiles, ASaveWhoseSyncFailsAfterItsBytesSaysTheyAreThere) {
    write(path("punkty.dat"), "old");
    ilpunk.setText("1");
    store.xs[0] = 2;
    saveDialog.answer = path("punkty");
    // Sync fails for a folder and works for a regular file. The file's own bytes are thus synced,
    // and the error comes from syncing the folder that holds its name.
    systemCalls().fsync = [](int fd) {
        struct stat s {};
        ::fstat(fd, &s);
        // The comma expression sets errno and then yields -1, as a failing fsync does.
        return S_ISDIR(s.st_mode) ? (errno = EIO, -1) : realSystemCalls().fsync(fd);
    };
    // The exception is caught by hand because the explanation is checked as well as the message.
    std::string message, explanation;
    try {
        savePoints({saveDialog, question, store, ilpunk});
    } catch (const platform::Exception& e) {
        message = e.message();
        explanation = e.explanation();
    }
    // The table of calls is shared by the program, so leaving the replacement in place would make
    // later saves fail too.
    systemCalls() = realSystemCalls();
    EXPECT_EQ(message, "zapisano, ale nie potwierdzono zapisu na dysku: błąd wejścia-wyjścia");
    EXPECT_EQ(explanation, "Nowe punkty są już w pliku „punkty.dat”, ale system nie potwierdził "
                           "ich zapisu na dysku: błąd wejścia-wyjścia.");
    EXPECT_EQ(contents(path("punkty.dat")), pointFileText(store, 1));
}

TEST_F(PointFiles, LoadsIntoTheStoreTheTableAndTheBoxes) {
    // The separator shapes the text in the table, while the file's numbers use a point: -2.5 in
    // the file shows as -2,5.
    separator = ',';
    // Ten rows are filled and five points loaded, so rows from 6 on show whether loading clears
    // what it does not overwrite.
    for (int r = 1; r <= 10; ++r) {
        table.setCell(1, r, "old");
        table.setCell(2, r, "old");
    }
    // Slot 7 lies past the five loaded points and must keep its value.
    store.xs[7] = 42;
    write(path("piec.dat"), "1 -2.5\r\n0.1 12.5\r\n1234.5678 0.00001\r\n-0 5\r\n3 3\r\n");
    ASSERT_EQ(load(path("piec.dat")), "");
    EXPECT_EQ(table.cell(1, 1), "1");
    EXPECT_EQ(table.cell(2, 1), "-2,5");
    EXPECT_EQ(table.cell(1, 2), "0,1");
    EXPECT_EQ(table.cell(1, 3), "1234,5678");
    EXPECT_EQ(table.cell(2, 3), "1E-5");
    EXPECT_EQ(table.cell(1, 4), "0"); // a negative zero
    EXPECT_EQ(table.cell(1, 6), "old");
    EXPECT_EQ(table.cell(0, 6), "6");
    EXPECT_EQ(store.ys[0], -2.5);
    EXPECT_EQ(store.xs[7], 42);
    EXPECT_EQ(ilpunk.value, "5");
    EXPECT_EQ(pkon.value, "5");
    // The box gets the bare file name, without its folder.
    EXPECT_EQ(plik.value, "piec.dat");

    // An empty file loads no point.
    write(path("pusty.dat"), "");
    ASSERT_EQ(load(path("pusty.dat")), "");
    EXPECT_EQ(ilpunk.value, "0");
    EXPECT_EQ(pkon.value, "0");
    EXPECT_EQ(plik.value, "pusty.dat");
    // Left from the load before: with no points, no row is rewritten.
    EXPECT_EQ(table.cell(1, 1), "1");
}

TEST_F(PointFiles, AFailedLoadChangesNothing) {
    table.setCell(1, 1, "9");
    store.xs[0] = 9;
    // Two good lines come before the broken one. Had points been stored while reading, slot 0
    // would hold 1 instead of 9.
    write(path("zly.dat"), "1 2\r\n3 4\r\n5\r\n");
    write(path("duzy.dat"), [] {
        std::string s;
        // One line more than the store's 120 slots.
        for (int i = 0; i < 121; ++i)
            s += "1 1\r\n";
        return s;
    }());
    const struct {
        std::string file, message;
    } cases[] = {
        {path("zly.dat"), "Invalid numeric input"},
        {path("duzy.dat"), "Plik ma więcej niż 120 punktów, więcej niż program może wczytać"},
        {path("brak.dat"), "File not found"},
        {path("brak/plik.dat"), "Invalid filename"},
        {folder.string(),
         "Nie można wczytać „" + folder.filename().string() + "”: to nie jest zwykły plik"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.file), c.message) << c.file;
        EXPECT_EQ(table.cell(1, 1), "9");
        EXPECT_EQ(store.xs[0], 9);
        EXPECT_EQ(ilpunk.value, "100");
        EXPECT_EQ(pkon.value, "4");
        EXPECT_EQ(plik.value, "");
    }
    EXPECT_EQ(load(std::nullopt), "");
    EXPECT_EQ(ilpunk.value, "100");
}

TEST_F(PointFiles, PointsBeyondRow99GoIntoTheStoreOnly) {
    std::string bytes;
    // Each x equals its line number, so slot 109 must hold 110 and row 99 must read 99.
    for (int i = 1; i <= 110; ++i)
        bytes += std::to_string(i) + " 0\r\n";
    write(path("sto.dat"), bytes);
    ASSERT_EQ(load(path("sto.dat")), "");
    EXPECT_EQ(ilpunk.value, "110");
    EXPECT_EQ(store.xs[109], 110);
    EXPECT_EQ(table.cell(1, 99), "99");
}

// The bytes of two saves are compared, not the doubles, since a value may lose digits in the text.
// The values include a negative zero, a subnormal and the largest double, which rounded to fifteen
// digits would be 1.79769313486232E308, above what a double can hold.
TEST_F(PointFiles, ASavedFileLoadsBackAndSavesToTheSameBytes) {
    const double values[] = {-0.0,
                             1e-300,
                             1.7976931348623157e308,
                             0.1,
                             0.123456789012345,
                             0.12345678901234567,
                             -4.5e-321,
                             987654321.125};
    for (int i = 0; i < 8; ++i) {
        store.xs[i] = values[i];
        // The y values run backwards with the sign turned, so each number is written with both
        // signs.
        store.ys[i] = -values[7 - i];
    }
    ilpunk.value = "8";
    ASSERT_EQ(save(path("a")), "");
    // Emptied so that the second save can get its points from nowhere but the loaded file.
    store = {};
    ASSERT_EQ(load(path("a.dat")), "");
    EXPECT_EQ(ilpunk.value, "8");
    ASSERT_EQ(save(path("b")), "");
    EXPECT_EQ(contents(path("b.dat")), contents(path("a.dat")));
}

// The same error can mean different things: ENOENT is a missing file when reading, but a bad path
// when creating. Errors without a text of their own show their number, and the 16 and 28 expected
// here are Linux's EBUSY and ENOSPC.
TEST(FileError, ChoosesTheMessageByTheSystemsError) {
    const struct {
        int error;
        bool creating;
        std::string message;
    } cases[] = {
        {ENOENT, false, "File not found"},     {ENOENT, true, "Invalid filename"},
        {ENOTDIR, false, "Invalid filename"},  {EMFILE, false, "Too many open files"},
        {ENFILE, true, "Too many open files"}, {EACCES, false, "File access denied"},
        {EPERM, true, "File access denied"},   {EROFS, true, "File access denied"},
        {EBUSY, false, "I/O error 16"},        {ENOSPC, true, "I/O error 28"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileError(c.error, c.creating).message(), c.message) << c.error;
}
