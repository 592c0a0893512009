// SPDX-License-Identifier: GPL-3.0-or-later
#include "point_spool.h"

#include "files/file_access.h"
#include "platform/exceptions.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace batch {

namespace {

// Keeps points in the order they were added, the newest in block_ and the older ones in a
// temporary file. add fills the block and, when it is full, spill writes it where written_ says
// the file's points end. pass reads those points back from the start and hands over block_ last,
// so it can be repeated and gives the same order each time. System failures on either path leave
// through fail as an exception.
[[noreturn]] void fail(int error) {
    platform::EInOutError e = files::fileError(error, true);
    e.explain("Nie można zapisać punktów do pliku tymczasowego, którego dopasowanie Yorka "
              "potrzebuje: " +
              files::reasonInPolish(e) + ".");
    throw e;
}

int temporaryFile() {
    const char* variable = std::getenv("TMPDIR");
    const std::string folder = variable && *variable ? variable : "/tmp";
    // O_TMPFILE takes the folder, not a file name, and the file it makes has no name to clean up
    // if the process dies.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = folder + "/regresja-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    ::unlink(name.c_str());
    return fd;
}

} // namespace

PointSpool::~PointSpool() {
    if (fd_ >= 0)
        ::close(fd_);
}

void PointSpool::add(const regression::YorkPoint& point) {
    // A full block waits for the next point, so 32768 points need no file and the 32769th creates
    // it.
    if (block_.size() == blockPoints)
        spill();
    if (block_.empty())
        block_.reserve(blockPoints);
    block_.push_back(point);
    ++count_;
}

void PointSpool::spill() {
    if (fd_ < 0)
        fd_ = temporaryFile();
    const auto* bytes = reinterpret_cast<const char*>(block_.data());
    std::size_t left = block_.size() * sizeof(regression::YorkPoint);
    auto offset =
        static_cast<off_t>(written_ * static_cast<long long>(sizeof(regression::YorkPoint)));
    while (left > 0) {
        const ssize_t n = ::pwrite(fd_, bytes, left, offset);
        if (n < 0 && errno == EINTR)
            continue;
        // A pwrite of 0 bytes sets no errno, so it is told as a full disk instead of looping for
        // ever.
        if (n <= 0)
            fail(n < 0 ? errno : ENOSPC);
        bytes += n;
        left -= static_cast<std::size_t>(n);
        offset += n;
    }
    // Counted only after the whole block is written: if the write throws, written_ and block_
    // still agree.
    written_ += static_cast<long long>(block_.size());
    block_.clear();
}

void PointSpool::pass(
    const std::function<void(std::span<const regression::YorkPoint>)>& block) const {
    if (written_ > 0) {
        reading_.resize(blockPoints);
        long long done = 0;
        while (done < written_) {
            const auto points = static_cast<std::size_t>(
                std::min<long long>(written_ - done, static_cast<long long>(blockPoints)));
            auto* bytes = reinterpret_cast<char*>(reading_.data());
            std::size_t left = points * sizeof(regression::YorkPoint);
            auto offset =
                static_cast<off_t>(done * static_cast<long long>(sizeof(regression::YorkPoint)));
            while (left > 0) {
                const ssize_t n = ::pread(fd_, bytes, left, offset);
                if (n < 0 && errno == EINTR)
                    continue;
                // The file ending before written_ points are read is an error, not the end of the
                // data.
                if (n <= 0)
                    fail(n < 0 ? errno : EIO);
                bytes += n;
                left -= static_cast<std::size_t>(n);
                offset += n;
            }
            // The span lies in reading_, which the next block overwrites, so the callback must use
            // the points before it returns.
            block(std::span(reading_.data(), points));
            done += static_cast<long long>(points);
        }
    }
    if (!block_.empty())
        block(block_);
}

} // namespace batch
