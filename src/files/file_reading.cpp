// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_reading.h"

#include "file_calls.h"
#include "file_messages.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>

namespace files {

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return os().fstatat(AT_FDCWD, path.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// The kernel copies into a page-aligned buffer several times faster than
// into one a few bytes past a page boundary.
constexpr std::size_t readSize = 1 << 18;
constexpr std::align_val_t pageAligned{4096};

struct AlignedDelete {
    void operator()(char* p) const { ::operator delete[](p, pageAligned); }
};
using ReadBuffer = std::unique_ptr<char[], AlignedDelete>;

// Reads to the end, or until `consume` says no more. `size`: a regular
// file's length when it was opened (0: not known), so that a read that
// stops short at it is the last one, and a small file takes one read, not a
// second one that finds nothing; a file that has grown meanwhile is still
// read to its end.
void readPieces(int fd, const std::function<bool(std::string_view)>& consume, std::uint64_t size) {
    // One buffer a thread, taken again by each read after it, so that a batch
    // of small files allocates (and faults in) no buffer each; a read inside
    // a read gets one of its own.
    thread_local ReadBuffer spare;
    struct Lease {
        ReadBuffer buffer;
        ~Lease() {
            if (!spare)
                spare = std::move(buffer);
        }
    } lease{spare ? std::move(spare)
                  : ReadBuffer(static_cast<char*>(::operator new[](readSize, pageAligned)))};
    std::uint64_t total = 0;
    while (const std::size_t got = readSome(fd, lease.buffer.get(), readSize)) {
        if (!consume(std::string_view(lease.buffer.get(), got)))
            break;
        total += got;
        if (size != 0 && got < readSize && total >= size)
            break;
    }
}

} // namespace

void readFile(const std::string& path, const std::function<bool(std::string_view)>& consume) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    Descriptor file(
        os().openat(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    if (file.fd < 0) {
        const int error = errno;
        struct stat info {};
        if (error == ENXIO && os().fstatat(AT_FDCWD, path.c_str(), &info, 0) == 0 &&
            S_ISSOCK(info.st_mode))
            throw notRegularToLoad(path);
        const bool noFolder = error == ENOENT && !isFolder(folderOf(path));
        platform::EInOutError failure = fileError(error, noFolder);
        failure.explain(whyNotLoaded(path, failure, error == ENOENT && !noFolder));
        throw failure;
    }
    struct stat info {};
    check(os().fstat(file.fd, &info));
    if (!S_ISREG(info.st_mode))
        throw notRegularToLoad(path);
    // A save that rewrites the file in place holds it locked until its bytes
    // are whole; a shared lock waits for it. Where the file system has no
    // locks, the file is read as it is.
    while (os().flock(file.fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    readPieces(file.fd, consume, static_cast<std::uint64_t>(info.st_size));
    file.close();
}

void readStream(int fd, const std::function<bool(std::string_view)>& consume) {
    readPieces(fd, consume, 0);
}

void writeStream(int fd, std::string_view bytes) {
    writeAll(fd, bytes);
}

} // namespace files
