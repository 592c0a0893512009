// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_access.h"

#include "system_calls.h"

#include "platform/path_names.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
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

std::string userName(uid_t user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(user);
}

// A folder where anyone may make a name but only its owner may take another's
// away (like /tmp): there the kernel follows a link only for the link's owner
// or the folder's, and since a save resolves links itself it must do the same.
bool mayFollow(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return link.st_uid == ::geteuid() || !shared || link.st_uid == folder.st_uid;
}

// The parts of a path between its slashes, in order.
std::vector<std::string> pathParts(std::string_view path) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

platform::EInOutError notRegularFile(const std::string& path) {
    return platform::EInOutError("Nie można zapisać „" + path + "”: to nie jest zwykły plik");
}

} // namespace

SaveTarget saveTarget(const std::string& path) {
    // Walked a part at a time from the root, so that every link on the way,
    // in the folders too, is one the rule lets a save follow; `resolved`
    // holds no link, so ".." steps back in it as the kernel would.
    std::string resolved;
    std::vector<std::string> rest = pathParts(path);
    if (!path.starts_with("/")) {
        std::vector<char> here(PATH_MAX);
        if (!::getcwd(here.data(), here.size()))
            throw fileError(errno);
        std::vector<std::string> parts = pathParts(here.data());
        parts.insert(parts.end(), rest.begin(), rest.end());
        rest = std::move(parts);
    }
    std::reverse(rest.begin(), rest.end()); // the next part last
    SaveTarget target{path, false, false};
    for (int hops = 0; !rest.empty();) {
        const std::string part = std::move(rest.back());
        rest.pop_back();
        const bool last = rest.empty();
        if (part == "..") {
            resolved.erase(std::min(resolved.size(), resolved.rfind('/')));
            continue;
        }
        const std::string here = resolved + "/" + part;
        struct stat info {};
        if (os().fstatat(AT_FDCWD, here.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                throw fileError(errno);
            resolved = here; // nothing there: the save creates it, or tells why it cannot
            continue;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (last && !S_ISREG(info.st_mode))
                throw notRegularFile(here);
            target.exists = last;
            resolved = here;
            continue;
        }
        if (++hops > 40)
            throw fileError(ELOOP);
        struct stat folder {};
        if (os().fstatat(AT_FDCWD, resolved.empty() ? "/" : resolved.c_str(), &folder, 0) != 0 ||
            !mayFollow(info, folder))
            throw platform::EInOutError("Nie można zapisać przez dowiązanie symboliczne „" + here +
                                        "”: należy do użytkownika " + userName(info.st_uid) +
                                        ", a leży w folderze, w którym każdy może tworzyć pliki");
        std::vector<char> buffer(PATH_MAX);
        const ssize_t length = os().readlink(here.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            throw fileError(errno);
        const std::string_view link(buffer.data(), static_cast<std::size_t>(length));
        if (link.starts_with("/"))
            resolved.clear();
        const std::vector<std::string> parts = pathParts(link);
        rest.insert(rest.end(), parts.rbegin(), parts.rend());
        target.link = target.link || last;
    }
    target.path = resolved.empty() ? "/" : resolved;
    return target;
}

namespace {

// The prefix of the temporary files of a save beside its target. Short,
// whatever the target's length, so that every name the file system takes can
// be saved; tied to the target, so that what a killed save left is found by
// the next save of the same file.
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

// The names in the open folder that begin with `prefix`.
std::vector<std::string> namesBeginning(int folder, const std::string& prefix) {
    // A descriptor of its own, so that the listing starts at the beginning
    // whatever an earlier one read.
    const int listing = os().openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (listing < 0)
        return {};
    DIR* entries = os().fdopendir(listing);
    if (!entries) {
        os().close(listing);
        return {};
    }
    std::vector<std::string> names;
    while (const dirent* entry = os().readdir(entries))
        if (std::string_view(entry->d_name).starts_with(prefix))
            names.emplace_back(entry->d_name);
    os().closedir(entries);
    return names;
}

// Removes what saves of `target` that were killed before their rename left
// behind. Only under the target's lock, or the folder's for a new name: no
// other save of it is running.
void removeLeftovers(int folder, const std::string& target) {
    for (const std::string& name : namesBeginning(folder, temporaryName(target, "zapis") + "-"))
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
    std::shared_ptr<Descriptor> folderHeld; // the same folder, for a backup's place
    std::string folderPath;                 // absolute, as saveTarget gives it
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

// The extended attribute by which a file rewritten in place points at its
// backup while the rewrite runs, so that its names in other folders (hard
// links) find it too. Only a pointer: what it points at is checked as any
// backup is.
constexpr char backupAttribute[] = "user.regresja.kopia";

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
        if (name == backupAttribute)
            continue; // the old file's pointer at its backup is not the new one's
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
        // The bytes before the rights: a write by anyone but root clears the
        // setuid and setgid bits that the rights may give.
        writeAll(file.fd, bytes);
        if (!takeRights(t, file.fd) || (regular && !copyAttributes(old, file.fd))) {
            if (named)
                removeIfThere(t.folder, temporary);
            return false;
        }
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

// A running checksum (64-bit FNV-1a) and length of a file's bytes: what
// tells a whole backup from a cut one, and a file from another.
struct Checksum {
    std::uint64_t sum = 14695981039346656037ull;
    std::uint64_t length = 0;
    void add(std::string_view bytes) {
        for (const unsigned char c : bytes)
            sum = (sum ^ c) * 1099511628211ull;
        length += bytes.size();
    }
    bool operator==(const Checksum&) const = default;
};

Checksum checksumOf(std::string_view bytes) {
    Checksum c;
    c.add(bytes);
    return c;
}

// The checksum of the whole open file, read from its beginning.
std::optional<Checksum> checksumOfFile(int fd) {
    if (os().lseek(fd, 0, SEEK_SET) != 0)
        return std::nullopt;
    Checksum c;
    std::vector<char> buffer(1 << 16);
    try {
        while (const std::size_t got = readSome(fd, buffer.data(), buffer.size()))
            c.add(std::string_view(buffer.data(), got));
    } catch (const platform::EInOutError&) {
        return std::nullopt;
    }
    return c;
}

// What a backup's name says: the file it protects (device and inode, which
// a rewrite in place keeps, so that any of the file's names finds it), its
// own content (the file's from before the rewrite) and the content the
// rewrite puts in the file. With the last, a file that the rewrite finished
// is known to be whole, so a backup left by a kill just after it, or by a
// failure to remove it, tells of no interruption.
struct BackupMark {
    dev_t device;
    ino_t inode;
    Checksum before, after;
};

void appendHex(std::string& text, std::uint64_t value) {
    static constexpr char hex[] = "0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4)
        text += hex[(value >> shift) & 15];
}

std::string backupPrefix(dev_t device, ino_t inode) {
    std::string text = ".regresja-kopia-";
    appendHex(text, device);
    text += '-';
    appendHex(text, inode);
    text += '-';
    return text;
}

std::string backupName(const BackupMark& m) {
    std::string text = backupPrefix(m.device, m.inode);
    for (const std::uint64_t value : {m.before.length, m.before.sum, m.after.length, m.after.sum}) {
        appendHex(text, value);
        text += '-';
    }
    text.pop_back();
    return text;
}

std::optional<BackupMark> parseBackupName(std::string_view name, dev_t device, ino_t inode) {
    const std::string prefix = backupPrefix(device, inode);
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 4 * 17 - 1)
        return std::nullopt;
    name.remove_prefix(prefix.size());
    std::uint64_t values[4];
    for (int i = 0; i < 4; ++i) {
        const char* begin = name.data() + i * 17;
        const auto [end, error] = std::from_chars(begin, begin + 16, values[i], 16);
        if (error != std::errc() || end != begin + 16 || (i < 3 && name[i * 17 + 16] != '-'))
            return std::nullopt;
    }
    return BackupMark{device, inode, {values[1], values[0]}, {values[3], values[2]}};
}

// A file beside the one saved that takes the name of its backup. Trusted
// only when the user or the file's owner made it, since anyone who may write
// the folder can put a file there; a backup only when it is whole, marks
// this file and only its owner may write it (a checksum tells a cut or mixed
// content, not a forged one); stale when the file is whole, as before the
// rewrite or as it wrote it.
enum class BackupState { Foreign, NoBackup, Stale, Interrupted };

// Where a backup lies: an open folder and the name in it.
struct BackupPlace {
    std::shared_ptr<Descriptor> folder;
    std::string folderPath;
    std::string name;
    std::string path() const { return folderPath + "/" + name; }
};

struct FoundBackup {
    BackupPlace place;
    BackupState state;
    uid_t owner;
    bool beside; // in the folder of the name saved or loaded
};

// The files named as backups of the open file `fd` (`file` its status):
// those beside it in `folder` (at `folderPath`), and the one its attribute
// points at.
std::vector<FoundBackup> backupsOf(const std::shared_ptr<Descriptor>& folder,
                                   const std::string& folderPath, int fd, const struct stat& file) {
    std::vector<FoundBackup> found;
    std::optional<std::optional<Checksum>> content; // read once, when needed
    const std::string prefix = backupPrefix(file.st_dev, file.st_ino);
    const auto look = [&](BackupPlace place, bool beside) {
        struct stat info {};
        if (os().fstatat(place.folder->fd, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        FoundBackup b{std::move(place), BackupState::NoBackup, info.st_uid, beside};
        const int in = b.place.folder->fd;
        const std::optional<BackupMark> mark =
            parseBackupName(b.place.name, file.st_dev, file.st_ino);
        if (info.st_uid != ::geteuid() && info.st_uid != file.st_uid) {
            b.state = BackupState::Foreign;
        } else if (mark && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                   (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
                   static_cast<std::uint64_t>(info.st_size) == mark->before.length) {
            if (!content)
                content = checksumOfFile(fd);
            if (*content && (**content == mark->before || **content == mark->after)) {
                b.state = BackupState::Stale;
            } else {
                Descriptor backup(os().openat(in, b.place.name.c_str(),
                                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
                struct stat opened {};
                if (backup.fd >= 0 && os().fstat(backup.fd, &opened) == 0 &&
                    opened.st_ino == info.st_ino && opened.st_dev == info.st_dev &&
                    opened.st_nlink == 1 && checksumOfFile(backup.fd) == mark->before)
                    b.state = BackupState::Interrupted;
            }
        }
        found.push_back(std::move(b));
    };
    for (std::string& name : namesBeginning(folder->fd, prefix))
        look({folder, folderPath, std::move(name)}, true);
    const std::optional<std::string> pointer = attribute(fd, backupAttribute);
    if (!pointer)
        return found;
    const platform::PathParts parts = platform::splitPath(*pointer);
    if (!parts.name.starts_with(prefix))
        return found; // names nothing of ours: never touched
    auto there = std::make_shared<Descriptor>(os().openat(
        AT_FDCWD, std::string(parts.folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    struct stat here {
    }, away{};
    if (there->fd < 0 || os().fstat(folder->fd, &here) != 0 || os().fstat(there->fd, &away) != 0 ||
        (here.st_dev == away.st_dev && here.st_ino == away.st_ino))
        return found; // the same folder was looked at already
    look({there, std::string(parts.folder), std::string(parts.name)}, false);
    return found;
}

// Copies everything from one open file to another, adding it to `c`.
void copyFile(int from, int to, Checksum& c) {
    std::vector<char> buffer(1 << 16);
    while (const std::size_t got = readSome(from, buffer.data(), buffer.size())) {
        const std::string_view piece(buffer.data(), got);
        writeAll(to, piece);
        c.add(piece);
    }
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
}

// Puts the old bytes back after a failed rewrite, by other calls than the
// rewrite's own, which may be the ones that fail.
void putBack(int fd, std::string_view bytes) {
    if (os().lseek(fd, 0, SEEK_SET) != 0)
        throw fileError(errno);
    writeAll(fd, bytes);
    check(os().ftruncate(fd, static_cast<off_t>(bytes.size())));
    check(os().fsync(fd));
}

// The rest of an open file (the whole of one just opened).
std::string readWhole(int fd) {
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    while (const std::size_t got = readSome(fd, buffer.data(), buffer.size()))
        bytes.append(buffer.data(), got);
    return bytes;
}

UnconfirmedSave unconfirmed(const platform::EInOutError& failure) {
    return UnconfirmedSave("zapisano, ale nie potwierdzono zapisu na dysku: " +
                               reasonInPolish(failure),
                           failure.errorNumber());
}

// Makes the backup of the open file `fd` beside it: its whole content,
// written to a file without a name (or with a temporary one), synced, and
// only then given the backup's name, so that a backup under that name is
// always whole. Its name, or nothing where the folder takes no new file.
std::optional<BackupPlace> makeBackup(const Target& t, int fd, std::string_view bytes) {
    struct stat file {};
    check(os().fstat(fd, &file));
    std::string temporary;
    int made = os().openat(t.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (made < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        do {
            temporary = uniqueName(t.name);
            made = os().openat(t.folder, temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (made < 0 && errno == EEXIST);
    if (made < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        return std::nullopt;
    if (made < 0)
        throw fileError(errno, true);
    Descriptor backup(made);
    // Where it can (as root), the backup is the file's owner's, whom every
    // save and load of the file trusts and who may read and remove it.
    if (file.st_uid != ::geteuid())
        os().fchown(backup.fd, file.st_uid, file.st_gid);
    std::string name;
    try {
        BackupMark mark{file.st_dev, file.st_ino, {}, checksumOf(bytes)};
        copyFile(fd, backup.fd, mark.before);
        check(os().fsync(backup.fd));
        name = backupName(mark);
        if (temporary.empty()) {
            linkIn(t.folder, backup.fd, name);
        } else {
            if (os().renameat(t.folder, temporary.c_str(), t.folder, name.c_str()) != 0)
                throw fileError(errno, true);
            temporary.clear();
        }
        backup.close();
        syncFolder(t.folder);
    } catch (...) {
        if (!temporary.empty())
            os().unlinkat(t.folder, temporary.c_str(), 0);
        if (!name.empty())
            os().unlinkat(t.folder, name.c_str(), 0);
        throw;
    }
    return BackupPlace{t.folderHeld, t.folderPath, name};
}

// The way for a file with other hard links, or one whose owner, group or
// attributes a new file cannot take: a rename would cut the links or change
// the rights, so its own bytes are rewritten. No system call rewrites a
// file's bytes at once, so the old bytes are first put in a whole, synced
// backup beside it (makeBackup): a failed rewrite puts them back, and a
// rewrite cut short by a kill or a power cut leaves them there, where the
// next load of the file finds them. Where a backup of an earlier rewrite cut
// short is there (`kept`, the file itself then not whole), it is the one kept
// until this rewrite is done, renamed to mark this rewrite's content. In a
// folder we may not write, no backup can be made: the old bytes are kept in
// memory and put back after a failure, but a kill in the middle can leave
// the file cut short. The backup's name, to be removed once the folder is
// synced.
std::optional<BackupPlace> rewriteInPlace(const Target& t, std::string_view bytes,
                                          const std::optional<BackupPlace>& kept) {
    Descriptor file(os().openat(t.folder, t.name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0));
    if (file.fd < 0)
        throw fileError(errno);
    std::optional<BackupPlace> protecting;
    std::optional<std::string> inMemory;
    if (kept) {
        protecting = kept;
        struct stat info {};
        check(os().fstat(file.fd, &info));
        if (auto mark = parseBackupName(kept->name, info.st_dev, info.st_ino)) {
            mark->after = checksumOf(bytes);
            const std::string renamed = backupName(*mark);
            const int in = kept->folder->fd;
            if (renamed == kept->name ||
                os().renameat(in, kept->name.c_str(), in, renamed.c_str()) == 0)
                protecting->name = renamed;
        }
    } else {
        protecting = makeBackup(t, file.fd, bytes);
        if (!protecting) {
            check(static_cast<int>(os().lseek(file.fd, 0, SEEK_SET)));
            inMemory = readWhole(file.fd);
        }
    }
    // The file's other names, in other folders too, find the backup by it.
    if (protecting && t.old.st_nlink > 1) {
        const std::string where = protecting->path();
        os().fsetxattr(file.fd, backupAttribute, where.data(), where.size(), 0);
    }
    try {
        overwrite(file.fd, bytes);
    } catch (...) {
        // Put the old bytes back; if even that fails, the backup on the disk
        // stays for the user.
        try {
            if (inMemory) {
                putBack(file.fd, *inMemory);
            } else if (!kept) {
                const int in = protecting->folder->fd;
                Descriptor backup(
                    os().openat(in, protecting->name.c_str(), O_RDONLY | O_CLOEXEC, 0));
                if (backup.fd >= 0) {
                    putBack(file.fd, readWhole(backup.fd));
                    os().unlinkat(in, protecting->name.c_str(), 0);
                    os().fremovexattr(file.fd, backupAttribute);
                }
            }
        } catch (...) {
        }
        throw;
    }
    // The new bytes are in the file: what fails from here on leaves them.
    try {
        check(os().fsync(file.fd));
        file.close();
    } catch (const platform::EInOutError& e) {
        throw unconfirmed(e);
    }
    return protecting;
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

namespace {

// The kernel copies into a page-aligned buffer several times faster than
// into one a few bytes past a page boundary.
constexpr std::size_t readSize = 1 << 18;
constexpr std::align_val_t pageAligned{4096};

struct AlignedDelete {
    void operator()(char* p) const { ::operator delete[](p, pageAligned); }
};
using ReadBuffer = std::unique_ptr<char[], AlignedDelete>;

// Reads to the end, or until `consume` says no more. `size`: a regular
// file's length when it was opened (0: not known), so that a read that
// stops short at it is the last one, and a small file takes one read, not a
// second one that finds nothing; a file that has grown meanwhile is still
// read to its end.
void readPieces(int fd, const std::function<bool(std::string_view)>& consume, std::uint64_t size) {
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
    std::uint64_t total = 0;
    while (const std::size_t got = readSome(fd, lease.buffer.get(), readSize)) {
        if (!consume(std::string_view(lease.buffer.get(), got)))
            break;
        total += got;
        if (size != 0 && got < readSize && total >= size)
            break;
    }
}

} // namespace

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
    // A save that rewrites the file in place holds it locked until its bytes
    // are whole; a shared lock waits for it. Where the file system has no
    // locks, the file is read as it is.
    while (os().flock(file.fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    readPieces(file.fd, consume, static_cast<std::uint64_t>(info.st_size));
    file.close();
}

void readStream(int fd, const std::function<bool(std::string_view)>& consume) {
    readPieces(fd, consume, 0);
}

void writeStream(int fd, std::string_view bytes) {
    writeAll(fd, bytes);
}

bool replaceFile(const std::string& path, std::string_view bytes,
                 const std::function<bool(const std::string&)>& goOnOverBackup) {
    const std::string target = saveTarget(path).path;
    Target t{-1, ExtractFileName(target), false, {}, {}, folderOf(target)};
    t.folderHeld = std::make_shared<Descriptor>(
        os().openat(AT_FDCWD, folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (t.folderHeld->fd < 0)
        throw fileError(errno, true);
    t.folder = t.folderHeld->fd;
    Descriptor old(lockFile(t.folder, t.name));
    struct stat there {};
    if (old.fd < 0 && os().fstatat(t.folder, t.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno == ENOENT) {
        // A new name has no file to lock: its saves take turns on the folder
        // instead, so that what a killed one left can be removed here too.
        while (os().flock(t.folder, LOCK_EX) != 0 && errno == EINTR) {
        }
        old.fd = lockFile(t.folder, t.name); // made meanwhile by a save that went first
    }
    removeLeftovers(t.folder, t.name);
    // A file that cannot be looked at is not taken for a new one, whose save
    // would cut its other links.
    t.exists = os().fstatat(t.folder, t.name.c_str(), &t.old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!t.exists && errno != ENOENT)
        throw fileError(errno);
    // Only a regular file is replaced, also where another one took the name
    // since it was looked at.
    if (t.exists && !S_ISREG(t.old.st_mode))
        throw notRegularFile(target);
    // Renaming over a file needs no right to write it; a read-only file is
    // still refused, as writing into it would be.
    if (t.exists && os().faccessat(t.folder, t.name.c_str(), W_OK, AT_EACCESS) != 0)
        throw fileError(errno);
    std::optional<BackupPlace> kept;
    if (t.exists && old.fd >= 0)
        for (const FoundBackup& b : backupsOf(t.folderHeld, t.folderPath, old.fd, t.old)) {
            if (b.state == BackupState::Foreign) {
                if (!b.beside)
                    continue; // pointed at by whoever may write the file: not ours
                throw platform::EInOutError(
                    "Nie można zapisać pliku „" + t.name + "”: obok niego leży plik „" +
                    b.place.name + "” użytkownika " + userName(b.owner) +
                    ", nazwany jak jego kopia zapasowa; zapis będzie możliwy po usunięciu "
                    "tego pliku");
            }
            if (b.state == BackupState::Interrupted && !kept)
                kept = b.place;
            else // no backup, or one whose file is whole: nothing to keep
                os().unlinkat(b.place.folder->fd, b.place.name.c_str(), 0);
        }
    if (kept && goOnOverBackup && !goOnOverBackup(t.name))
        return false;
    const bool sharedFile = t.exists && t.old.st_nlink > 1;
    std::optional<BackupPlace> backup = kept;
    bool inPlace = sharedFile;
    if (inPlace || (inPlace = !replaceByRename(t, old.fd, bytes)))
        backup = rewriteInPlace(t, bytes, kept);
    try {
        syncFolder(t.folder);
    } catch (const UnconfirmedSave&) {
        throw;
    } catch (const platform::EInOutError& e) {
        throw unconfirmed(e);
    }
    // The new bytes last: the backup of a rewrite, this one's or that of an
    // earlier save cut short, has done its work. One that cannot be removed
    // marks the content now in the file, so it tells of no interruption, and
    // the next save removes it.
    if (backup)
        os().unlinkat(backup->folder->fd, backup->name.c_str(), 0);
    if (inPlace && old.fd >= 0)
        os().fremovexattr(old.fd, backupAttribute);
    return true;
}

std::optional<std::string> interruptedSaveBackup(const std::string& path) {
    std::string target;
    try {
        target = saveTarget(path).path;
    } catch (const platform::EInOutError&) {
        return std::nullopt; // the load tells why it cannot read the file
    }
    const std::string folderPath = folderOf(target), name = ExtractFileName(target);
    const auto folder = std::make_shared<Descriptor>(
        os().openat(AT_FDCWD, folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder->fd < 0)
        return std::nullopt;
    Descriptor file(os().openat(folder->fd, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    struct stat info {};
    if (file.fd < 0 || os().fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    for (const FoundBackup& b : backupsOf(folder, folderPath, file.fd, info))
        if (b.state == BackupState::Interrupted)
            return b.place.path();
    return std::nullopt;
}

std::optional<std::string> readSettingsFile(const std::string& path) {
    // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from waiting for a
    // writer; what was opened is looked at before a byte is read.
    Descriptor file(os().openat(AT_FDCWD, path.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    struct stat info {};
    if (file.fd < 0 || os().fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || static_cast<std::uint64_t>(info.st_size) > settingsLimit)
        return std::nullopt;
    std::string bytes;
    std::vector<char> buffer(settingsLimit + 1);
    try {
        // Bounded also where the file grows while it is read.
        while (bytes.size() <= settingsLimit) {
            const std::size_t got =
                readSome(file.fd, buffer.data(), settingsLimit + 1 - bytes.size());
            if (got == 0)
                break;
            bytes.append(buffer.data(), got);
        }
    } catch (const platform::EInOutError&) {
        return std::nullopt;
    }
    if (bytes.size() > settingsLimit)
        return std::nullopt;
    return bytes;
}

void writeSettingsFile(const std::string& path, std::string_view bytes) {
    const auto cannot = [&](const std::string& why, int error) {
        return platform::EInOutError("Nie można zapamiętać ustawień w pliku „" + path + "”: " + why,
                                     error);
    };
    // Its folders, as far as they are missing.
    const std::string folder = folderOf(path);
    for (std::size_t at = 1; at <= folder.size(); ++at)
        if (at == folder.size() || folder[at] == '/')
            if (::mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
                throw cannot(reasonInPolish(fileError(errno, true)), errno);
    struct stat info {};
    if (os().fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()))
        throw cannot(S_ISREG(info.st_mode) ? "ten plik należy do innego użytkownika"
                                           : "to nie jest zwykły plik",
                     0);
    try {
        replaceFile(path, bytes);
    } catch (const UnconfirmedSave& e) {
        throw UnconfirmedSave("Ustawienia w pliku „" + path + "”: " + e.message(), e.errorNumber());
    } catch (const platform::EInOutError& e) {
        throw cannot(reasonInPolish(e), e.errorNumber());
    }
}

std::string ExtractFileName(const std::string& path) {
    return std::string(platform::splitPath(path).name);
}

} // namespace files
