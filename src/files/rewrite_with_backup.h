// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_calls.h"
#include "save_strategy.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Rewrite in place with a backup, for a file that a rename cannot replace: one
// with other hard links, which a rename would cut, or whose owner, group or
// attributes a new file cannot take (see save_strategy.h). Its own bytes are
// rewritten, so it keeps all of that; no system call rewrites a file's bytes
// at once, so the old bytes are first put in a whole, synced backup beside it
// (`.regresja-kopia-…`, named only once it is whole, its name marking the
// file, its own content and the content the rewrite puts in the file), which
// stays until the new bytes and the folder's entry are on the disk. A failed
// rewrite puts the old bytes back and removes the backup; a rewrite cut short
// by a kill or a power cut leaves it, and the next load of the file, through
// any of its names, finds and offers it. The next save keeps that backup in
// place of a new one until its own rewrite is done, so after any sequence of
// kills and errors the file or a valid backup holds one whole save. A failure
// after the new bytes are in the file is an UnconfirmedSave. Refused, with
// nothing changed, where no backup is kept and the folder takes no new file
// for one (rewrite_without_backup.h is then the way). This unit holds the
// backup's rules: which file is a backup, which is trusted, when one is
// offered, kept and removed.
namespace files {

// The extended attribute by which a file rewritten in place points at its
// backup while the rewrite runs, so that its names in other folders (hard
// links) find it too. Only a pointer: what it points at is checked as any
// backup is.
extern const char backupAttribute[];

// Where a backup lies: an open folder and the name in it.
struct BackupPlace {
    std::shared_ptr<Descriptor> folder;
    std::string folderPath;
    std::string name;
    std::string path() const { return folderPath + "/" + name; }
};

// The backup of the target (`file` its locked descriptor, -1 where it could
// not be opened) that a rewrite cut short left, which this save keeps until
// its own bytes are lasting; the names of backups that hold nothing to keep
// (the file whole, or no backup at all) are removed. A file named as the
// target's backup beside it, made by neither the user nor the file's owner,
// stops the save (EInOutError naming the file to remove); one that another
// name's attribute points at elsewhere is only passed over.
std::optional<BackupPlace> backupToKeep(const Target& target, int file);

// The path of the backup that a rewrite of the open regular file `fd`
// (`info` its status, `folder` at `folderPath` the folder of the name it was
// opened by) cut short left, when the file holds neither its content from
// before that rewrite nor the one it wrote, and the backup is whole: a
// regular file with one link that only its owner may write, of the user or
// the file's owner, whose name marks this file (device and inode) and the
// backup's own length and checksum.
std::optional<std::string> interruptedBackup(const std::shared_ptr<Descriptor>& folder,
                                             const std::string& folderPath, int fd,
                                             const struct stat& info);

// Rewrites the target (`file`, open for it) with `bytes`, protected by a new
// backup, or by `kept` where an earlier rewrite cut short left it, which is
// renamed to mark this rewrite's content. The backup, to be removed by
// retireBackup once the folder is synced; none, with nothing changed, where
// the folder takes no new file for a backup.
std::optional<BackupPlace> rewriteWithBackup(const Target& target, Descriptor& file,
                                             std::string_view bytes,
                                             const std::optional<BackupPlace>& kept);

// Once the new bytes and the folder's entry are on the disk, the backup that
// protected them (`backup`: this rewrite's, or the one an earlier rewrite cut
// short left) has done its work and goes, and with it the pointer at it of
// the file rewritten in place (`rewritten`; -1 where a new file took the
// name). A backup that cannot be removed marks the content now in the file,
// so it tells of no interruption, and the next save removes it.
void retireBackup(const std::optional<BackupPlace>& backup, int rewritten);

} // namespace files
