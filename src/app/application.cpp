#include "application.h"

#include "Unit1.h"
#include "regional_settings.h"

#include "platform/error_text.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef REGRESJA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace app {

namespace {

// The toolkit aborts when it finds no display; say so plainly instead.
bool displayAvailable()
{
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform &&
                                                               std::strncmp(platform, "xcb", 3) != 0)
        return true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
#ifdef REGRESJA_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
#else
    return true;
#endif
}

} // namespace

int runApplication(int argc, char** argv)
{
    if (!displayAvailable()) {
        std::fprintf(stderr, "regresja: no graphical display found (DISPLAY is not set or cannot be "
                             "opened); start the program from a desktop session\n");
        return 1;
    }
    QApplication application(argc, argv);
    takeRegionalSettings();
    TForm1 form(platform::applicationTitle(QApplication::applicationFilePath().toStdString()));
    form.move(250, 101);
    form.show();
    return application.exec();
}

} // namespace app
