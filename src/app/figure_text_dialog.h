// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot/figure_layout.h"

#include <QDialog>

class QLineEdit;

namespace app {

// "Opis wykresu…": the figure's title and its axes' names, as a report
// figure shows them.
class FigureTextDialog : public QDialog {
    Q_OBJECT
public:
    FigureTextDialog(const plot::FigureText& text, QWidget* parent);
    plot::FigureText text() const;

private:
    QLineEdit* title_;
    QLineEdit* xName_;
    QLineEdit* yName_;
};

// The texts as the last run left them (the program's one stored setting,
// read only where files::readSettingsFile takes it; the defaults otherwise),
// and storing them for the next, whole or not at all. A setting that cannot
// be stored is told once a run (EInOutError in Polish); after that, the texts
// serve the run without a word.
plot::FigureText storedFigureText();
void storeFigureText(const plot::FigureText& text);

} // namespace app
