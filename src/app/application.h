// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// Starts the program: checks for a display, creates the application and the
// main window, runs the message loop until the window closes.
int runApplication(int argc, char** argv);

} // namespace app
