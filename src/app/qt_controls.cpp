// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_controls.h"

#include <QPalette>

namespace app {

QColor toQColor(platform::Color color, const QPalette& palette) {
    switch (color) {
    case platform::Color::BtnFace:
        return palette.color(QPalette::Button);
    case platform::Color::WindowText:
        return palette.color(QPalette::WindowText);
    default:
        return QColor::fromRgb(platform::rgb(color, {}));
    }
}

void growToCaption(QLabel* label) {
    const int wanted = label->sizeHint().width();
    if (wanted > label->width())
        label->resize(wanted, label->height());
}

void LabelCaption::setCaption(const std::string& caption) {
    label_->setText(QString::fromStdString(caption));
    growToCaption(label_);
}

void LabelCaption::setFontColor(platform::Color color) {
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, toQColor(color, palette));
    label_->setPalette(palette);
}

} // namespace app
