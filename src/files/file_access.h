// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_messages.h"
#include "file_reading.h"
#include "save_target.h"
#include "settings_file.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The point file on disk: bounded streaming reads (file_reading.h), saves
// that replace a file whole or not at all, the backup an interrupted save
// left, the stored setting (settings_file.h), with the operating system's
// failures as EInOutError (file_messages.h). A save chooses one of its ways
// in save_strategy.h.
namespace files {

// Puts `bytes` in the file that `path` names, following symbolic links as
// saveTarget says (a dangling link creates its target). A file we may not
// write is refused ("File access denied"). A replaced file keeps its mode,
// owner, group, extended attributes (its access list among them) and other
// hard links; a new one gets the mode of a newly created file. Saves of one
// file take turns. The new bytes are on the disk, and the folder's entry
// too, before the call returns; how the old bytes are kept until then is told
// by each way of saving (save_strategy.h). A failure once the new bytes are
// in the file is told as "zapisano, ale nie potwierdzono zapisu na dysku: …"
// (UnconfirmedSave).
// Where the backup of an earlier rewrite cut short is there
// (interruptedSaveBackup),
// `goOnOverBackup` (given the file's name; none: go on) decides whether to go
// on, which keeps that backup until the new bytes are synced; false when it
// said no and nothing changed. A backup of neither the user nor the file's
// owner stops the save, naming the file to remove.
bool replaceFile(const std::string& path, std::string_view bytes,
                 const std::function<bool(const std::string&)>& goOnOverBackup = {});

// The backup that a rewrite of the file cut short left (beside this name,
// or beside another of the file's names, which the file points at while it
// is rewritten), when the file holds neither its content from before that
// save nor the one that save wrote, and the backup is whole: a regular file
// with one link, of the user or the file's owner, whose name marks this file
// (device and inode) and the backup's own length and checksum. The file's
// content from before that save.
std::optional<std::string> interruptedSaveBackup(const std::string& path);

// The name without its folder.
std::string ExtractFileName(const std::string& path);

} // namespace files
