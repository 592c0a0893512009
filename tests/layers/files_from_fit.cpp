// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled as the fit's library compiles its files: the fit does not link
// the file layer (the batch fit, above both, reads the files), so this must
// not build.
#include "files/file_access.h"
#include "regression/least_squares.h"
