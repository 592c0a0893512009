// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_access.h"

#include "system_calls.h"

#include "platform/path_names.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace files {

namespace {

SystemCalls& os() {
    return systemCalls();
}

std::string folderOf(const std::string& path) {
    return std::string(platform::splitPath(path).folder);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return os().fstatat(AT_FDCWD, path.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// Closes a descriptor on every way out.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            os().close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Closes now and reports its failure (a delayed write error shows here).
    void close() {
        const int result = os().close(fd);
        fd = -1;
        if (result != 0)
            throw fileError(errno);
    }
    int fd;
};

void check(int result) {
    if (result != 0)
        throw fileError(errno);
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = os().write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Reads up to `size` bytes, again after a signal; 0 at the end.
std::size_t readSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = os().read(fd, buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw fileError(errno);
    }
}

void syncFolder(int folder) {
    // Some file systems cannot sync a folder; their entries are then as
    // lasting as they can be made.
    if (os().fsync(folder) != 0 && errno != EINVAL)
        throw fileError(errno);
}

// The process's umask, read without changing it: setting it for a moment
// would race with any other thread creating a file.
mode_t currentUmask() {
    Descriptor status(os().openat(AT_FDCWD, "/proc/self/status", O_RDONLY | O_CLOEXEC, 0));
    if (status.fd >= 0) {
        char text[4096];
        const std::size_t got = readSome(status.fd, text, sizeof text - 1);
        const std::string_view lines(text, got);
        const std::size_t at = lines.find("\nUmask:");
        if (at != std::string_view::npos) {
            unsigned mask = 0;
            const char* digits = lines.data() + at + 8;
            while (*digits == '\t' || *digits == ' ')
                ++digits;
            const auto [end, error] = std::from_chars(digits, lines.data() + lines.size(), mask, 8);
            if (error == std::errc() && end != digits)
                return static_cast<mode_t>(mask & 0777);
        }
    }
    // Kernels before 4.7 have no such line.
    const mode_t mask = os().umask(0);
    os().umask(mask);
    return mask;
}

mode_t newFileMode() {
    return 0666 & ~currentUmask();
}

// The file a save writes: the path itself, or, where it is a symbolic link,
// the file at the end of its links.
std::string followLinks(std::string path) {
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (os().fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode))
            return path;
        if (hops == 40)
            throw fileError(ELOOP);
        std::vector<char> target(PATH_MAX);
        const ssize_t length = os().readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            throw fileError(errno);
        const std::string link(target.data(), static_cast<std::size_t>(length));
        path = !link.empty() && link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
}

// The name of the backup beside a file that is rewritten in place. Short,
// whatever the target's length, so that every name the file system takes can
// be saved; tied to the target, so that a rewrite cut short leaves a backup
// that the next save of the same file finds.
std::string temporaryName(const std::string& name, const char* kind) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    static constexpr char hex[] = "0123456789abcdef";
    std::string text = ".regresja-";
    text += kind;
    text += '-';
    for (int shift = 60; shift >= 0; shift -= 4)
        text += hex[(hash >> shift) & 15];
    return text;
}

void removeIfThere(int folder, const std::string& name) {
    if (os().unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT)
        throw fileError(errno, true);
}

// A name for the new file where the system has no unnamed files: the
// target's prefix (temporaryName) and a part of its own to each save, not to
// be guessed, so that neither a save of the same file at the same time nor
// another user can take it first.
std::string uniqueName(const std::string& target) {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device random;
    std::string text = temporaryName(target, "zapis") + "-";
    for (int i = 0; i < 16; ++i)
        text += hex[random() & 15];
    return text;
}

// Removes what saves of `target` that were killed before their rename left
// behind. Only under the target's lock: no other save of it is running.
void removeLeftovers(int folder, const std::string& target) {
    const std::string prefix = temporaryName(target, "zapis") + "-";
    const int listing = os().dup(folder);
    if (listing < 0)
        return;
    DIR* entries = os().fdopendir(listing);
    if (!entries) {
        os().close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = os().readdir(entries))
        if (std::string_view(entry->d_name).starts_with(prefix))
            names.emplace_back(entry->d_name);
    os().closedir(entries);
    for (const std::string& name : names)
        os().unlinkat(folder, name.c_str(), 0); // another user's name stays theirs
}

