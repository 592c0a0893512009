// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The program's stored setting on disk: a small regular file of the user's,
// or nothing, so that it can never be turned against the user.
namespace files {

// The bytes of the file at `path` where it is a regular file of the user's
// of at most settingsLimit bytes; nothing where it is missing, a link, a
// FIFO, a device, a folder, another user's or larger, so that start-up never
// waits on it nor reads much.
constexpr std::size_t settingsLimit = 64 * 1024;
std::optional<std::string> readSettingsFile(const std::string& path);

// Puts `bytes` in the setting's file as a save puts a point file (whole or
// not at all), creating its folders; never through a link, and never over
// anything but a regular file of the user's. EInOutError in Polish when it
// cannot.
void writeSettingsFile(const std::string& path, std::string_view bytes);

} // namespace files
