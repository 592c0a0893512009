// SPDX-License-Identifier: GPL-3.0-or-later
#include "decimal_separator.h"

namespace points {

// Takes the setting's first byte as the separator, compared as unsigned because a signed char
// never reaches 0x80.
char separatorFromSetting(std::string_view setting) {
    if (setting.empty() || static_cast<unsigned char>(setting.front()) >= 0x80)
        return '.';
    return setting.front();
}

} // namespace points
