// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_environment.h"

#include <algorithm>
#include <string>

namespace batch {

namespace {

// The first of the variables that is set and not empty.
std::string_view firstSet(const Variable& variable, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = variable(name);
        if (value && *value)
            return value;
    }
    return {};
}

// "pl" of "pl_PL.UTF-8@euro", and "PL".
std::string_view language(std::string_view name) {
    return name.substr(0, name.find_first_of("_.@"));
}
std::string_view territory(std::string_view name) {
    const std::size_t underscore = name.find('_');
    if (underscore == std::string_view::npos)
        return {};
    name.remove_prefix(underscore + 1);
    return name.substr(0, name.find_first_of(".@"));
}

// The languages whose regional settings write a decimal comma, and the
// territories of theirs that write a full stop.
constexpr std::string_view commaLanguages[] = {
    "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo", "fr",
    "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "mn", "nb", "nl",
    "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "uz", "vi"};
constexpr std::string_view fullStopPlaces[] = {"de_CH", "de_LI", "it_CH", "es_MX", "es_US"};

} // namespace

char separatorOfLocale(std::string_view name) {
    const std::string_view lang = language(name);
    if (std::find(std::begin(commaLanguages), std::end(commaLanguages), lang) ==
        std::end(commaLanguages))
        return '.';
    const std::string place = std::string(lang) + "_" + std::string(territory(name));
    return std::find(std::begin(fullStopPlaces), std::end(fullStopPlaces), place) ==
                   std::end(fullStopPlaces)
               ? ','
               : '.';
}

UserEnvironment userEnvironment(const Variable& variable) {
    UserEnvironment e;
    e.polish = language(firstSet(variable, {"LC_ALL", "LC_MESSAGES", "LANG"})) == "pl";
    e.separator = separatorOfLocale(firstSet(variable, {"LC_ALL", "LC_NUMERIC", "LANG"}));
    return e;
}

} // namespace batch
