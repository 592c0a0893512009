// SPDX-License-Identifier: GPL-3.0-or-later
#include "rewrite_with_backup.h"

#include "file_messages.h"
#include "file_rights.h"
#include "new_files.h"
#include "rewrite_in_place.h"

#include "platform/path_names.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace files {

const char backupAttribute[] = "user.regresja.kopia";

namespace {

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

// Makes the backup of the open file `fd` beside it: its whole content,
// written to a file without a name (or with a temporary one), synced, and
// only then given the backup's name, so that a backup under that name is
// always whole. Its name, or nothing where the folder takes no new file.
std::optional<BackupPlace> makeBackup(const Target& t, int fd, std::string_view bytes) {
    struct stat file {};
    check(os().fstat(fd, &file));
    std::string temporary;
    const int made = openNewFile(t.folder, t.name, temporary);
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

// The backup an earlier rewrite cut short left, renamed to mark the content
// this rewrite puts in the open file `fd`, so that once it is done the file
// is known to be whole; where the rename fails, under its old name, which
// still protects the same earlier content.
BackupPlace markForThisRewrite(const BackupPlace& kept, int fd, std::string_view bytes) {
    BackupPlace protecting = kept;
    struct stat info {};
    check(os().fstat(fd, &info));
    if (auto mark = parseBackupName(kept.name, info.st_dev, info.st_ino)) {
        mark->after = checksumOf(bytes);
        const std::string renamed = backupName(*mark);
        const int in = kept.folder->fd;
        if (renamed == kept.name || os().renameat(in, kept.name.c_str(), in, renamed.c_str()) == 0)
            protecting.name = renamed;
    }
    return protecting;
}

} // namespace

std::optional<BackupPlace> backupToKeep(const Target& t, int file) {
    std::optional<BackupPlace> kept;
    if (!t.exists || file < 0)
        return kept;
    for (const FoundBackup& b : backupsOf(t.folderHeld, t.folderPath, file, t.old)) {
        if (b.state == BackupState::Foreign) {
            if (!b.beside)
                continue; // pointed at by whoever may write the file: not ours
            throw foreignBackup(t.name, b.place.name, b.owner);
        }
        if (b.state == BackupState::Interrupted && !kept)
            kept = b.place;
        else // no backup, or one whose file is whole: nothing to keep
            os().unlinkat(b.place.folder->fd, b.place.name.c_str(), 0);
    }
    return kept;
}

std::optional<std::string> interruptedBackup(const std::shared_ptr<Descriptor>& folder,
                                             const std::string& folderPath, int fd,
                                             const struct stat& info) {
    for (const FoundBackup& b : backupsOf(folder, folderPath, fd, info))
        if (b.state == BackupState::Interrupted)
            return b.place.path();
    return std::nullopt;
}

std::optional<BackupPlace> rewriteWithBackup(const Target& t, Descriptor& file,
                                             std::string_view bytes,
                                             const std::optional<BackupPlace>& kept) {
    const std::optional<BackupPlace> protecting =
        kept ? markForThisRewrite(*kept, file.fd, bytes) : makeBackup(t, file.fd, bytes);
    if (!protecting)
        return std::nullopt;
    // The file's other names, in other folders too, find the backup by it.
    if (t.old.st_nlink > 1) {
        const std::string where = protecting->path();
        os().fsetxattr(file.fd, backupAttribute, where.data(), where.size(), 0);
    }
    // Where the rewrite fails, its own backup gives the old bytes back; if
    // even that fails, the backup on the disk stays for the user. Over a kept
    // backup nothing is put back: the file held no whole save before this
    // one, and the backup that holds the last one stays.
    const auto putOldBack = [&] {
        const int in = protecting->folder->fd;
        Descriptor backup(os().openat(in, protecting->name.c_str(), O_RDONLY | O_CLOEXEC, 0));
        if (backup.fd >= 0) {
            putBack(file.fd, readWhole(backup.fd));
            os().unlinkat(in, protecting->name.c_str(), 0);
            os().fremovexattr(file.fd, backupAttribute);
        }
    };
    rewrite(file, bytes, kept ? std::function<void()>() : putOldBack);
    return protecting;
}

void retireBackup(const std::optional<BackupPlace>& backup, int rewritten) {
    if (backup)
        os().unlinkat(backup->folder->fd, backup->name.c_str(), 0);
    if (rewritten >= 0)
        os().fremovexattr(rewritten, backupAttribute);
}

} // namespace files
