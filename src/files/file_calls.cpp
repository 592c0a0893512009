// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_calls.h"

#include "file_messages.h"

#include "platform/path_names.h"

#include <cerrno>
#include <vector>

namespace files {

// Turns the system calls on descriptors into operations that either finish or throw an error built
// from errno. The loops here repeat a call that a signal interrupted, and readWhole builds on
// readSome, collecting pieces until it returns 0. Descriptors stay owned by the caller.
void Descriptor::close() {
    const int result = os().close(fd);
    // Cleared before the check, so that the destructor, also when the throw below unwinds, does
    // not close the same number twice.
    fd = -1;
    if (result != 0)
        throw fileError(errno);
}

void check(int result) {
    if (result != 0)
        throw fileError(errno);
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = os().write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(errno);
        }
        // A short write leaves the rest for the next round: 4 of 10 bytes written leaves 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::size_t readSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = os().read(fd, buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw fileError(errno);
    }
}

std::string readWhole(int fd) {
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    while (const std::size_t got = readSome(fd, buffer.data(), buffer.size()))
        bytes.append(buffer.data(), got);
    return bytes;
}

void syncFolder(int folder) {
    if (os().fsync(folder) != 0 && errno != EINVAL)
        throw fileError(errno);
}

std::string folderOf(const std::string& path) {
    return std::string(platform::splitPath(path).folder);
}

std::string nameOf(const std::string& path) {
    return std::string(platform::splitPath(path).name);
}

} // namespace files
