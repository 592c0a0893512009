// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/exceptions.h"

#include <cstddef>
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

// The file that a save of `path` writes: `path` itself, or where it is a
// symbolic link, the name at the end of its links (`link`), which may not
// exist yet (`exists`). A link in a folder where anyone may create names
// (sticky and world-writable, like /tmp) is followed only when it is the
// user's or the folder owner's, as the kernel itself would; such a link, and
// anything but a regular file at the end, stops the save (EInOutError in
// Polish, naming the link and its owner, or the file).
struct SaveTarget {
    std::string path;
    bool link;
    bool exists;
};
SaveTarget saveTarget(const std::string& path);

// Puts `bytes` in the file that `path` names, following symbolic links as
// saveTarget says (a dangling link creates its target). A file we may not
// write is refused ("File access denied"). A replaced file keeps its mode,
// owner, group, extended attributes (its access list among them) and other
// hard links; a new one gets the mode of a newly created file. Saves of one
// file take turns. The new bytes are on the disk, and the folder's entry
// too, before the call returns; how the old bytes are kept until then is told
// at the two ways of writing in the .cpp. A failure once the new bytes are in
// the file is told as "zapisano, ale nie potwierdzono zapisu na dysku: …"
// (UnconfirmedSave).
// Where the backup of an earlier rewrite cut short is there
// (interruptedSaveBackup),
// `goOnOverBackup` (given the file's name; none: go on) decides whether to go
// on, which keeps that backup until the new bytes are synced; false when it
// said no and nothing changed. A backup of neither the user nor the file's
// owner stops the save, naming the file to remove.
bool replaceFile(const std::string& path, std::string_view bytes,
                 const std::function<bool(const std::string&)>& goOnOverBackup = {});

// A failure of replaceFile after the new bytes were in the file.
class UnconfirmedSave : public platform::EInOutError {
public:
    using EInOutError::EInOutError;
};

// The backup that a rewrite of the file cut short left (beside this name,
// or beside another of the file's names, which the file points at while it
// is rewritten), when the file holds neither its content from before that
// save nor the one that save wrote, and the backup is whole: a regular file
// with one link, of the user or the file's owner, whose name marks this file
// (device and inode) and the backup's own length and checksum. The file's
// content from before that save.
std::optional<std::string> interruptedSaveBackup(const std::string& path);

// The program's stored setting: the bytes of the file at `path` where it is
// a regular file of the user's of at most settingsLimit bytes; nothing where
// it is missing, a link, a FIFO, a device, a folder, another user's or
// larger, so that start-up never waits on it nor reads much.
constexpr std::size_t settingsLimit = 64 * 1024;
std::optional<std::string> readSettingsFile(const std::string& path);

// Puts `bytes` in the setting's file as a save puts a point file (whole or
// not at all), creating its folders; never through a link, and never over
// anything but a regular file of the user's. EInOutError in Polish when it
// cannot.
void writeSettingsFile(const std::string& path, std::string_view bytes);

// The name without its folder.
std::string ExtractFileName(const std::string& path);

} // namespace files
