// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_text_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

namespace app {

namespace {

QSettings settings() {
    return QSettings(QStringLiteral("regresja"), QStringLiteral("regresja"));
}

QLineEdit* field(QFormLayout* form, const QString& label, const QString& name,
                 const std::string& text) {
    auto* edit = new QLineEdit(QString::fromStdString(text));
    edit->setObjectName(name);
    auto* caption = new QLabel(label);
    caption->setBuddy(edit);
    form->addRow(caption, edit);
    return edit;
}

} // namespace

FigureTextDialog::FigureTextDialog(const plot::FigureText& text, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("opisWykresu"));
    setWindowTitle(QStringLiteral("Opis wykresu"));
    auto* form = new QFormLayout(this);
    title_ = field(form, QStringLiteral("&Tytuł:"), QStringLiteral("tytul"), text.title);
    xName_ = field(form, QStringLiteral("Oś &x (wielkość [jednostka]):"), QStringLiteral("osX"),
                   text.xName);
    yName_ = field(form, QStringLiteral("Oś &y (wielkość [jednostka]):"), QStringLiteral("osY"),
                   text.yName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setMinimumWidth(360);
}

plot::FigureText FigureTextDialog::text() const {
    return {title_->text().toStdString(), xName_->text().toStdString(),
            yName_->text().toStdString()};
}

plot::FigureText storedFigureText() {
    const QSettings s = settings();
    const plot::FigureText defaults;
    const auto read = [&](const char* key, const std::string& fallback) {
        return s.value(QLatin1String(key), QString::fromStdString(fallback))
            .toString()
            .toStdString();
    };
    return {read("wykres/tytul", defaults.title), read("wykres/os_x", defaults.xName),
            read("wykres/os_y", defaults.yName)};
}

void storeFigureText(const plot::FigureText& text) {
    QSettings s = settings();
    s.setValue(QStringLiteral("wykres/tytul"), QString::fromStdString(text.title));
    s.setValue(QStringLiteral("wykres/os_x"), QString::fromStdString(text.xName));
    s.setValue(QStringLiteral("wykres/os_y"), QString::fromStdString(text.yName));
}

} // namespace app
