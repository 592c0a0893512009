#pragma once

#include "platform/exceptions.h"

#include <string>
#include <string_view>

// The point file on disk: whole-file reads and replacing writes, with the
// operating system's failures as EInOutError.
namespace files {

// The message for a failure of the operating system's error number.
// `creating`: a missing path element means a missing folder.
platform::EInOutError fileError(int errorNumber, bool creating = false);

// The whole file. A missing file is "File not found", a missing folder
// "Invalid filename".
std::string readWholeFile(const std::string& path);

bool fileExists(const std::string& path);

// Writes `bytes` to a new file beside `path`, flushes it to the disk and only
// then renames it over `path`, so that a failure at any point leaves the old
// file as it was and no new file behind. A file we may not write is refused
// ("File access denied"). A replaced file keeps its permissions; a new one
// gets those of a newly created file.
void replaceFile(const std::string& path, std::string_view bytes);

// The name without its folder.
std::string ExtractFileName(const std::string& path);

} // namespace files
