// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/dialogs.h"

#include <QString>

class QWidget;

namespace app {

// The toolkit's own file dialog, in the program's process and modal to its
// window, offering the point files, the spreadsheets' and every file (the
// kind of the name it opens with chosen). No title or folder is set; it
// opens with the name last confirmed in it or set.
class ToolkitFileDialog : public platform::FileDialog {
public:
    enum class Mode { Open, Save };
    ToolkitFileDialog(QWidget* parent, Mode mode) : parent_(parent), mode_(mode) {}
    std::optional<std::string> Execute() override;
    // The full name last confirmed (the dialog's FileName).
    const QString& qFileName() const { return fileName_; }
    void setFileName(const std::string& name) override;
    std::string fileName() const override;

private:
    QWidget* parent_;
    Mode mode_;
    QString fileName_;
};

class MessageBoxQuestion : public platform::Question {
public:
    MessageBoxQuestion(QWidget* parent, QString title)
        : parent_(parent), title_(std::move(title)) {}
    bool askYesNo(const std::string& text) override;

private:
    QWidget* parent_;
    QString title_;
};

} // namespace app
