// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// The decimal separator of the user's regional settings.
char regionalSeparator();

} // namespace app
