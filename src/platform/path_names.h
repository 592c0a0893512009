// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// File names as the program splits and tests them, in one place.
namespace platform {

// A path's folder and its name: "a/b/c.dat" gives "a/b" and "c.dat"; a
// bare name has the folder "." and "/x" the folder "/".
struct PathParts {
    std::string_view folder, name;
};
PathParts splitPath(std::string_view path);

// Whether the name ends in `extension` (lower case, with its dot), in any
// letter case.
bool hasExtension(std::string_view name, std::string_view extension);

} // namespace platform
