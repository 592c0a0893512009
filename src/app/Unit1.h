// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "error_display.h"
#include "regional_settings.h"

#include "commands/file_commands.h"
#include "platform/dialogs.h"

#include "commands/range_picking.h"
#include "commands/scatter_plot.h"
#include "commands/stale_results.h"
#include "platform/string_grid.h"
#include "plot/plot_frame.h"
#include "points/point_store.h"
#include "regression/fit_report.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TForm1;
}

namespace app {
class GridModel;
class ReportActions;
class UncertaintyColumns;
} // namespace app

// The main window. Its handlers are the program's commands: each reads its
// event and calls one command of the core through the error display.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(std::string applicationTitle, QWidget* parent = nullptr);
    ~TForm1() override;

    // Where the design puts the window on the screen.
    static constexpr QPoint designPosition{250, 101};

    void setErrorDisplay(std::unique_ptr<app::ErrorDisplay> display);
    // Tests answer the dialogs without showing them.
    void setDialogs(std::unique_ptr<platform::FileDialog> open,
                    std::unique_ptr<platform::FileDialog> save,
                    std::unique_ptr<platform::Question> question);

    // The program-wide state that the commands share.
    points::PointStore& pointStore() { return store_; }
    const plot::PlotFrame& plotFrame() const { return frame_; }
    const commands::RangeMarks& rangeMarks() const { return marks_; }
    platform::StringGrid& table();
    // Loads a point file as "wczytaj" does, the open dialog keeping its name.
    void openFile(const std::string& path);
    // The results, the plot as a file or on paper, the residuals.
    app::ReportActions& report() { return *report_; }
    // The decimal separator every command gets: the regional settings', taken
    // at start and again when they change; tests choose their own.
    char decimalSeparator() const { return decimalSeparator_; }
    void setDecimalSeparator(char separator) { decimalSeparator_ = separator; }

public slots:
    void zapisClick();
    void TabelaClick();
    void Button1Click();
    void Button3Click();
    void Button2Click();
    void rys1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Button4Click();

protected:
    void changeEvent(QEvent* event) override;
    // A point file dropped on the window loads as "wczytaj" would load it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyDesignLook();
    void setUpReport();
    void showReportMenu(const QPoint& globalPosition);
    void showTableMenu(const QPoint& globalPosition);
    void setUpKeyboard();
    void setUpAccessibility();
    // The plot's description for a screen reader, after each draw and fit.
    void describePlot();
    void setResultsStale(bool stale);
    void run(const std::function<void()>& command);
    commands::LoadTargets loadTargets();
    // "wczytaj" for a chosen file: a long read shows its progress and can be
    // cancelled, which changes nothing.
    void load(const std::string& path);

    std::unique_ptr<Ui::TForm1> ui_;
    app::GridModel* grid_;
    std::string title_;
    std::unique_ptr<app::ErrorDisplay> errorDisplay_;
    std::unique_ptr<platform::FileDialog> OpenDialog1;
    std::unique_ptr<platform::FileDialog> SaveDialog1;
    std::unique_ptr<platform::Question> question_;

    struct Ports;
    std::unique_ptr<Ports> ports_; // the widgets as the commands see them

    points::PointStore store_;
    plot::PlotFrame frame_;
    commands::RangeMarks marks_;
    commands::FigureDrawing figure_; // what a report's figure draws of the plot
    std::optional<regression::FitRecord> lastFit_;
    // The count of the last draw or load (the design's before either), and
    // whether ilpunk shows a fit's count instead: a save then writes the
    // stored points.
    int storedCount_ = 0;
    bool fitCountShown_ = false;
    // The rows of the fit whose results the window shows, and whether their
    // data have changed since.
    std::optional<commands::FittedRows> shownRows_;
    bool resultsStale_ = false;
    app::ReportActions* report_ = nullptr;
    char decimalSeparator_ = app::regionalSeparator();
    std::string drawnLine_; // the equation of the last line drawn since the last draw
    QMenu* tableMenu_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    app::UncertaintyColumns* uncertainties_ = nullptr; // the u(x), u(y) columns' check box
    commands::DrawnBars bars_;                         // the error bars of the last draw
    // The fit's choice of a line through the origin, and the line that names
    // the fit of the results shown (empty for an ordinary one).
    QCheckBox* throughOrigin_ = nullptr;
    QLabel* fitMethod_ = nullptr;
    void setUpFitChoice();
};
