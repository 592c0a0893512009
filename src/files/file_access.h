// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/exceptions.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The point file on disk: bounded streaming reads and replacing writes, with
// the operating system's failures as EInOutError.
namespace files {

// The message for a failure of the operating system's error number.
// `creating`: a missing path element means a missing folder.
platform::EInOutError fileError(int errorNumber, bool creating = false);

// Why a file operation failed, in the program's own Polish words, for the
// messages of files other than point files (whose messages are the run
// time's): the common causes by name, the system's error number otherwise.
std::string reasonInPolish(const platform::EInOutError& failure);

// Reads the regular file at `path` piece by piece (never more than one piece
// in memory), handing each to `consume` until it returns false or the file
// ends. A missing file is "File not found", a missing folder "Invalid
// filename"; a folder, device, FIFO or socket is refused before anything is
// read, so that nothing can block or never end.
void readFile(const std::string& path, const std::function<bool(std::string_view)>& consume);

// The same for an open descriptor of any kind (standard input), read to its
// end; the descriptor stays open.
void readStream(int fd, const std::function<bool(std::string_view)>& consume);

// All of `bytes` to an open descriptor (standard output), through
// interruptions and short writes; EInOutError with the system's error number
// when the descriptor takes no more (a full disk, a closed pipe).
void writeStream(int fd, std::string_view bytes);

// True when `path` names a file, through its links if it is one.
bool fileExists(const std::string& path);

// Puts `bytes` in the file that `path` names, following symbolic links to
// the file they point at (a dangling link creates its target). A file we may
// not write is refused ("File access denied"). A replaced file keeps its
// mode, owner, group, extended attributes (its access list among them) and
// other hard links; a new one gets the mode of a newly created file. Saves of
// one file take turns. The new bytes are on the disk, and the folder's entry
// too, before the call returns; how the old bytes are kept until then is told
// at the two ways of writing in the .cpp.
// Where the backup of an earlier rewrite cut short lies beside the file,
// `goOnOverBackup` (given the file's name; none: go on) decides whether to go
// on, which removes the backup once the new bytes are synced; false when it
// said no and nothing changed. A backup of another owner's stops the save.
bool replaceFile(const std::string& path, std::string_view bytes,
                 const std::function<bool(const std::string&)>& goOnOverBackup = {});

// The backup that a rewrite of the file cut short left beside it, when there
// is one that belongs to the file's owner: the file's content from before
// that save.
std::optional<std::string> interruptedSaveBackup(const std::string& path);

// The name without its folder.
std::string ExtractFileName(const std::string& path);

} // namespace files
