// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace points {

// The decimal separator of every number text the user types or sees is the
// regional settings': the window holds it (taken at start-up and again when
// they change) and hands it to each command; nothing in the core keeps one.

// The separator for a regional setting: its first character when that is a
// single-byte character, else ".".
char separatorFromSetting(std::string_view setting);

} // namespace points
