// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QKeyEvent;
class QWidget;

namespace app {

// Enter or the keypad's Enter, without other modifiers.
bool isPlainEnter(const QKeyEvent& key);

// What a keyboard user needs beyond the toolkit's keys, for one window and
// its controls: Enter presses the focused push button, and the Menu key or
// Shift+F10 opens a control's menu (`menuAt`, given the control and where
// the menu belongs) on controls that have none of their own; edit boxes
// keep theirs.
class KeyboardReach : public QObject {
    Q_OBJECT
public:
    using MenuAt = std::function<void(QWidget* control, const QPoint& globalPosition)>;
    KeyboardReach(QWidget* window, MenuAt menuAt);

    // Also for controls made later.
    void watch(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuAt menuAt_;
};

} // namespace app
