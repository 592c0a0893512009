// SPDX-License-Identifier: GPL-3.0-or-later
#include "value_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace app {

namespace {

// The mark that readAsShown sets and valueLabelFactory looks for.
const char* const shownValue = "regresjaReadAsShown";

class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        // Read from the label at each query, so a later change of text needs no update here.
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(object())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* valueLabelFactory(const QString&, QObject* object) {
    // An unmarked label gets null, and Qt goes on to its other factories.
    if (auto* label = qobject_cast<QLabel*>(object); label && label->property(shownValue).toBool())
        return new ValueLabelAccessible(label);
    return nullptr;
}

} // namespace

void readAsShown(QLabel* label) {
    // The static's initialiser runs once, so further labels don't install the factory again.
    static const bool known = (QAccessible::installFactory(valueLabelFactory), true);
    (void)known;
    label->setProperty(shownValue, true);
}

} // namespace app
