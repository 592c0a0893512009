// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace points {

// The decimal separator of every number text the user types or sees, taken
// from the regional settings at start-up and again when they change.
inline char DecimalSeparator = '.';

// The separator for a regional setting: its first character when that is a
// single-byte character, else ".".
char separatorFromSetting(std::string_view setting);

} // namespace points
