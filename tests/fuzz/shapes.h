// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shapes that accepted or written texts must have, as regular
// expressions: a second, independent statement of each grammar.

#include <regex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fuzz {

inline std::string quoted(char c) {
    return c == '.' ? "\\." : std::string(1, c);
}

// The regex engine recurses per character, so long texts are not matched:
// mayMatch counts them as matching (for "accepted implies the shape"),
// surelyMatches as not (for "the shape implies accepted").
constexpr std::size_t longestMatched = 200;

inline const std::regex& compiled(const std::string& pattern) {
    static std::unordered_map<std::string, std::regex> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, std::regex(pattern)).first;
    return it->second;
}

inline bool mayMatch(std::string_view text, const std::string& pattern) {
    return text.size() > longestMatched ||
           std::regex_match(text.begin(), text.end(), compiled(pattern));
}

inline bool surelyMatches(std::string_view text, const std::string& pattern) {
    return text.size() <= longestMatched &&
           std::regex_match(text.begin(), text.end(), compiled(pattern));
}

inline bool floatShape(std::string_view text, char sep) {
    const std::string s = quoted(sep);
    return mayMatch(text, " *[+-]?([0-9]+(" + s + "[0-9]*)?|" + s + "[0-9]*)([eE][+-]?[0-9]*)? *");
}

inline bool integerShape(std::string_view text) {
    return mayMatch(text, " *[+-]?([0-9]+|(\\$|x|X|0x|0X)[0-9a-fA-F]+)");
}

inline bool generalTextShape(std::string_view text, char sep) {
    const std::string s = quoted(sep);
    return mayMatch(text, "0|-?[1-9][0-9]*(" + s + "[0-9]*[1-9])?|-?0" + s +
                              "0*[1-9]([0-9]*[1-9])?|-?[1-9](" + s + "[0-9]*[1-9])?E-?[1-9][0-9]*");
}

inline bool exponentTextShape(std::string_view text, char sep) {
    return mayMatch(text, "-?[0-9]" + quoted(sep) + "[0-9]{3}E[+-](0|[1-9][0-9]*)");
}

inline bool fileFieldShape(std::string_view text) {
    return mayMatch(text, "[ -][0-9]\\.[0-9]{14}E[+-][0-9]{4}");
}

} // namespace fuzz
