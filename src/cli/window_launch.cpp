// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_launch.h"

#include "batch/command_line.h"
#include "platform/path_names.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cli {

namespace {

// This program's own file, its links resolved.
std::string ownPath() {
    char path[PATH_MAX];
    // readlink puts no zero at the end, so the string is built from the length it returns.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The window's program beside this one.
std::string windowProgram() {
    return std::string(platform::splitPath(ownPath()).folder) + "/" + REGRESJA_WINDOW_PROGRAM;
}

} // namespace

void becomeWindow(int argc, char** argv) {
    // The error's text is dropped here: main goes on to startWindow, which finds the same error
    // again and prints it. The environment is read here because main has not run yet.
    if (batch::wantsCommandLine(argc, argv) ||
        batch::windowUsageError(argc, argv, batch::userEnvironment(std::getenv)))
        return;
    ::execv(windowProgram().c_str(), argv);
}

int startWindow(int argc, char** argv, const batch::UserEnvironment& user) {
    if (const auto error = batch::windowUsageError(argc, argv, user)) {
        std::fputs(error->c_str(), stderr);
        return 2;
    }
    // Kept in a variable so that the message names the very path that was tried.
    const std::string window = windowProgram();
    ::execv(window.c_str(), argv);
    // execv returns only on failure; errno is taken at once, before another call can change it.
    const int error = errno;
    std::fprintf(stderr,
                 user.polish ? "regresja: nie można uruchomić okna %s: %s\n"
                             : "regresja: cannot start the window %s: %s\n",
                 window.c_str(), std::strerror(error));
    return 1;
}

} // namespace cli
