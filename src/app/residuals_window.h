// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_export.h"

#include "regression/fit_report.h"

#include <QWidget>

#include <vector>

class QAction;
class QKeyEvent;
class QTableWidget;

namespace app {

// The residuals of the last fit: a table of the range's points (number, x,
// y, fitted y, residual) and a small plot of the residuals against x. A
// window of its own, so the main window's design stays as it is; each
// later fit updates it. Ctrl+C (or its menu) copies the table.
class ResidualsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ResidualsWindow(QWidget* parent = nullptr);
    void setFit(const regression::FitRecord& record, char separator);
    // Marks the residuals as belonging to other data than the table's.
    void setStale(bool stale);
    // The table as the clipboard gets it.
    QString text() const { return text_; }
    // The residual plot as a figure, its axes named after the main figure's.
    PlotPicture figure(const plot::FigureText& mainFigure) const;

    // The residual plot's menu: its figure copied or saved.
    QAction* copyFigure;
    QAction* saveFigure;

public slots:
    void copy();

protected:
    // Escape and Ctrl+W close the window.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static bool closes(const QKeyEvent* key);
    class Plot;
    QTableWidget* table_;
    Plot* plot_;
    QString text_;
};

} // namespace app
