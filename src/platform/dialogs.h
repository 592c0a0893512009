// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace platform {

// A modal file dialog that remembers the name last confirmed in it.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // Shows the dialog; the full name chosen, or nothing when cancelled.
    virtual std::optional<std::string> Execute() = 0;
    // The name the dialog opens with next time.
    virtual void setFileName(const std::string& name) = 0;
    // The full name last confirmed in it or set, "" before either.
    virtual std::string fileName() const = 0;
};

// A modal yes/no question to the user.
class Question {
public:
    virtual ~Question() = default;
    virtual bool askYesNo(const std::string& text) = 0;
};

} // namespace platform
