// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_target.h"

#include "file_calls.h"
#include "file_messages.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

namespace {

// A folder where anyone may make a name but only its owner may take another's
// away (like /tmp): there the kernel follows a link only for the link's owner
// or the folder's, and since a save resolves links itself it must do the same.
bool mayFollow(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return link.st_uid == ::geteuid() || !shared || link.st_uid == folder.st_uid;
}

// The parts of a path between its slashes, in order.
std::vector<std::string> pathParts(std::string_view path) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

} // namespace

SaveTarget saveTarget(const std::string& path) {
    // Walked a part at a time from the root, so that every link on the way,
    // in the folders too, is one the rule lets a save follow; `resolved`
    // holds no link, so ".." steps back in it as the kernel would.
    std::string resolved;
    std::vector<std::string> rest = pathParts(path);
    if (!path.starts_with("/")) {
        std::vector<char> here(PATH_MAX);
        if (!::getcwd(here.data(), here.size()))
            throw fileError(errno);
        std::vector<std::string> parts = pathParts(here.data());
        parts.insert(parts.end(), rest.begin(), rest.end());
        rest = std::move(parts);
    }
    std::reverse(rest.begin(), rest.end()); // the next part last
    SaveTarget target{path, false, false};
    for (int hops = 0; !rest.empty();) {
        const std::string part = std::move(rest.back());
        rest.pop_back();
        const bool last = rest.empty();
        if (part == "..") {
            resolved.erase(std::min(resolved.size(), resolved.rfind('/')));
            continue;
        }
        const std::string here = resolved + "/" + part;
        struct stat info {};
        if (os().fstatat(AT_FDCWD, here.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                throw fileError(errno);
            resolved = here; // nothing there: the save creates it, or tells why it cannot
            continue;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (last && !S_ISREG(info.st_mode))
                throw notRegularFile(here);
            target.exists = last;
            resolved = here;
            continue;
        }
        if (++hops > 40)
            throw fileError(ELOOP);
        struct stat folder {};
        if (os().fstatat(AT_FDCWD, resolved.empty() ? "/" : resolved.c_str(), &folder, 0) != 0 ||
            !mayFollow(info, folder))
            throw linkNotFollowed(here, info.st_uid);
        std::vector<char> buffer(PATH_MAX);
        const ssize_t length = os().readlink(here.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            throw fileError(errno);
        const std::string_view link(buffer.data(), static_cast<std::size_t>(length));
        if (link.starts_with("/"))
            resolved.clear();
        const std::vector<std::string> parts = pathParts(link);
        rest.insert(rest.end(), parts.rbegin(), parts.rend());
        target.link = target.link || last;
    }
    target.path = resolved.empty() ? "/" : resolved;
    return target;
}

} // namespace files
