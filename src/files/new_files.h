// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The new files that a save makes beside its target before they take a name
// of their own (the new content, a backup): without a name where the system
// has unnamed files, so that a kill leaves nothing; elsewhere under a
// temporary name that says what it is and is tied to the target, so that the
// next save of the same file removes what a killed one left.
namespace files {

// A new file in the open `folder`, open for writing and only its owner's:
// unnamed (O_TMPFILE) where the system has such files, `temporary` then left
// empty; otherwise under a name of its own for a save of `target`, put in
// `temporary`. -1, with errno, where the folder takes no new file.
int openNewFile(int folder, const std::string& target, std::string& temporary);

// A fresh temporary name for a save of `target`: a prefix tied to the
// target and a part of its own to each save, not to be guessed.
std::string uniqueName(const std::string& target);

// Gives the open unnamed file `fd` the name `name` in `folder`, which must be
// free: a link cannot replace a name.
void linkIn(int folder, int fd, const std::string& name);

// Removes the name, where it is there.
void removeIfThere(int folder, const std::string& name);

// The names in the open folder that begin with `prefix`.
std::vector<std::string> namesBeginning(int folder, const std::string& prefix);

// Removes what saves of `target` that were killed before their rename left
// behind. Only under the target's lock, or the folder's for a new name: no
// other save of it is running.
void removeLeftovers(int folder, const std::string& target);

} // namespace files
