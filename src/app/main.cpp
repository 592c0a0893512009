// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

// Hands the command line to app::runApplication and returns its exit code.
int main(int argc, char** argv) {
    return app::runApplication(argc, argv);
}
