// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_strategy.h"

namespace files {

SaveStrategy chooseStrategy(const SaveSituation& s) {
    // Only a rename keeps the old bytes or the new ones under the name at
    // every instant, a kill and a power cut included, so it goes first. It
    // would cut the file's other links, and it cannot keep a right the new
    // file could not take: then the file's own bytes are rewritten.
    if (!s.otherLinks && !s.renameRefused)
        return SaveStrategy::ReplaceByRename;
    // A rewrite is cut short by a kill, so the old bytes wait in a whole
    // backup beside the file until it is done; where an earlier rewrite cut
    // short left one, that one holds the last whole save and is kept instead
    // of a new one being made.
    if (s.interruptedBackup || !s.backupRefused)
        return SaveStrategy::RewriteWithBackup;
    // In a folder that takes no new file, a writable file can still be
    // rewritten, with its old bytes kept in memory alone.
    return SaveStrategy::RewriteWithoutBackup;
}

} // namespace files
