// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_messages.h"

#include "file_calls.h"

#include <cerrno>
#include <pwd.h>
#include <vector>

namespace files {

namespace {

// Falls back to the number as text, such as "1000", when the lookup fails or finds no entry, so a
// message about a file's owner can be built either way.
std::string userName(uid_t user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    // A user id without an entry also returns 0, so found has to be tested too. The name points
    // into buffer and is copied into the returned string before buffer goes.
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(user);
}

} // namespace

// Only builds the exception; throwing is left to the caller. The error number travels with the
// text, so that reasonInPolish can later choose its own words for the same failure.
platform::EInOutError fileError(int errorNumber, bool creating) {
    const auto error = [&](const char* message) {
        return platform::EInOutError(message, errorNumber);
    };
    switch (errorNumber) {
    case ENOENT:
        // A file being created need not exist, so ENOENT then blames the path. readFile also
        // passes true when the folder itself is missing.
        return error(creating ? "Invalid filename" : "File not found");
    case ENOTDIR:
    case ENAMETOOLONG:
        return error("Invalid filename");
    case EMFILE:
    case ENFILE:
        return error("Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return error("File access denied");
    default:
        return platform::EInOutError("I/O error " + std::to_string(errorNumber), errorNumber);
    }
}

std::string reasonInPolish(const platform::EInOutError& failure) {
    switch (failure.errorNumber()) {
    // No system error to name: the failure's own text is the reason.
    case 0:
        return failure.message();
    case ENOSPC:
        return "brak miejsca na dysku";
    case EDQUOT:
        return "wyczerpany przydział miejsca na dysku";
    case EACCES:
    case EPERM:
        return "brak uprawnień";
    case EROFS:
        return "system plików tylko do odczytu";
    case ENAMETOOLONG:
        return "za długa nazwa";
    case EIO:
        return "błąd wejścia-wyjścia";
    case ENOENT:
    // ENOENT is taken for a missing folder here, so a caller that can meet a missing file must
    // tell it apart first, as whyNotLoaded does with missingFile.
    case ENOTDIR:
        return "folder nie istnieje";
    case EISDIR:
        return "to jest folder";
    default:
        return "błąd systemu nr " + std::to_string(failure.errorNumber());
    }
}

// The separate type lets a caller tell this from a save that failed; as it derives from
// EInOutError, its handler must come before one for the base.
UnconfirmedSave unconfirmed(const platform::EInOutError& failure) {
    return UnconfirmedSave("zapisano, ale nie potwierdzono zapisu na dysku: " +
                               reasonInPolish(failure),
                           failure.errorNumber());
}

platform::EInOutError notRegularFile(const std::string& path) {
    return platform::EInOutError("Nie można zapisać „" + path + "”: to nie jest zwykły plik");
}

platform::EInOutError linkNotFollowed(const std::string& link, uid_t owner) {
    return platform::EInOutError("Nie można zapisać przez dowiązanie symboliczne „" + link +
                                 "”: należy do użytkownika " + userName(owner) +
                                 ", a leży w folderze, w którym każdy może tworzyć pliki");
}

platform::EInOutError foreignBackup(const std::string& name, const std::string& backup,
                                    uid_t owner) {
    return platform::EInOutError(
        "Nie można zapisać pliku „" + name + "”: obok niego leży plik „" + backup +
        "” użytkownika " + userName(owner) +
        ", nazwany jak jego kopia zapasowa; zapis będzie możliwy po usunięciu tego pliku");
}

platform::EInOutError notRegularToLoad(const std::string& path) {
    return platform::EInOutError("Nie można wczytać „" + nameOf(path) +
                                 "”: to nie jest zwykły plik");
}

std::string whyNotLoaded(const std::string& path, const platform::EInOutError& failure,
                         bool missingFile) {
    // With missingFile set, failure is not consulted, since reasonInPolish would blame the folder.
    return missingFile
               ? "Nie ma pliku „" + nameOf(path) + "”."
               : "Nie można wczytać pliku „" + nameOf(path) + "”: " + reasonInPolish(failure) + ".";
}

platform::EInOutError settingNotStored(const std::string& path, const std::string& why,
                                       int errorNumber) {
    return platform::EInOutError("Nie można zapamiętać ustawień w pliku „" + path + "”: " + why,
                                 errorNumber);
}

// The header's extern declaration gives these constants external linkage; a const pointer defined
// without it would be local to this unit.
const char* const settingOfAnotherUser = "ten plik należy do innego użytkownika";
const char* const settingNotRegular = "to nie jest zwykły plik";

// Takes the whole message, not reasonInPolish, which would go by the error number and lose the
// words saying that the bytes were saved.
UnconfirmedSave settingUnconfirmed(const std::string& path, const UnconfirmedSave& failure) {
    return UnconfirmedSave("Ustawienia w pliku „" + path + "”: " + failure.message(),
                           failure.errorNumber());
}

} // namespace files
