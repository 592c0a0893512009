// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_rights.h"

#include "file_calls.h"
#include "file_messages.h"
#include "rewrite_with_backup.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <vector>

namespace files {

namespace {

// The process's umask, read without changing it: setting it for a moment
// would race with any other thread creating a file.
mode_t currentUmask() {
    Descriptor status(os().openat(AT_FDCWD, "/proc/self/status", O_RDONLY | O_CLOEXEC, 0));
    if (status.fd >= 0) {
        char text[4096];
        const std::size_t got = readSome(status.fd, text, sizeof text - 1);
        const std::string_view lines(text, got);
        const std::size_t at = lines.find("\nUmask:");
        if (at != std::string_view::npos) {
            unsigned mask = 0;
            const char* digits = lines.data() + at + 8;
            while (*digits == '\t' || *digits == ' ')
                ++digits;
            const auto [end, error] = std::from_chars(digits, lines.data() + lines.size(), mask, 8);
            if (error == std::errc() && end != digits)
                return static_cast<mode_t>(mask & 0777);
        }
    }
    // Kernels before 4.7 have no such line.
    const mode_t mask = os().umask(0);
    os().umask(mask);
    return mask;
}

mode_t newFileMode() {
    return 0666 & ~currentUmask();
}

// A file system that keeps no modes or owners (FAT, exFAT, some network
// shares) refuses to change them; that is no failure where the file already
// has what was asked, or is new there.
bool unchangeable(int error) {
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// The names of a file's extended attributes; none where the file system
// keeps none.
std::vector<std::string> attributeNames(int fd) {
    for (;;) {
        const ssize_t size = os().flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP)
                return {};
            throw fileError(errno);
        }
        std::vector<char> list(static_cast<std::size_t>(size));
        const ssize_t got = os().flistxattr(fd, list.data(), list.size());
        if (got < 0) {
            if (errno == ERANGE)
                continue; // grown meanwhile
            throw fileError(errno);
        }
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            names.emplace_back(list.data() + at);
            at += names.back().size() + 1;
        }
        return names;
    }
}

} // namespace

bool takeRights(int fd, const struct stat* old) {
    struct stat now {};
    check(os().fstat(fd, &now));
    if (old && (old->st_uid != now.st_uid || old->st_gid != now.st_gid) &&
        os().fchown(fd, old->st_uid, old->st_gid) != 0) {
        if (!unchangeable(errno))
            throw fileError(errno);
        return false;
    }
    const mode_t mode = old ? (old->st_mode & 07777) : newFileMode();
    if (os().fchmod(fd, mode) != 0) {
        const int error = errno;
        if (!unchangeable(error))
            throw fileError(error);
        check(os().fstat(fd, &now));
        const bool noModes = error != EPERM && !old;
        if ((now.st_mode & 07777) != mode && !noModes)
            return false;
    }
    return true;
}

std::optional<std::string> attribute(int fd, const std::string& name) {
    for (;;) {
        const ssize_t size = os().fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = os().fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

bool copyAttributes(int from, int to) {
    const std::vector<std::string> names = attributeNames(from);
    const std::vector<std::string> present = attributeNames(to);
    for (const std::string& name : present)
        if (std::find(names.begin(), names.end(), name) == names.end() &&
            os().fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : names) {
        if (name == backupAttribute)
            continue; // the old file's pointer at its backup is not the new one's
        const std::optional<std::string> value = attribute(from, name);
        if (!value)
            return false;
        if (attribute(to, name) == value)
            continue;
        if (os().fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

} // namespace files
