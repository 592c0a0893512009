// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace app {

namespace {

// The texts the toolkit's Polish translation lacks or leaves in English, by
// their context.
struct Gap {
    const char *context, *source, *polish;
};
constexpr Gap gaps[] = {
    {"QPrintSettingsOutput", "Pages", "Strony"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Druk dwustronny"},
    {"QPrintSettingsOutput", "Off", "Wyłączony"},
    {"QPrintSettingsOutput", "Long side binding", "Łączenie wzdłuż dłuższej krawędzi"},
    {"QPrintSettingsOutput", "Short side binding", "Łączenie wzdłuż krótszej krawędzi"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated "
     "by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Podaj strony lub zakresy stron oddzielone przecinkami. Zakres to dwie liczby oddzielone "
     "łącznikiem. Na przykład 3,5-7,9 drukuje strony 3, 5, 6, 7 i 9."},
    {"QAbstractFileIconProvider", "Drive", "Dysk"},
    {"QAbstractFileIconProvider", "Folder", "Folder"},
    // The catalogue keeps these paper sizes in English, decimal points and all.
    {"QPageSize", "Executive (7.5 x 10 in)", "Executive (7,5 x 10 in)"},
    {"QPageSize", "Executive (7.25 x 10.5 in)", "Executive (7,25 x 10,5 in)"},
    {"QPageSize", "Folio (8.27 x 13 in)", "Folio (8,27 x 13 in)"},
    {"QPageSize", "Fan-fold US (14.875 x 11 in)", "Fan-fold US (14,875 x 11 in)"},
    {"QPageSize", "Fan-fold German (8.5 x 12 in)", "Fan-fold German (8,5 x 12 in)"},
    {"QPageSize", "Fan-fold German Legal (8.5 x 13 in)", "Fan-fold German Legal (8,5 x 13 in)"},
};

// Asked before the toolkit's translation (installed after it, so asked
// first); it answers only for its own texts, the rest go on to the toolkit's.
class GapTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char*, int) const override {
        for (const Gap& g : gaps)
            if (std::strcmp(context, g.context) == 0 && std::strcmp(source, g.source) == 0)
                return QString::fromUtf8(g.polish);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool loadToolkitTranslations(const QLocale& locale) {
    if (locale.language() != QLocale::Polish)
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    const bool installed = QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new GapTranslator(QCoreApplication::instance()));
    return installed;
}

} // namespace app
