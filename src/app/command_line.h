// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// Whether the arguments ask for the command line (--fit and its options,
// --help, --version) rather than the window.
bool wantsCommandLine(int argc, char** argv);

// The batch fit and the program's help and version, with no window and no
// display: 0 when every file fitted, 1 when any failed, 2 for a usage error
// (the usage then goes to standard error).
int runCommandLine(int argc, char** argv);

} // namespace app
