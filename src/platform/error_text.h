// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text the error display shows for an exception's message: a full stop is
// appended when the message is not empty and its last character's code is
// above that of ".".
std::string errorDisplayText(std::string_view message);

// The error box's text: the message so, then the explanation, when there is
// one, on a line of its own.
std::string errorBoxText(std::string_view message, std::string_view explanation);

// The application title: the program file's name without its folder, up to
// its first full stop, every letter after the first in lower case.
std::string applicationTitle(std::string_view programPath);

} // namespace platform
