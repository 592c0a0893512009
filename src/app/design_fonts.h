// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace app {

// A font of the window's design at an exact pixel height. A family the
// machine lacks falls back to a serif face for the Times families and to a
// sans-serif face for the others, at the same height.
QFont designFont(const QString& family, int pixelHeight);

// The same face as designFont's, for a control of the window: where the
// machine lacks the design's family, the font names its stand-in first. The
// toolkit, asked for a family it cannot find, first works out that family's
// own fallbacks (fontconfig sorts every installed face for it) before it
// takes the stand-in named next; that is a millisecond of the window's
// start for the two families of the design.
QFont controlFont(const QString& family, int pixelHeight);

} // namespace app