// Gives the new file its name. An unnamed file (O_TMPFILE) is linked in
// under the temporary name first, since a link cannot replace a name.
void linkIn(int folder, int fd, const std::string& temporary) {
    if (os().linkat(fd, "", folder, temporary.c_str(), AT_EMPTY_PATH) == 0)
        return;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (os().linkat(AT_FDCWD, self.c_str(), folder, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
        throw fileError(errno, true);
}

// The file that `name` holds, open and locked (flock) so that saves of one
// file take turns; the lock is checked once held, and where a rename gave the
// name another file meanwhile, that one is locked instead. -1 where there is
// no file or none we may open.
int lockFile(int folder, const std::string& name) {
    for (;;) {
        int fd = os().openat(folder, name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        if (fd < 0 && errno == EACCES)
            fd = os().openat(folder, name.c_str(),
                             O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        Descriptor file(fd);
        struct stat held {
        }, now{};
        check(os().fstat(file.fd, &held));
        if (!S_ISREG(held.st_mode))
            return -1;
        // A file system without locks (some network shares) saves unlocked.
        while (os().flock(file.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (os().fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
            const int locked = file.fd;
            file.fd = -1;
            return locked;
        }
    }
}

struct Target {
    int folder;
    std::string name;
    bool exists;
    struct stat old;
};

// A file system that keeps no modes or owners (FAT, exFAT, some network
// shares) refuses to change them; that is no failure where the file already
// has what was asked, or is new there.
bool unchangeable(int error) {
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// The new file gets the mode and, where it must, the owner and group of the
// old one; false where it cannot have them.
bool takeRights(const Target& t, int fd) {
    struct stat now {};
    check(os().fstat(fd, &now));
    if (t.exists && (t.old.st_uid != now.st_uid || t.old.st_gid != now.st_gid) &&
        os().fchown(fd, t.old.st_uid, t.old.st_gid) != 0) {
        if (!unchangeable(errno))
            throw fileError(errno);
        return false;
    }
    const mode_t mode = t.exists ? (t.old.st_mode & 07777) : newFileMode();
    if (os().fchmod(fd, mode) != 0) {
        const int error = errno;
        if (!unchangeable(error))
            throw fileError(error);
        check(os().fstat(fd, &now));
        const bool noModes = error != EPERM && !t.exists;
        if ((now.st_mode & 07777) != mode && !noModes)
            return false;
    }
    return true;
}

// The names of a file's extended attributes; none where the file system
// keeps none.
std::vector<std::string> attributeNames(int fd) {
    for (;;) {
        const ssize_t size = os().flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP)
                return {};
            throw fileError(errno);
        }
        std::vector<char> list(static_cast<std::size_t>(size));
        const ssize_t got = os().flistxattr(fd, list.data(), list.size());
        if (got < 0) {
            if (errno == ERANGE)
                continue; // grown meanwhile
            throw fileError(errno);
        }
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            names.emplace_back(list.data() + at);
            at += names.back().size() + 1;
        }
        return names;
    }
}

std::optional<std::string> attribute(int fd, const std::string& name) {
    for (;;) {
        const ssize_t size = os().fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = os().fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// Gives the new file exactly the old one's extended attributes, its access
// control list (system.posix_acl_access) among them, set after the mode so
// that the mode's group bits stay the list's mask; those the new file took
// from its folder and the old one lacks are removed. False where one cannot
// be copied: the old file is then rewritten instead, so that no right
// changes.
bool copyAttributes(int from, int to) {
    const std::vector<std::string> names = attributeNames(from);
    const std::vector<std::string> present = attributeNames(to);
    for (const std::string& name : present)
        if (std::find(names.begin(), names.end(), name) == names.end() &&
            os().fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : names) {
        const std::optional<std::string> value = attribute(from, name);
        if (!value)
            return false;
        if (attribute(to, name) == value)
            continue;
        if (os().fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// The fast way: the new bytes go into a new file beside the target, which is
// synced and then renamed over it, so that at every instant, a kill or a
// power cut included, the name holds the old bytes or the new ones. Where the
// system has unnamed files the new file has no name until just before the
// rename, so a kill leaves nothing behind; elsewhere it has a name of its
// own. False, with nothing changed, when the new file could not get the old
// one's rights: owner, group, mode and extended attributes (`old`, the old
// file open, or -1 when it could not be opened).
bool replaceByRename(const Target& t, int old, std::string_view bytes) {
    const bool regular = t.exists && S_ISREG(t.old.st_mode);
    if (regular && old < 0)
        return false;
    std::string temporary;
    int fd = os().openat(t.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        do {
            temporary = uniqueName(t.name);
            fd = os().openat(t.folder, temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EEXIST);
    const bool named = !temporary.empty();
    if (fd < 0) {
        // A writable file in a folder we may not write is rewritten instead.
        if (errno == EACCES && t.exists)
            return false;
        throw fileError(errno, true);
    }
    Descriptor file(fd);
    try {
        if (!takeRights(t, file.fd) || (regular && !copyAttributes(old, file.fd))) {
            if (named)
                removeIfThere(t.folder, temporary);
            return false;
        }
        writeAll(file.fd, bytes);
        check(os().fsync(file.fd));
        if (!named) {
            temporary = uniqueName(t.name);
            linkIn(t.folder, file.fd, temporary);
        }
        file.close();
        if (os().renameat(t.folder, temporary.c_str(), t.folder, t.name.c_str()) != 0)
            throw fileError(errno, true);
    } catch (...) {
        if (!temporary.empty())
            os().unlinkat(t.folder, temporary.c_str(), 0);
        throw;
    }
    return true;
}

// Copies everything from one open file to another.
void copyFile(int from, int to) {
    std::vector<char> buffer(1 << 16);
    while (const std::size_t got = readSome(from, buffer.data(), buffer.size()))
        writeAll(to, std::string_view(buffer.data(), got));
}

// Writes `bytes` over the whole open file, then cuts it to their length.
void overwrite(int fd, std::string_view bytes) {
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t written = os().pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    check(os().ftruncate(fd, offset));
    check(os().fsync(fd));
}

// The backup beside the target, when there is one: trusted only when it is
// a plain file of the target's owner, since anyone who may write the folder
// can put a file of that name there.
enum class Backup { None, Trusted, Foreign };

Backup backupBeside(int folder, const std::string& name, const struct stat* file) {
    struct stat info {};
    if (os().fstatat(folder, temporaryName(name, "kopia").c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return Backup::None;
    return S_ISREG(info.st_mode) && file && info.st_uid == file->st_uid ? Backup::Trusted
                                                                        : Backup::Foreign;
}

// The rest of an open file (the whole of one just opened).
std::string readWhole(int fd) {
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    while (const std::size_t got = readSome(fd, buffer.data(), buffer.size()))
        bytes.append(buffer.data(), got);
    return bytes;
}

// The way for a file with other hard links, or one whose owner, group or
// attributes a new file cannot take: a rename would cut the links or change
// the rights, so its own bytes are rewritten. No system call rewrites a
// file's bytes at once, so the old bytes are first copied to a synced backup
// beside it (named for the file, created only if no file has that name): a
// failed rewrite puts them back, and a rewrite cut short by a kill or a power
// cut leaves them there, where the next load of the file finds them; a save
// that completes removes the backup. Where a backup of an earlier rewrite
// cut short is there (`kept`), it is the one kept until this rewrite is done.
// In a folder we may not write, no backup can be made: the old bytes are kept
// in memory and put back after a failure, but a kill in the middle can leave
// the file cut short.
void rewriteInPlace(const Target& t, std::string_view bytes, bool kept) {
    const std::string backupName = temporaryName(t.name, "kopia");
    Descriptor file(os().openat(t.folder, t.name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0));
    if (file.fd < 0)
        throw fileError(errno);
    std::optional<std::string> inMemory;
    if (!kept) {
        Descriptor backup(os().openat(t.folder, backupName.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (backup.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            inMemory = readWhole(file.fd);
        } else if (backup.fd < 0) {
            throw fileError(errno, true);
        } else {
            try {
                copyFile(file.fd, backup.fd);
                check(os().fsync(backup.fd));
                backup.close();
                syncFolder(t.folder);
            } catch (...) {
                os().unlinkat(t.folder, backupName.c_str(), 0);
                throw;
            }
        }
    }
    try {
        overwrite(file.fd, bytes);
    } catch (...) {
        // Put the old bytes back; if even that fails, a backup on the disk
        // stays for the user.
        try {
            if (inMemory) {
                overwrite(file.fd, *inMemory);
            } else if (!kept) {
                Descriptor backup(
                    os().openat(t.folder, backupName.c_str(), O_RDONLY | O_CLOEXEC, 0));
                if (backup.fd >= 0 && os().ftruncate(file.fd, 0) == 0 &&
                    os().lseek(file.fd, 0, SEEK_SET) == 0) {
                    copyFile(backup.fd, file.fd);
                    check(os().fsync(file.fd));
                    os().unlinkat(t.folder, backupName.c_str(), 0);
                }
            }
        } catch (...) {
        }
        throw;
    }
    file.close();
}

} // namespace

platform::EInOutError fileError(int errorNumber, bool creating) {
    const auto error = [&](const char* message) {
        return platform::EInOutError(message, errorNumber);
    };
    switch (errorNumber) {
    case ENOENT:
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
    case ENOTDIR:
        return "folder nie istnieje";
    case EISDIR:
        return "to jest folder";
    default:
        return "błąd systemu nr " + std::to_string(failure.errorNumber());
    }
}

void readFile(const std::string& path, const std::function<bool(std::string_view)>& consume) {
    const auto notRegular = [&] {
        return platform::EInOutError("Nie można wczytać „" + ExtractFileName(path) +
                                     "”: to nie jest zwykły plik");
    };
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    Descriptor file(
        os().openat(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    if (file.fd < 0) {
        const int error = errno;
        struct stat info {};
        if (error == ENXIO && os().fstatat(AT_FDCWD, path.c_str(), &info, 0) == 0 &&
            S_ISSOCK(info.st_mode))
            throw notRegular();
        const bool noFolder = error == ENOENT && !isFolder(folderOf(path));
        platform::EInOutError failure = fileError(error, noFolder);
        failure.explain(error == ENOENT && !noFolder
                            ? "Nie ma pliku „" + ExtractFileName(path) + "”."
                            : "Nie można wczytać pliku „" + ExtractFileName(path) +
                                  "”: " + reasonInPolish(failure) + ".");
        throw failure;
    }
    struct stat info {};
    check(os().fstat(file.fd, &info));
    if (!S_ISREG(info.st_mode))
        throw notRegular();
    readStream(file.fd, consume);
    file.close();
}

namespace {

// The kernel copies into a page-aligned buffer several times faster than
// into one a few bytes past a page boundary.
constexpr std::size_t readSize = 1 << 18;
constexpr std::align_val_t pageAligned{4096};

struct AlignedDelete {
    void operator()(char* p) const { ::operator delete[](p, pageAligned); }
};
using ReadBuffer = std::unique_ptr<char[], AlignedDelete>;

} // namespace

void readStream(int fd, const std::function<bool(std::string_view)>& consume) {
    // One buffer a thread, taken again by each read after it, so that a batch
    // of small files allocates (and faults in) no buffer each; a read inside
    // a read gets one of its own.
    thread_local ReadBuffer spare;
    struct Lease {
        ReadBuffer buffer;
        ~Lease() {
            if (!spare)
                spare = std::move(buffer);
        }
    } lease{spare ? std::move(spare)
                  : ReadBuffer(static_cast<char*>(::operator new[](readSize, pageAligned)))};
    while (const std::size_t got = readSome(fd, lease.buffer.get(), readSize))
        if (!consume(std::string_view(lease.buffer.get(), got)))
            break;
}

void writeStream(int fd, std::string_view bytes) {
    writeAll(fd, bytes);
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return os().fstatat(AT_FDCWD, path.c_str(), &info, 0) == 0;
}

bool replaceFile(const std::string& path, std::string_view bytes,
                 const std::function<bool(const std::string&)>& goOnOverBackup) {
    const std::string target = followLinks(path);
    Target t{-1, ExtractFileName(target), false, {}};
    Descriptor folder(
        os().openat(AT_FDCWD, folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder.fd < 0)
        throw fileError(errno, true);
    t.folder = folder.fd;
    const Descriptor old(lockFile(t.folder, t.name));
    if (old.fd >= 0)
        removeLeftovers(t.folder, t.name);
    t.exists = os().fstatat(t.folder, t.name.c_str(), &t.old, AT_SYMLINK_NOFOLLOW) == 0;
    // Renaming over a file needs no right to write it; a read-only file is
    // still refused, as writing into it would be.
    if (t.exists && os().faccessat(t.folder, t.name.c_str(), W_OK, AT_EACCESS) != 0)
        throw fileError(errno);
    const Backup backup = backupBeside(t.folder, t.name, t.exists ? &t.old : nullptr);
    if (backup == Backup::Foreign)
        throw platform::EInOutError(
            "Nie można zapisać pliku „" + t.name + "”: nazwę jego kopii zapasowej „" +
            temporaryName(t.name, "kopia") + "” ma plik innego właściciela");
    if (backup == Backup::Trusted && goOnOverBackup && !goOnOverBackup(t.name))
        return false;
    const bool sharedFile = t.exists && S_ISREG(t.old.st_mode) && t.old.st_nlink > 1;
    if (sharedFile || !replaceByRename(t, old.fd, bytes))
        rewriteInPlace(t, bytes, backup == Backup::Trusted);
    syncFolder(t.folder);
    // The new bytes last: the backup of a rewrite, this one's or that of an
    // earlier save cut short, has done its work.
    removeIfThere(t.folder, temporaryName(t.name, "kopia"));
    return true;
}

std::optional<std::string> interruptedSaveBackup(const std::string& path) {
    const std::string target = followLinks(path);
    const std::string folderPath = folderOf(target), name = ExtractFileName(target);
    Descriptor folder(
        os().openat(AT_FDCWD, folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    struct stat file {};
    if (folder.fd < 0 || os().fstatat(folder.fd, name.c_str(), &file, 0) != 0 ||
        backupBeside(folder.fd, name, &file) != Backup::Trusted)
        return std::nullopt;
    return folderPath + "/" + temporaryName(name, "kopia");
}

std::string ExtractFileName(const std::string& path) {
    return std::string(platform::splitPath(path).name);
}

} // namespace files
