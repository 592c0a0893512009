// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_roles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace app {

namespace {

// The role a widget is read as, kept on the widget itself.
const char* const readAs = "regresjaReadAs";
enum ReadAs { NotSet, ShownValue, Window, Grouping };

class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(object())->text();
        return QAccessibleWidget::text(t);
    }
};

// A window while it stands on its own; inside another (the scroll area of a
// small screen) only what holds the controls.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

    QAccessible::Role role() const override {
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }
};

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    switch (widget->property(readAs).toInt()) {
    case ShownValue:
        if (auto* label = qobject_cast<QLabel*>(widget))
            return new ValueLabelAccessible(label);
        return nullptr;
    case Window:
        return new WindowAccessible(widget);
    case Grouping:
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    default:
        return nullptr;
    }
}

// Before the widget's interface is first asked for: the toolkit keeps the
// one it made.
void mark(QWidget* widget, ReadAs role) {
    static const bool known = (QAccessible::installFactory(roleFactory), true);
    (void)known;
    widget->setProperty(readAs, role);
}

} // namespace

void readAsShown(QLabel* label) {
    mark(label, ShownValue);
}

void readAsWindow(QWidget* window) {
    mark(window, Window);
}

void readAsGrouping(QWidget* panel, const QString& name) {
    mark(panel, Grouping);
    panel->setAccessibleName(name);
}

} // namespace app
