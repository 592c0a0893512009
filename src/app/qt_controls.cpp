// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_controls.h"

#include "plot/plot_colours.h"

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
    // On a dark desktop a red error is lightened until it can be read.
    const QRgb face = palette.color(QPalette::Window).rgb() & 0xFFFFFF;
    // The window's text colour is the one the label inherits, not its own.
    const QWidget* parent = label_->parentWidget();
    const QRgb text = toQColor(color, parent ? parent->palette() : palette).rgb() & 0xFFFFFF;
    palette.setColor(QPalette::WindowText, QColor::fromRgb(plot::readableOn(text, face)));
    label_->setPalette(palette);
}

} // namespace app
