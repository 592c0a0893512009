// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// Takes the decimal separator from the user's regional settings.
void takeRegionalSettings();

} // namespace app
