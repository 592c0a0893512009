// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled as the points library compiles its files: points does not link
// plot, so plot's headers are out of its reach and this must not build.
#include "plot/plot_frame.h"
#include "points/conversions.h"
