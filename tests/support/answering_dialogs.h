// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialogs that answer at once as the test says, counting what they were asked.

#include "platform/dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct AnsweringDialog : platform::FileDialog {
    explicit AnsweringDialog(std::optional<std::string> answer = std::nullopt)
        : answer(std::move(answer)) {}
    std::optional<std::string> Execute() override {
        ++shown;
        return answer;
    }
    void setFileName(const std::string& name) override { remembered = name; }
    std::string fileName() const override { return remembered; }
    std::optional<std::string> answer;
    std::string remembered;
    int shown = 0;
};

struct AnsweringQuestion : platform::Question {
    bool askYesNo(const std::string& text) override {
        asked.push_back(text);
        return yes;
    }
    bool yes = true;
    std::vector<std::string> asked;
};

} // namespace testing_support
