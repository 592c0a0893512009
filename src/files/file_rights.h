// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

// The rights a new file takes from the one it replaces, so that a save
// changes no right: its owner, group and mode, and its extended attributes
// with the access control list among them; for a file that replaces none,
// the mode of a newly created file.
namespace files {

// Gives the new file `fd` the mode and, where it must, the owner and group of
// `old` (none: the mode of a newly created file, from the umask). False
// where it cannot have them, as on a file system that keeps no modes or
// owners whose defaults differ from the old file's.
bool takeRights(int fd, const struct stat* old);

// Gives the new file `to` exactly the extended attributes of `from`, its
// access control list (system.posix_acl_access) among them, after the mode
// so that the mode's group bits stay the list's mask; those the new file took
// from its folder and the old one lacks are removed. The old file's pointer
// at its backup (backupAttribute) is not copied. False where one cannot be
// copied.
bool copyAttributes(int from, int to);

// The value of the open file's extended attribute `name`; none where it has
// no such attribute or it cannot be read.
std::optional<std::string> attribute(int fd, const std::string& name);

} // namespace files
