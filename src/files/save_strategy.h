// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_calls.h"

#include <memory>
#include <string>
#include <sys/stat.h>

// The ways a save puts new bytes in a file, and the one place that chooses
// between them. Each way has a unit of its own with its contract:
// replace_by_rename.h, rewrite_with_backup.h (where the backup's rules live)
// and rewrite_without_backup.h. Each but the last either saves or is
// refused, changing nothing, and what it found out chooses the next.
// file_access.cpp runs the save around them: the target, the lock, the
// backup an earlier save left, the folder's sync.
namespace files {

// The file a save writes, as every way of saving is given it: its folder,
// open and held while the save runs, and its name there; whether a file is
// there already and, where it is, its status as it was when the save locked
// it.
struct Target {
    int folder;
    std::string name;
    bool exists;
    struct stat old;
    std::shared_ptr<Descriptor> folderHeld; // the same folder, for a backup's place
    std::string folderPath;                 // absolute, as saveTarget gives it
};

enum class SaveStrategy { ReplaceByRename, RewriteWithBackup, RewriteWithoutBackup };

// What a save knows of its file when it chooses a way; what a way that was
// tried and refused (changing nothing) found out is added.
struct SaveSituation {
    bool otherLinks = false;        // the file has other hard links, which a rename would cut
    bool interruptedBackup = false; // an earlier rewrite cut short left a whole backup
    bool renameRefused = false;     // the new file could not take the old one's rights,
                                    // or the folder takes no new file
    bool backupRefused = false;     // the folder takes no new file for a backup
};

// The way to try next in `situation`.
SaveStrategy chooseStrategy(const SaveSituation& situation);

} // namespace files
