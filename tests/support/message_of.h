// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a command that fails says: the one helper of every test that runs a
// command and checks how it ended.

#include "platform/exceptions.h"

#include <string>

namespace testing_support {

// Runs `command`; the message of the run time's exception it stopped with,
// or "" when it completed.
template <typename Command> std::string messageOf(Command&& command) {
    try {
        command();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return "";
}

// The same, with the explanation on a line of its own as the error box shows
// it after the message (the full-stop rule left out).
template <typename Command> std::string explainedMessageOf(Command&& command) {
    try {
        command();
    } catch (const platform::Exception& e) {
        return e.message() + "\n" + e.explanation();
    }
    return "";
}

} // namespace testing_support
