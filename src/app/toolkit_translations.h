// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

namespace app {

// Under a Polish locale, the toolkit's own Polish texts (file dialogs,
// standard buttons, context menus), so that the window speaks one language.
// True when they were found and installed.
bool loadToolkitTranslations(const QLocale& locale = QLocale());

} // namespace app
