// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace app {

// A font of the window's design at an exact pixel height. A family the
// machine lacks falls back to a serif face for the Times families and to a
// sans-serif face for the others, at the same height.
QFont designFont(const QString& family, int pixelHeight);

} // namespace app
