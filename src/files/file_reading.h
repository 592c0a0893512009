// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Reading files and streams piece by piece, so that memory stays bounded
// whatever their size, and the one write to a stream (standard output). A
// failure is the EInOutError of file_messages.h.
namespace files {

// Reads the regular file at `path` piece by piece (never more than one piece
// in memory), handing each to `consume` until it returns false or the file
// ends. A missing file is "File not found", a missing folder "Invalid
// filename"; a folder, device, FIFO or socket is refused before anything is
// read, so that nothing can block or never end. The file is read under a
// shared lock, so that a save of ours rewriting it in place is waited for.
void readFile(const std::string& path, const std::function<bool(std::string_view)>& consume);

// The same for an open descriptor of any kind (standard input), read to its
// end; the descriptor stays open.
void readStream(int fd, const std::function<bool(std::string_view)>& consume);

// All of `bytes` to an open descriptor (standard output), through
// interruptions and short writes; EInOutError with the system's error number
// when the descriptor takes no more (a full disk, a closed pipe).
void writeStream(int fd, std::string_view bytes);

} // namespace files
