// SPDX-License-Identifier: GPL-3.0-or-later
#include "design_fonts.h"

#include <QStringList>

namespace app {

QFont designFont(const QString& family, int pixelHeight) {
    const bool serif = family.startsWith(QLatin1String("Times"), Qt::CaseInsensitive);
    QFont font;
    font.setFamilies(
        {family, serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"),
         serif ? QStringLiteral("serif") : QStringLiteral("sans-serif")});
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

} // namespace app
