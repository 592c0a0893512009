// SPDX-License-Identifier: GPL-3.0-or-later
#include "regional_settings.h"

#include "points/decimal_separator.h"

#include <QLocale>

namespace app {

// Passes the system locale's decimal point to points::separatorFromSetting, which settles on one
// char.
char regionalSeparator() {
    return points::separatorFromSetting(QLocale::system().decimalPoint().toStdString());
}

} // namespace app
