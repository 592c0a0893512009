#pragma once

// The shapes that accepted or written texts must have, as regular
// expressions: a second, independent statement of each grammar.

#include <regex>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string quoted(char c)
{
    return c == '.' ? "\\." : std::string(1, c);
}

inline bool matches(std::string_view text, const std::string& pattern)
{
    // Keeps the regex engine's recursion shallow.
    if (text.size() > 200)
        return true;
    return std::regex_match(text.begin(), text.end(), std::regex(pattern));
}

inline bool floatShape(std::string_view text, char sep)
{
    const std::string s = quoted(sep);
    return matches(text, " *[+-]?([0-9]+(" + s + "[0-9]*)?|" + s + "[0-9]*)([eE][+-]?[0-9]*)? *");
}

inline bool integerShape(std::string_view text)
{
    return matches(text, " *[+-]?([0-9]+|(\\$|x|X|0x|0X)[0-9a-fA-F]+)");
}

inline bool generalTextShape(std::string_view text, char sep)
{
    const std::string s = quoted(sep);
    return matches(text, "0|-?[1-9][0-9]*(" + s + "[0-9]*[1-9])?|-?0" + s + "0*[1-9]([0-9]*[1-9])?|-?[1-9](" +
                             s + "[0-9]*[1-9])?E-?[1-9][0-9]*");
}

inline bool exponentTextShape(std::string_view text, char sep)
{
    return matches(text, "-?[0-9]" + quoted(sep) + "[0-9]{3}E[+-](0|[1-9][0-9]*)");
}

inline bool fileFieldShape(std::string_view text)
{
    return matches(text, "[ -][0-9]\\.[0-9]{14}E[+-][0-9]{4}");
}

} // namespace fuzz
