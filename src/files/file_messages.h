// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/exceptions.h"

#include <string>
#include <sys/types.h>

// Every text that the file units give a failure, in one place: the run
// time's messages of the operating system's failures (whose words the point
// file's messages are), and the program's own Polish ones for what the run
// time has no message for (links, backups, the setting's file, a save whose
// bytes are in place but not confirmed).
namespace files {

// The message for a failure of the operating system's error number.
// `creating`: a missing path element means a missing folder.
platform::EInOutError fileError(int errorNumber, bool creating = false);

// Why a file operation failed, in the program's own Polish words, for the
// messages of files other than point files (whose messages are the run
// time's): the common causes by name, the system's error number otherwise.
std::string reasonInPolish(const platform::EInOutError& failure);

// A failure of a save after the new bytes were in the file.
class UnconfirmedSave : public platform::EInOutError {
public:
    using EInOutError::EInOutError;
};

// "zapisano, ale nie potwierdzono zapisu na dysku: …", for `failure`.
UnconfirmedSave unconfirmed(const platform::EInOutError& failure);

// A save of `path`, which is no regular file.
platform::EInOutError notRegularFile(const std::string& path);

// A save through the symbolic link `link` of `owner`, which lies in a folder
// where anyone may create names.
platform::EInOutError linkNotFollowed(const std::string& link, uid_t owner);

// A save of `name` beside `backup`, a file of `owner` named as its backup.
platform::EInOutError foreignBackup(const std::string& name, const std::string& backup,
                                    uid_t owner);

// A load of `path`, which is no regular file.
platform::EInOutError notRegularToLoad(const std::string& path);

// The sentence that says why the file at `path` could not be opened for a
// load: it is missing (`missingFile`), or `failure` tells why.
std::string whyNotLoaded(const std::string& path, const platform::EInOutError& failure,
                         bool missingFile);

// The setting could not be stored in the file at `path`, because of `why`.
platform::EInOutError settingNotStored(const std::string& path, const std::string& why,
                                       int errorNumber);
// The reasons of settingNotStored where the file is not the user's own.
extern const char* const settingOfAnotherUser;
extern const char* const settingNotRegular;
// The setting's save put its bytes in place but could not confirm it.
UnconfirmedSave settingUnconfirmed(const std::string& path, const UnconfirmedSave& failure);

} // namespace files
