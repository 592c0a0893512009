// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_launch.h"

#include "batch/command_line.h"

#include <cstdlib>

int main(int argc, char** argv) {
    const batch::UserEnvironment user = batch::userEnvironment(std::getenv);
    if (batch::wantsCommandLine(argc, argv))
        return batch::runCommandLine(argc, argv, user);
    return cli::startWindow(argc, argv, user);
}
