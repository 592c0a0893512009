// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_export.h"

#include "regression/fit_report.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QDialog;
class QMenu;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace app {

class FigureWindow;
class ResidualsWindow;

// What goes from the window into a lab report: the results on the
// clipboard, the plot on the clipboard, in a file or on paper, and the
// residuals' window. Reached through one context menu and keys; the window's
// design gains no control.
class ReportActions : public QObject {
    Q_OBJECT
public:
    struct Sources {
        std::function<const regression::FitRecord*()> fit;   // the last completed fit, or none
        std::function<std::optional<PlotPicture>()> picture; // what the plot shows, or none
        std::function<bool()> drawn; // whether it shows anything, without making the picture
        std::function<void(const std::function<void()>&)> run; // through the error display
        std::function<bool(const std::string&)> ask;           // a yes/no question
        std::function<char()> separator;                       // the window's decimal separator
        std::function<bool()> stale; // the results belong to other data than the table's
    };
    ReportActions(QWidget* window, Sources sources);
    ~ReportActions() override;

    QMenu* menu() const { return menu_; }
    // Enables what the last fit and the plot allow; the report figure's
    // window shows the figure as it now stands.
    void refresh();
    // A new fit: the residuals' window and the report figure's follow it.
    void fitChanged();
    // The results now belong to other data, or again to the table's.
    void staleChanged();
    // A load emptied the results: the residuals' window goes.
    void resultsEmptied();
    // Tests choose the plot's file without the dialog.
    void setPlotFileChooser(std::function<std::optional<plot::PlotFile>()> chooser);
    // The plot and the results on one page.
    void paintReport(QPagedPaintDevice& device);
    // The page on the printer; a print to a PDF file replaces the file
    // only once the whole page is made, and a failure is told.
    void printPage(QPrinter& printer);
    // The window of "Wykres do raportu", while it is open.
    FigureWindow* figureWindow() const;
    // The print preview's tools and keys for a keyboard user.
    static void reachableByKeyboard(QDialog& preview);
    // What a report's figure shows: the plot with the figure's texts.
    std::optional<PlotPicture> figure() const;
    const plot::FigureText& figureText() const { return figureText_; }

    QAction* copyResults;
    QAction* copyPlot;
    QAction* savePlot;
    QAction* describePlot;
    QAction* reportFigure;
    QAction* print;
    QAction* residuals;

private:
    void copyResultsText();
    void copyPlotImage();
    void savePlotFile();
    // The figure on the clipboard, as a 2x image.
    void copyFigure(const PlotPicture& picture);
    // Asks for the file and writes the figure there (`oneX`: its 1x PNG).
    void saveFigure(const PlotPicture& picture, const QImage& oneX);
    void editFigureText();
    std::optional<plot::PlotFile> choosePlotFile();
    void showResiduals();
    void showReportFigure();
    void printWithPreview();
    // Stops an action that would hand on results of other data.
    void refuseStaleResults() const;

    QWidget* window_;
    Sources sources_;
    QMenu* menu_;
    QPointer<ResidualsWindow> residualsWindow_;
    QPointer<FigureWindow> figureWindow_;
    std::function<std::optional<plot::PlotFile>()> chooser_;
    plot::FigureText figureText_;
};

} // namespace app
