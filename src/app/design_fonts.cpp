// SPDX-License-Identifier: GPL-3.0-or-later
#include "design_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace app {

namespace {

// Whether the toolkit's matching finds the family among the machine's: by
// its name, whatever the case, under any foundry ("Family [Foundry]").
bool installed(const QString& family) {
    for (const QString& name : QFontDatabase::families()) {
        const qsizetype foundry = name.indexOf(QLatin1String(" ["));
        if (QStringView(name).left(foundry).compare(family, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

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

QFont controlFont(const QString& family, int pixelHeight) {
    QFont font = designFont(family, pixelHeight);
    if (!installed(family)) {
        QStringList families = font.families();
        families.removeFirst();
        font.setFamilies(families);
    }
    return font;
}

} // namespace app
