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

} // namespace testing_support
