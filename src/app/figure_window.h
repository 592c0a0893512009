// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_export.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QKeyEvent;

namespace app {

// The report's figure on the screen, in a window of its own that the user
// sizes: the figure as a file has it (names, ticks, legend), as large as
// the window allows. It shows what `figure` gives each time it is painted,
// so an update after a draw, a fit or new texts redraws it. Its menu copies
// and saves the figure; Escape closes it.
class FigureWindow : public QWidget {
    Q_OBJECT
public:
    FigureWindow(std::function<std::optional<PlotPicture>()> figure, QWidget* parent = nullptr);

    // The figure as the window shows it, at its size and the screen's pixel
    // ratio; the 1x PNG of its save.
    QImage image() const;
    // Paints the figure again, as it stands now.
    void redraw();

    QAction* copyFigure;
    QAction* saveFigure;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class View;
    View* view_;
};

} // namespace app
