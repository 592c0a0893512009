// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/save_strategy.h"

#include <gtest/gtest.h>

#include <string>

using namespace files;

namespace {

const char* wayName(SaveStrategy way) {
    switch (way) {
    case SaveStrategy::ReplaceByRename:
        return "replace by rename";
    case SaveStrategy::RewriteWithBackup:
        return "rewrite with a backup";
    case SaveStrategy::RewriteWithoutBackup:
        return "rewrite without a backup";
    }
    return "none";
}

} // namespace

// The way for every situation a save can be in: the rename wherever it can
// keep the file's links and rights, a backup for every rewrite that can have
// one, and no backup only where the folder takes none and no earlier one is
// kept.
TEST(SaveStrategy, EverySituationHasItsWay) {
    constexpr SaveStrategy rename = SaveStrategy::ReplaceByRename,
                           backup = SaveStrategy::RewriteWithBackup,
                           memory = SaveStrategy::RewriteWithoutBackup;
    const struct {
        bool otherLinks, interruptedBackup, renameRefused, backupRefused;
        SaveStrategy way;
    } cases[] = {
        // one name, nothing refused yet
        {false, false, false, false, rename},
        {false, true, false, false, rename}, // the kept backup goes once the rename is done
        {false, false, false, true, rename},
        {false, true, false, true, rename},
        // one name, the rename refused: its rights or its folder
        {false, false, true, false, backup},
        {false, true, true, false, backup},
        {false, false, true, true, memory},
        {false, true, true, true, backup}, // the kept backup needs no new file
        // other links, which a rename would cut
        {true, false, false, false, backup},
        {true, true, false, false, backup},
        {true, false, false, true, memory},
        {true, true, false, true, backup},
        {true, false, true, false, backup},
        {true, true, true, false, backup},
        {true, false, true, true, memory},
        {true, true, true, true, backup},
    };
    for (const auto& c : cases) {
        SaveSituation s;
        s.otherLinks = c.otherLinks;
        s.interruptedBackup = c.interruptedBackup;
        s.renameRefused = c.renameRefused;
        s.backupRefused = c.backupRefused;
        EXPECT_STREQ(wayName(chooseStrategy(s)), wayName(c.way))
            << "other links " << c.otherLinks << ", interrupted backup " << c.interruptedBackup
            << ", rename refused " << c.renameRefused << ", backup refused " << c.backupRefused;
    }
}
