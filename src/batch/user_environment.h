// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>

// What the environment tells of the user, read from its variables alone, so
// that it holds whether or not the machine has generated the locale named.
namespace batch {

using Variable = std::function<const char*(const char* name)>;

struct UserEnvironment {
    bool polish = false;  // messages in Polish: LC_ALL, LC_MESSAGES or LANG, the first set
    char separator = '.'; // the decimal separator: LC_ALL, LC_NUMERIC or LANG
};

UserEnvironment userEnvironment(const Variable& variable);

// The decimal separator of the regional settings a locale name (pl_PL.UTF-8,
// de_CH, C) stands for: a comma for the languages that write one.
char separatorOfLocale(std::string_view name);

} // namespace batch
