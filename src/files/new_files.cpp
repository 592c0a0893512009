// SPDX-License-Identifier: GPL-3.0-or-later
#include "new_files.h"

#include "file_calls.h"
#include "file_messages.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <string_view>

namespace files {

namespace {

// The prefix of the temporary files of a save beside its target. Short,
// whatever the target's length, so that every name the file system takes can
// be saved; tied to the target, so that what a killed save left is found by
// the next save of the same file.
std::string temporaryName(const std::string& name, const char* kind) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    static constexpr char hex[] = "0123456789abcdef";
    std::string text = ".regresja-";
    text += kind;
    text += '-';
    for (int shift = 60; shift >= 0; shift -= 4)
        text += hex[(hash >> shift) & 15];
    return text;
}

} // namespace

int openNewFile(int folder, const std::string& target, std::string& temporary) {
    int fd = os().openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // Named where the system has no unnamed files; the exclusive create, and
    // a new name where one is taken, so that neither a save of the same file
    // at the same time nor another user can give us a file of theirs.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        do {
            temporary = uniqueName(target);
            fd = os().openat(folder, temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EEXIST);
    return fd;
}

std::string uniqueName(const std::string& target) {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device random;
    std::string text = temporaryName(target, "zapis") + "-";
    for (int i = 0; i < 16; ++i)
        text += hex[random() & 15];
    return text;
}

void linkIn(int folder, int fd, const std::string& name) {
    if (os().linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (os().linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        throw fileError(errno, true);
}

void removeIfThere(int folder, const std::string& name) {
    if (os().unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT)
        throw fileError(errno, true);
}

std::vector<std::string> namesBeginning(int folder, const std::string& prefix) {
    // A descriptor of its own, so that the listing starts at the beginning
    // whatever an earlier one read.
    const int listing = os().openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (listing < 0)
        return {};
    DIR* entries = os().fdopendir(listing);
    if (!entries) {
        os().close(listing);
        return {};
    }
    std::vector<std::string> names;
    while (const dirent* entry = os().readdir(entries))
        if (std::string_view(entry->d_name).starts_with(prefix))
            names.emplace_back(entry->d_name);
    os().closedir(entries);
    return names;
}

void removeLeftovers(int folder, const std::string& target) {
    for (const std::string& name : namesBeginning(folder, temporaryName(target, "zapis") + "-"))
        os().unlinkat(folder, name.c_str(), 0); // another user's name stays theirs
}

} // namespace files
