// SPDX-License-Identifier: GPL-3.0-or-later
#include "path_names.h"

#include <algorithm>

namespace platform {

// Splits a path at its last slash and tests a name's ending; the parts returned are views into the
// caller's characters, which must outlive them.
PathParts splitPath(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return {".", path};
    return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

bool hasExtension(std::string_view name, std::string_view extension) {
    // Keeps the start of the comparison below from falling before the name's beginning.
    if (name.size() < extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                      [](char wanted, char c) {
                          // Only the name's letters are lowered, and only A to Z.
                          return wanted == (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
                      });
}

} // namespace platform
