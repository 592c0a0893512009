// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system_calls.h"

#include <cstddef>
#include <string>
#include <string_view>

// The system calls as the file units use them, always through the table of
// system_calls.h (so that a test can make any of them fail): descriptors that
// close on every way out, and reads and writes that go on through signals and
// short counts. A failure is the EInOutError of file_messages.h.
namespace files {

inline SystemCalls& os() {
    return systemCalls();
}

// Closes a descriptor on every way out.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            os().close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Closes now and reports its failure (a delayed write error shows here).
    void close();
    int fd;
};

// Throws the failure of a call that returned `result`, unless it is 0.
void check(int result);

// All of `bytes`, through interruptions and short writes.
void writeAll(int fd, std::string_view bytes);

// Reads up to `size` bytes, again after a signal; 0 at the end.
std::size_t readSome(int fd, char* buffer, std::size_t size);

// The rest of an open file (the whole of one just opened).
std::string readWhole(int fd);

// Makes the open folder's entries last; where the file system cannot sync a
// folder, they are as lasting as it can make them.
void syncFolder(int folder);

// A path's folder and its last part, as platform::splitPath gives them.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

} // namespace files
