// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_access.h"

#include "file_calls.h"
#include "new_files.h"
#include "replace_by_rename.h"
#include "rewrite_in_place.h"
#include "rewrite_with_backup.h"
#include "rewrite_without_backup.h"
#include "save_strategy.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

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

} // namespace

bool replaceFile(const std::string& path, std::string_view bytes,
                 const std::function<bool(const std::string&)>& goOnOverBackup) {
    const std::string target = saveTarget(path).path;
    Target t{-1, nameOf(target), false, {}, {}, folderOf(target)};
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
    const std::optional<BackupPlace> kept = backupToKeep(t, old.fd);
    if (kept && goOnOverBackup && !goOnOverBackup(t.name))
        return false;

    // Each way is tried as chooseStrategy says; one that is refused has
    // changed nothing, and what it found out, which rules it out, chooses the
    // next. Both rewrites work on one descriptor of the file, opened once.
    SaveSituation situation;
    situation.otherLinks = t.exists && t.old.st_nlink > 1;
    situation.interruptedBackup = kept.has_value();
    std::optional<BackupPlace> backup = kept;
    Descriptor inPlace(-1);
    SaveStrategy way = SaveStrategy::ReplaceByRename;
    for (bool saved = false; !saved;) {
        way = chooseStrategy(situation);
        if (way != SaveStrategy::ReplaceByRename && inPlace.fd < 0)
            inPlace.fd = openForRewrite(t);
        switch (way) {
        case SaveStrategy::ReplaceByRename:
            saved = replaceByRename(t, old.fd, bytes);
            situation.renameRefused = !saved;
            break;
        case SaveStrategy::RewriteWithBackup:
            backup = rewriteWithBackup(t, inPlace, bytes, kept);
            saved = backup.has_value();
            situation.backupRefused = !saved;
            break;
        case SaveStrategy::RewriteWithoutBackup:
            rewriteWithoutBackup(inPlace, bytes);
            saved = true;
            break;
        }
    }
    try {
        syncFolder(t.folder);
    } catch (const platform::EInOutError& e) {
        throw unconfirmed(e);
    }
    // Only once the new bytes and their entry last does the backup go.
    retireBackup(backup, way == SaveStrategy::ReplaceByRename ? -1 : old.fd);
    return true;
}

std::optional<std::string> interruptedSaveBackup(const std::string& path) {
    std::string target;
    try {
        target = saveTarget(path).path;
    } catch (const platform::EInOutError&) {
        return std::nullopt; // the load tells why it cannot read the file
    }
    const std::string folderPath = folderOf(target), name = nameOf(target);
    const auto folder = std::make_shared<Descriptor>(
        os().openat(AT_FDCWD, folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder->fd < 0)
        return std::nullopt;
    Descriptor file(os().openat(folder->fd, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    struct stat info {};
    if (file.fd < 0 || os().fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return interruptedBackup(folder, folderPath, file.fd, info);
}

std::string ExtractFileName(const std::string& path) {
    return nameOf(path);
}

} // namespace files
