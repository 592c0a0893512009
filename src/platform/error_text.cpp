// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_text.h"

#include "path_names.h"

namespace platform {

// Makes the texts shown to the user from plain strings: an error's message with its explanation,
// and a title from the program's path.
std::string errorDisplayText(std::string_view message) {
    std::string text(message);
    // Unsigned, so that bytes above 0x7F count as high: "Why?" gains a stop, "Stop!" (0x21) does
    // not.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > 0x2E)
        text += '.';
    return text;
}

std::string errorBoxText(std::string_view message, std::string_view explanation) {
    std::string text = errorDisplayText(message);
    if (!explanation.empty())
        text += "\n" + std::string(explanation);
    return text;
}

std::string applicationTitle(std::string_view programPath) {
    std::string_view name = splitPath(programPath).name;
    // Without a full stop, find gives npos and the whole name stays.
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (std::size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}

} // namespace platform
