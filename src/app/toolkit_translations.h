// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

namespace app {

// Under a Polish locale, the toolkit's own Polish texts (file dialogs,
// standard buttons, context menus, the print dialog), and the program's own
// for the few that the toolkit's translation leaves in English, so that the
// window speaks one language. True when they were found and installed.
bool loadToolkitTranslations(const QLocale& locale = QLocale());

} // namespace app
