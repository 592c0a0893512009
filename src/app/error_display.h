// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace app {

// Shows a failed command's message. The window has one; tests put in their
// own to read the exact text shown.
class ErrorDisplay {
public:
    virtual ~ErrorDisplay() = default;
    virtual void show(const std::string& title, const std::string& text) = 0;
};

// A message box with the stop icon and one OK button, modal to the program.
class MessageBoxErrorDisplay : public ErrorDisplay {
public:
    explicit MessageBoxErrorDisplay(QWidget* parent) : parent_(parent) {}
    void show(const std::string& title, const std::string& text) override;

private:
    QWidget* parent_;
};

// Runs one command; whatever it throws stops it there and reaches the
// display (with the full-stop rule applied), so no exception ever unwinds
// through the toolkit.
void runCommand(ErrorDisplay& display, const std::string& title,
                const std::function<void()>& command);

} // namespace app
