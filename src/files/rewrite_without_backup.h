// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_calls.h"

#include <string_view>

// Rewrite in place without a backup, the way of last resort: for a file that
// a rename cannot replace (see save_strategy.h) in a folder that takes no new
// file, where no backup can be made beside it (one we may not write, in which
// a file we may write lies). The old bytes are read into
// memory, the new ones are written over the file's own, and a failed rewrite
// puts the old ones back; but a kill or a power cut in the middle can leave
// the file cut short or mixed, with nothing on the disk to tell it, which is
// why every other way goes first. The file is synced and closed before the
// call returns; a failure after the new bytes are in it is an
// UnconfirmedSave, any earlier one an EInOutError with the old bytes back.
namespace files {

// `file`: the target, open for the rewrite (openForRewrite).
void rewriteWithoutBackup(Descriptor& file, std::string_view bytes);

} // namespace files
