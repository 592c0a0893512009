// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <string>

class QByteArray;
class QDialog;
class QIODevice;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QSize;
class QWidget;

namespace app {

// What needs the toolkit's printing and SVG libraries, in a module of the
// program's own beside the window's program, loaded on first use: the
// start-up maps neither library. The window's program never names a
// printing or SVG class beyond a reference.
struct PrintModule {
    // An SVG picture of `size` (its view box too) titled `title`, drawn by
    // `paint`, into `out`.
    void (*writeSvg)(QIODevice& out, const QSize& size, const QString& title,
                     const std::function<void(QPainter&)>& paint);
    // The page on the printer, drawn by `paint`. A print to a PDF file is
    // made in memory and handed to `writeFile` (its path, its bytes), so
    // that a failure leaves no file cut short.
    void (*printPage)(QPrinter& printer, const std::function<void(QPagedPaintDevice&)>& paint,
                      const std::function<void(const std::string&, const QByteArray&)>& writeFile);
    // The print preview over `parent`, titled `title`, until it is closed:
    // `page` draws each page it asks for, `prepare` sees the dialog before
    // it shows, the zoom is written with `separator`.
    void (*preview)(QWidget* parent, const QString& title, char separator,
                    const std::function<void(QPrinter&)>& page,
                    const std::function<void(QDialog&)>& prepare);
};

// The module's one exported name, which hands over its table.
inline constexpr const char* printModuleEntry = "regresja_print_module";
using PrintModuleEntry = const PrintModule* (*)();

// The module, loaded at the first call; EInOutError saying in Polish which
// file is missing or cannot be loaded, at this call and every later one
// until it loads.
const PrintModule& printModule();

// Where printModule() looks for the module: the window's program's folder
// unless set (tests run from elsewhere, or name a folder without it). The
// next call looks there again; a module loaded before stays loaded.
void setPrintModuleFolder(const QString& folder);

} // namespace app
