// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "user_environment.h"

#include <optional>
#include <string>

// The program's command line: the batch fit, its help and version, and the
// check of a window's arguments, with no display and no toolkit.
namespace batch {

// Whether the arguments ask for the command line (--fit and its options,
// --help, --version) rather than the window: an own option before any "--".
bool wantsCommandLine(int argc, char** argv);

// The usage error of arguments meant for the window, if they have one: an
// option that is neither the command line's nor the toolkit's (a misspelt
// --fit among them), or more than one FILE; told before any display is
// looked for, so the same with a display or without.
std::optional<std::string> windowUsageError(int argc, char** argv, const UserEnvironment& user);

// Runs the command line: the records on standard output, a usage error on
// standard error. 0 when every file fitted, 1 when any failed or the output
// was lost (said in one line on standard error), 2 for a usage error.
int runCommandLine(int argc, char** argv, const UserEnvironment& user);

} // namespace batch
