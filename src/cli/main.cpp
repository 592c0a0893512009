// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_launch.h"

#include "batch/command_line.h"

#include <cstdlib>

namespace {

// The window is the usual start: its program takes over before the static
// objects of this one are built (the fit's tables of constants, the C++
// streams), which only the command line needs. glibc hands the program's
// arguments to its initialisers as to main.
[[gnu::constructor(101)]] void startWindowFirst(int argc, char** argv, char**) {
    cli::becomeWindow(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    const batch::UserEnvironment user = batch::userEnvironment(std::getenv);
    if (batch::wantsCommandLine(argc, argv))
        return batch::runCommandLine(argc, argv, user);
    return cli::startWindow(argc, argv, user);
}
