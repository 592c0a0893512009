// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled as the points library compiles its files: the shell is out of its
// reach, so this must not build.
#include "app/Unit1.h"
#include "points/conversions.h"
