// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The file that a save of a name writes, found by following the name's
// symbolic links as the kernel would, under its rule for folders where anyone
// may create names.
namespace files {

// The file that a save of `path` writes: `path` itself, or where it is a
// symbolic link, the name at the end of its links (`link`), which may not
// exist yet (`exists`). A link in a folder where anyone may create names
// (sticky and world-writable, like /tmp) is followed only when it is the
// user's or the folder owner's, as the kernel itself would; such a link, and
// anything but a regular file at the end, stops the save (EInOutError in
// Polish, naming the link and its owner, or the file).
struct SaveTarget {
    std::string path;
    bool link;
    bool exists;
};
SaveTarget saveTarget(const std::string& path);

} // namespace files
