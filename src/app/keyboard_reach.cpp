// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard_reach.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace app {

bool isPlainEnter(const QKeyEvent& key) {
    // The keypad's Enter carries KeypadModifier, so that bit is masked out; Shift or Ctrl still
    // makes the key not plain.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

KeyboardReach::KeyboardReach(QWidget* window, MenuAt menuAt)
    : QObject(window), menuAt_(std::move(menuAt)) {
    watch(window);
    // findChildren goes down through all levels, but finds only the controls that exist now.
    for (QWidget* control : window->findChildren<QWidget*>())
        watch(control);
}

void KeyboardReach::watch(QWidget* control) {
    control->installEventFilter(this);
}

bool KeyboardReach::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* control = static_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (isPlainEnter(*key)) {
        // click() acts as a press of the button, and true keeps the key from going further. On
        // other controls Enter passes through untouched.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            button->click();
            return true;
        }
        return false;
    }
    const bool menuKey = (key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier) ||
                         (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    if (!menuKey)
        return false;
    // An edit box, or the table's open editor, keeps its own menu.
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        QContextMenuEvent own(QContextMenuEvent::Keyboard, line->rect().center(),
                              line->mapToGlobal(line->rect().center()));
        // sendEvent delivers at once, so an event on the stack is enough.
        QApplication::sendEvent(line, &own);
        return true;
    }
    // The menu belongs at the control's centre, or in a table or list at the current cell.
    // visualRect is in the viewport's coordinates, so the point is mapped to the view before going
    // global.
    QPoint at = control->rect().center();
    if (auto* view = qobject_cast<QAbstractItemView*>(control);
        view && view->currentIndex().isValid())
        at = view->viewport()->mapTo(view, view->visualRect(view->currentIndex()).center());
    menuAt_(control, control->mapToGlobal(at));
    return true;
}

} // namespace app
