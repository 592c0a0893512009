// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialogs.h"

#include "commands/file_commands.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace app {

// fileName_ changes only when a name is confirmed; a cancelled dialog returns nullopt and leaves
// the earlier name for the next opening.
std::optional<std::string> ToolkitFileDialog::Execute() {
    QFileDialog dialog(parent_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile); // the open dialog too accepts a missing file
    QStringList filters;
    for (const std::string& filter : commands::fileDialogFilters())
        filters << QString::fromStdString(filter);
    dialog.setNameFilters(filters);
    // The filter is picked from the name's file-system bytes, the same form in which Execute
    // returns it.
    dialog.selectNameFilter(
        QString::fromStdString(commands::filterFor(QFile::encodeName(fileName_).toStdString())));
    if (mode_ == Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The save asks itself, about the file it will really write.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // AnyFile lets the user choose a single name, so the first is the only one.
    fileName_ = dialog.selectedFiles().constFirst();
    return QFile::encodeName(fileName_).toStdString();
}

std::string ToolkitFileDialog::fileName() const {
    return QFile::encodeName(fileName_).toStdString();
}

void ToolkitFileDialog::setFileName(const std::string& name) {
    // The reverse of the encodeName in fileName(), so a name set here is given back in the same
    // form.
    fileName_ = QFile::decodeName(QByteArray::fromStdString(name));
}

bool MessageBoxQuestion::askYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, title_, QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    // Enter without a choice answers No, and any result other than Yes counts as a no.
    box.setDefaultButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

} // namespace app
