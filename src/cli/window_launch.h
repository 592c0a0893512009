// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/user_environment.h"

namespace cli {

// Becomes the window's program, which lies at a fixed place beside this one
// (the same in the build tree as installed), with the same arguments; only
// a usage error of its own, or a program that cannot be started, returns
// (2 and 1, said on standard error).
int startWindow(int argc, char** argv, const batch::UserEnvironment& user);

// Becomes the window's program where the arguments are the window's and
// hold no usage error; returns, having said nothing, otherwise or where the
// program cannot be started (startWindow then says why). Needs none of this
// program's static objects, so it may run before they are built.
void becomeWindow(int argc, char** argv);

} // namespace cli
