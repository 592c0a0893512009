// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_module.h"

#include "platform/exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace app {

namespace {

// Finds the print module's table of functions and keeps a pointer to it in one shared Loader.
// printModule() returns that pointer when it is set; otherwise it builds the path from the
// Loader's folder, loads the library and calls its entry function. setPrintModuleFolder() changes
// the folder and clears the pointer, so the next call goes through the loading steps again.
struct Loader {
    QString folder; // empty: the program's own
    const PrintModule* module = nullptr;
};

Loader& loader() {
    static Loader state;
    return state;
}

} // namespace

const PrintModule& printModule() {
    Loader& state = loader();
    if (state.module)
        return *state.module;
    const QString folder =
        state.folder.isEmpty() ? QCoreApplication::applicationDirPath() : state.folder;
    const QString path = QDir(folder).filePath(QStringLiteral(REGRESJA_PRINT_MODULE_FILE));
    const std::string shown = QFile::encodeName(path).toStdString();
    const std::string failure =
        "Nie można wczytać modułu drukowania i eksportu do SVG „" + shown + "”: ";
    if (!QFileInfo::exists(path))
        throw platform::EInOutError(failure +
                                    "nie ma takiego pliku; zainstaluj ponownie pakiet regresja");
    // Never unloaded: the dialogs and pictures it makes live on in the
    // toolkit's caches.
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<PrintModuleEntry>(library.resolve(printModuleEntry));
    if (!entry)
        throw platform::EInOutError(failure + library.errorString().toStdString());
    // Reached only when the entry was found: a failed call throws earlier and leaves the pointer
    // null, so the next call tries again.
    state.module = entry();
    return *state.module;
}

void setPrintModuleFolder(const QString& folder) {
    Loader& state = loader();
    state.folder = folder;
    state.module = nullptr;
}

} // namespace app
