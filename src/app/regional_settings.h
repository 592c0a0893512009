#pragma once

namespace app {

// Takes the decimal separator from the user's regional settings.
void takeRegionalSettings();

} // namespace app
