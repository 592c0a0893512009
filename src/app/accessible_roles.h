// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QWidget;

// What a screen reader is told a widget is, where the toolkit's own guess
// misleads it.
namespace app {

// A value that a screen reader speaks as it is shown: the label's accessible
// name is always its text, empty while it shows nothing, even where another
// label names it as its buddy (which would otherwise lend the empty value
// that label's words).
void readAsShown(QLabel* label);

// A top-level window of the program: a window to a reader, not a nameless
// filler, so that the focus inside it is spoken.
void readAsWindow(QWidget* window);

// A panel of the design: a grouping of the controls in it, named `name`
// (empty where the panel means nothing of its own), never a frame, which a
// reader takes for another, inactive window and whose controls it then
// leaves unspoken.
void readAsGrouping(QWidget* panel, const QString& name);

} // namespace app
