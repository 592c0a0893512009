#include "application.h"

#include "Unit1.h"
#include "regional_settings.h"

#include "platform/error_text.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

void sayNoDisplay()
{
    std::fputs("regresja: no graphical display found (DISPLAY is not set or cannot be opened); "
               "start the program from a desktop session\n",
               stderr);
}

// Until the toolkit is up, its complaints about a missing display end in an
// abort; say so in one line instead and leave with a failure status.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg) {
        sayNoDisplay();
        std::_Exit(1);
    }
}

bool displayConfigured()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

} // namespace

int runApplication(int argc, char** argv)
{
    if (!displayConfigured()) {
        sayNoDisplay();
        return 1;
    }
    qInstallMessageHandler(startupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(nullptr);
    takeRegionalSettings();
    TForm1 form(platform::applicationTitle(QApplication::applicationFilePath().toStdString()));
    form.move(250, 101);
    form.show();
    return application.exec();
}

} // namespace app
