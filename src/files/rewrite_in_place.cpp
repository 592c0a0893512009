// SPDX-License-Identifier: GPL-3.0-or-later
#include "rewrite_in_place.h"

#include "file_messages.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace files {

namespace {

// Writes `bytes` over the whole open file, then cuts it to their length.
void overwrite(int fd, std::string_view bytes) {
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t written = os().pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    check(os().ftruncate(fd, offset));
}

} // namespace

int openForRewrite(const Target& t) {
    const int fd = os().openat(t.folder, t.name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        throw fileError(errno);
    return fd;
}

void rewrite(Descriptor& file, std::string_view bytes, const std::function<void()>& putOldBack) {
    try {
        overwrite(file.fd, bytes);
    } catch (...) {
        try {
            if (putOldBack)
                putOldBack();
        } catch (...) {
        }
        throw;
    }
    // The new bytes are in the file: what fails from here on leaves them.
    try {
        check(os().fsync(file.fd));
        file.close();
    } catch (const platform::EInOutError& e) {
        throw unconfirmed(e);
    }
}

// By write and lseek, not pwrite, which may be what failed.
void putBack(int fd, std::string_view bytes) {
    if (os().lseek(fd, 0, SEEK_SET) != 0)
        throw fileError(errno);
    writeAll(fd, bytes);
    check(os().ftruncate(fd, static_cast<off_t>(bytes.size())));
    check(os().fsync(fd));
}

} // namespace files
