// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Held to what a program without the C library can use: the small program a
// user runs includes it.
namespace cli {

// Whether the arguments are the window's as they stand, with no check that
// only the command line can make: none, or one FILE that is not an option.
// Everything else goes to the command line, which starts the window in turn
// where the arguments are the window's.
constexpr bool windowAtOnce(int argc, const char* const* argv) {
    return argc <= 1 || (argc == 2 && argv[1][0] != '-');
}

} // namespace cli
