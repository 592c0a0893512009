// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;

namespace app {

// Makes `label` a value that a screen reader speaks as it is shown: its
// accessible name is always its text, empty while it shows nothing, even
// where another label names it as its buddy (which would otherwise lend the
// empty value that label's words).
void readAsShown(QLabel* label);

} // namespace app
