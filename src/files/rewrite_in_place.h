// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_calls.h"
#include "save_strategy.h"

#include <functional>
#include <string_view>

// What the two ways that rewrite a file in place share (rewrite_with_backup.h
// and rewrite_without_backup.h): a rewrite keeps the file itself, and so its
// other hard links, owner, group, mode and attributes, but no system call
// rewrites a file's bytes at once, so the old bytes are kept elsewhere while
// it runs and put back where it fails.
namespace files {

// The target, opened to be rewritten; EInOutError where it cannot be.
int openForRewrite(const Target& target);

// Writes `bytes` over the whole open file and cuts it to their length. Where
// that fails, `putOldBack` (where given) puts the old bytes back, by other
// calls than the rewrite's own, which may be the ones that fail; its own
// failure is let go (a backup, where there is one, still holds them), and
// the rewrite's failure is thrown. Then syncs and closes the file:
// what fails there leaves the new bytes in it, an UnconfirmedSave.
void rewrite(Descriptor& file, std::string_view bytes, const std::function<void()>& putOldBack);

// Puts `bytes` back as the whole content of the open file, synced.
void putBack(int fd, std::string_view bytes);

} // namespace files
