// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_text_dialog.h"

#include "files/file_access.h"
#include "platform/exceptions.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>
#include <string>

namespace app {

namespace {

// Where the toolkit keeps the program's settings (~/.config/regresja).
std::string settingsPath() {
    // encodeName turns the path into the file system's own bytes, the form in which the files::
    // functions are given it.
    return QFile::encodeName(
               QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/regresja/regresja.conf"))
        .toStdString();
}

// The toolkit's settings over a private copy of the file's bytes (read by
// the core's guarded reader), so that the toolkit never opens the real file
// itself: it would follow a link, wait on a FIFO and read any length.
struct SettingsCopy {
    // The outcome is told by path: it is empty if the folder could not be made or the bytes not
    // written, and callers must test it before use. With no bytes at all, path is set but no file
    // is made there, so QSettings starts with no keys.
    explicit SettingsCopy(const std::optional<std::string>& bytes) {
        if (!folder.isValid())
            return;
        // Set before anything is written; a failed or short write below clears it again, so a
        // partly written copy is never read as settings.
        path = folder.filePath(QStringLiteral("regresja.conf"));
        if (bytes) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(bytes->data(), static_cast<qint64>(bytes->size())) !=
                    static_cast<qint64>(bytes->size()))
                path.clear();
        }
    }
    // Removes the folder and the copy in it when the struct goes, so a SettingsCopy must outlive
    // each QSettings or QFile opened on its path.
    QTemporaryDir folder;
    QString path;
};

// Set by the first failed storeFigureText and never cleared, so it holds for the whole process and
// not for one dialog.
bool toldUnstored = false;

// Adds one captioned edit box as a row of the form. The name becomes the object name, by which the
// box can be found.
QLineEdit* field(QFormLayout* form, const QString& label, const QString& name,
                 const std::string& text) {
    auto* edit = new QLineEdit(QString::fromStdString(text));
    edit->setObjectName(name);
    auto* caption = new QLabel(label);
    // The "&" in a caption makes a shortcut letter, but a QLabel passes the focus on only to its
    // buddy; without this line Alt+T would not reach the title.
    caption->setBuddy(edit);
    form->addRow(caption, edit);
    return edit;
}

} // namespace

FigureTextDialog::FigureTextDialog(const plot::FigureText& text, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("opisWykresu"));
    setWindowTitle(QStringLiteral("Opis wykresu"));
    // The layout sits on the dialog, so the boxes, captions and buttons added to it become the
    // dialog's children and are deleted with it.
    auto* form = new QFormLayout(this);
    title_ = field(form, QStringLiteral("&Tytuł:"), QStringLiteral("tytul"), text.title);
    xName_ = field(form, QStringLiteral("Oś &x (wielkość [jednostka]):"), QStringLiteral("osX"),
                   text.xName);
    yName_ = field(form, QStringLiteral("Oś &y (wielkość [jednostka]):"), QStringLiteral("osY"),
                   text.yName);
    // OK and Cancel only end the dialog with their result; nothing is stored here, and text()
    // gives what the boxes hold either way.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setMinimumWidth(360);
}

plot::FigureText FigureTextDialog::text() const {
    // Filled by position: title, x axis, y axis. The order must stay that of plot::FigureText.
    return {title_->text().toStdString(), xName_->text().toStdString(),
            yName_->text().toStdString()};
}

plot::FigureText storedFigureText() {
    const plot::FigureText defaults;
    const std::optional<std::string> bytes = files::readSettingsFile(settingsPath());
    if (!bytes)
        return defaults;
    const SettingsCopy copy(bytes);
    if (copy.path.isEmpty())
        return defaults;
    const QSettings s(copy.path, QSettings::IniFormat);
    // The fallback applies key by key: a file that holds only wykres/os_x gives its x name with
    // the default title and y name. A key stored with an empty text counts as present and stays
    // empty.
    const auto read = [&](const char* key, const std::string& fallback) {
        return s.value(QLatin1String(key), QString::fromStdString(fallback))
            .toString()
            .toStdString();
    };
    return {read("wykres/tytul", defaults.title), read("wykres/os_x", defaults.xName),
            read("wykres/os_y", defaults.yName)};
}

void storeFigureText(const plot::FigureText& text) {
    const std::string path = settingsPath();
    // Makes the exception without throwing it, so that each place below shows its own throw. The
    // message names the settings file, the step that failed and the temporary folder.
    const auto cannot = [&](const char* what) {
        return platform::EInOutError("Nie można zapamiętać ustawień w pliku „" + path +
                                     "”: " + what + " w „" +
                                     QFile::encodeName(QDir::tempPath()).toStdString() + "”");
    };
    try {
        // Starts from the bytes now in the file, so other keys there survive; only the three texts
        // are replaced.
        const SettingsCopy copy(files::readSettingsFile(path));
        if (copy.path.isEmpty())
            throw cannot("nie można utworzyć pliku tymczasowego");
        {
            QSettings s(copy.path, QSettings::IniFormat);
            s.setValue(QStringLiteral("wykres/tytul"), QString::fromStdString(text.title));
            s.setValue(QStringLiteral("wykres/os_x"), QString::fromStdString(text.xName));
            s.setValue(QStringLiteral("wykres/os_y"), QString::fromStdString(text.yName));
            // setValue only changes values in memory. sync writes them to the copy, and only then
            // does status tell whether that worked.
            s.sync();
            if (s.status() != QSettings::NoError)
                throw cannot("nie można zapisać pliku tymczasowego");
        }
        // Opened after the block above has closed the QSettings, so the copy is complete when it
        // is read back.
        QFile file(copy.path);
        if (!file.open(QIODevice::ReadOnly))
            throw cannot("nie można odczytać pliku tymczasowego");
        const QByteArray bytes = file.readAll();
        // The view borrows from bytes, which must live until this call returns. An EInOutError
        // from here is held to the same once-a-run rule as those thrown above.
        files::writeSettingsFile(path, std::string_view(bytes.constData(), bytes.size()));
    } catch (const platform::EInOutError&) {
        // Once a run: the texts still serve this run's figures.
        if (toldUnstored)
            return;
        // Set before the rethrow, so the next failure returns quietly. Exceptions of other types
        // pass this handler by and leave the flag alone.
        toldUnstored = true;
        throw;
    }
}

} // namespace app
