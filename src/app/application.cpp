// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include "Unit1.h"
#include "regional_settings.h"
#include "toolkit_translations.h"
#include "window_placement.h"

#include "platform/error_text.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

void sayNoDisplay() {
    std::fputs("regresja: no graphical display found (DISPLAY is not set or cannot be opened); "
               "start the program from a desktop session\n",
               stderr);
}

// The platform plugin that QT_QPA_PLATFORM named and the toolkit could not
// find, once it has said so.
QString& missingPlugin() {
    static QString name;
    return name;
}

// Until the toolkit is up, its complaints about a missing display or an
// unknown platform plugin end in an abort; say which in one line instead and
// leave with a failure status.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    static const QString notFound = QStringLiteral("Could not find the Qt platform plugin \"");
    if (const qsizetype at = message.indexOf(notFound); at >= 0) {
        const qsizetype start = at + notFound.size();
        missingPlugin() = message.mid(start, message.indexOf(QLatin1Char('"'), start) - start);
    }
    if (type == QtFatalMsg) {
        if (missingPlugin().isEmpty())
            sayNoDisplay();
        else
            std::fprintf(
                stderr,
                "regresja: the platform plugin \"%s\" named by QT_QPA_PLATFORM is not "
                "installed; unset QT_QPA_PLATFORM or name an installed one (xcb, wayland)\n",
                missingPlugin().toLocal8Bit().constData());
        std::_Exit(1);
    }
}

bool displayConfigured() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

} // namespace

int runApplication(int argc, char** argv) {
    if (!displayConfigured()) {
        sayNoDisplay();
        return 1;
    }
    qInstallMessageHandler(startupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(nullptr);
    // One point file to open, as "wczytaj" would.
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A point file to load."),
                                 QStringLiteral("[FILE]"));
    if (!parser.parse(QApplication::arguments()) || parser.positionalArguments().size() > 1) {
        std::fprintf(
            stderr,
            "regresja: %s\nusage: regresja [FILE] | regresja --fit [--from N] [--to M] FILE... "
            "(see regresja --help)\n",
            parser.errorText().isEmpty() ? "only one FILE opens in the window"
                                         : parser.errorText().toLocal8Bit().constData());
        return 2;
    }
    loadToolkitTranslations();
    // Made before the window and so ended after it: the scroll area the
    // window may stand in on a small screen.
    std::unique_ptr<QScrollArea> scroller;
    TForm1 form(platform::applicationTitle(QApplication::applicationFilePath().toStdString()));
    // At the design's place, unless the screen is too small for it there.
    const QScreen* screen = QGuiApplication::screenAt(TForm1::designPosition);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    showMainWindow(form, TForm1::designPosition, screen, scroller);
    if (!parser.positionalArguments().isEmpty()) {
        const std::string file =
            QFile::encodeName(parser.positionalArguments().first()).toStdString();
        // After the window is shown, so that a message has the window to stand on.
        QTimer::singleShot(0, &form, [&form, file] { form.openFile(file); });
    }
    return application.exec();
}

} // namespace app
