// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save_strategy.h"

#include <string_view>

// Replace by rename, the fast way and the first choice: the new bytes go into
// a new file beside the target, which takes the old file's owner, group, mode
// and extended attributes, is synced, and is then renamed over the target,
// so that at every instant, a kill or a power cut included, the name holds
// the old bytes or the new ones. Where the system has unnamed files the new
// file has no name until just before the rename, so a kill leaves nothing
// behind; elsewhere it has a temporary name of its own, which the next save
// of the file removes (new_files.h). The rename cuts any other hard link of
// the old file, so the file must have none. Refused, returning false with
// nothing changed, where the new file cannot take the old one's rights (the
// old file's attributes unreadable among them) or, for a file that exists,
// where the folder takes no new file; any other failure is an EInOutError,
// with the old file as it was. The folder is not synced here: the save syncs
// it once, whichever way it took.
namespace files {

// `old`: the old file, open; -1 where it could not be opened.
bool replaceByRename(const Target& target, int old, std::string_view bytes);

} // namespace files
