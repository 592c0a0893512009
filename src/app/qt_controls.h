// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/controls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

// The window's widgets seen through the commands' control ports.
namespace app {

class LineEditBox : public platform::TextBox {
public:
    explicit LineEditBox(QLineEdit* edit) : edit_(edit) {}
    std::string text() const override { return edit_->text().toStdString(); }
    void setText(const std::string& text) override { edit_->setText(QString::fromStdString(text)); }

private:
    QLineEdit* edit_;
};

// A label that grows to its caption, as the result labels must.
class LabelCaption : public platform::Label {
public:
    explicit LabelCaption(QLabel* label) : label_(label) {}
    void setCaption(const std::string& caption) override;
    void setFontColor(platform::Color color) override;

private:
    QLabel* label_;
};

class ButtonToggle : public platform::Toggle {
public:
    explicit ButtonToggle(const QAbstractButton* button) : button_(button) {}
    bool checked() const override { return button_->isChecked(); }

private:
    const QAbstractButton* button_;
};

QColor toQColor(platform::Color color, const QPalette& palette);

// Labels size themselves to their caption, never below their design size.
void growToCaption(QLabel* label);

} // namespace app
