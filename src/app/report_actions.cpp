// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_actions.h"

#include "figure_text_dialog.h"
#include "figure_window.h"
#include "keyboard_reach.h"
#include "print_module.h"
#include "residuals_window.h"
#include "window_placement.h"

#include "commands/file_commands.h"
#include "commands/results_layout.h"
#include "commands/stale_results.h"
#include "files/file_access.h"
#include "platform/exceptions.h"
#include "points/decimal_separator.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

// Carries out the report menu: copying results, copying and saving the plot, printing, and opening
// the residuals and figure windows. Menu actions run inside sources_.run and ask the sources_
// callbacks for the fit and the picture at that moment, while the figure's text is kept here.
// Saving from the menu or from either window ends in saveFigure. Printing goes from
// printWithPreview to printPage at each paint request, and from there to paintReport. After a
// change in the sources, refresh, fitChanged, staleChanged and resultsEmptied bring the actions
// and open windows back into line.
QAction* addAction(QMenu* menu, QWidget* window, const QString& text,
                   const QKeySequence& keys = {}) {
    auto* action = menu->addAction(text);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // Putting the action on the window as well lets its keys work while the menu is closed.
        window->addAction(action);
    }
    return action;
}

// The save dialog's choices: the format, and for PNG the scale.
struct Choice {
    QString filter;
    plot::PlotFormat format;
    int scale;
};
// The three PNG entries share format and extension, so only the filter's text tells their scales
// apart. choosePlotFile compares that text, which must stay different for each entry; the first
// entry is its fallback.
const Choice choices[] = {
    {QStringLiteral("Obraz PNG (*.png)"), plot::PlotFormat::Png, 1},
    {QStringLiteral("Obraz PNG, 2× (*.png)"), plot::PlotFormat::Png, 2},
    {QStringLiteral("Obraz PNG, 4× (*.png)"), plot::PlotFormat::Png, 4},
    {QStringLiteral("Rysunek wektorowy SVG (*.svg)"), plot::PlotFormat::Svg, 1},
    {QStringLiteral("Dokument PDF (*.pdf)"), plot::PlotFormat::Pdf, 1},
};

} // namespace

// The closing refresh() already calls sources_.fit and either drawn or picture, so those callbacks
// must be usable while the constructor runs.
ReportActions::ReportActions(QWidget* window, Sources sources)
    : QObject(window), window_(window), sources_(std::move(sources)), menu_(new QMenu(window)),
      figureText_(storedFigureText()) {
    menu_->setObjectName(QStringLiteral("menuRaportu"));
    copyResults = addAction(menu_, window, QStringLiteral("Kopiuj wyniki"),
                            QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    copyPlot = addAction(menu_, window, QStringLiteral("Kopiuj wykres"),
                         QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    savePlot = addAction(menu_, window, QStringLiteral("Zapisz wykres…"),
                         QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    describePlot = addAction(menu_, window, QStringLiteral("Opis wykresu…"));
    reportFigure = addAction(menu_, window, QStringLiteral("Wykres do raportu"));
    print =
        addAction(menu_, window, QStringLiteral("Drukuj…"), QKeySequence(QStringLiteral("Ctrl+P")));
    residuals =
        addAction(menu_, window, QStringLiteral("Reszty…"), QKeySequence(QStringLiteral("Ctrl+R")));

    // Every action runs through the window's error display: whatever it
    // throws (memory included) becomes a message and the window goes on.
    const auto through = [this](void (ReportActions::*action)()) {
        // Both lambdas copy the member pointer, because the signal comes long after this call's
        // argument is gone.
        return [this, action] { sources_.run([this, action] { (this->*action)(); }); };
    };
    connect(copyResults, &QAction::triggered, this, through(&ReportActions::copyResultsText));
    connect(copyPlot, &QAction::triggered, this, through(&ReportActions::copyPlotImage));
    connect(savePlot, &QAction::triggered, this, through(&ReportActions::savePlotFile));
    connect(describePlot, &QAction::triggered, this, through(&ReportActions::editFigureText));
    connect(print, &QAction::triggered, this, through(&ReportActions::printWithPreview));
    connect(residuals, &QAction::triggered, this, through(&ReportActions::showResiduals));
    connect(reportFigure, &QAction::triggered, this, through(&ReportActions::showReportFigure));
    refresh();
}

ReportActions::~ReportActions() = default;

// Gives a copy of the current picture with its text replaced by figureText_, so every caller shows
// the same titles and names. Empty when nothing is drawn, which callers must test.
std::optional<PlotPicture> ReportActions::figure() const {
    std::optional<PlotPicture> picture = sources_.picture();
    if (picture)
        picture->text = figureText_;
    return picture;
}

void ReportActions::editFigureText() {
    FigureTextDialog dialog(figureText_, window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The figure window gets its picture through figure(), which reads figureText_, so the new
    // text is set before redraw(). A cancelled dialog has returned above and changes neither this
    // text nor the stored one.
    figureText_ = dialog.text();
    storeFigureText(figureText_);
    if (figureWindow_)
        figureWindow_->redraw();
}

// A fit and a picture are tested separately: a picture without a fit can still be copied, saved
// and printed. Stale results disable nothing here; refuseStaleResults() turns them down when the
// action is triggered.
void ReportActions::refresh() {
    const bool fitted = sources_.fit() != nullptr;
    // Whether there is a picture, not the picture: a copy of every drawing
    // call and the legend's texts, on every press.
    const bool drawn = sources_.drawn ? sources_.drawn() : sources_.picture().has_value();
    copyResults->setEnabled(fitted);
    residuals->setEnabled(fitted);
    copyPlot->setEnabled(drawn);
    savePlot->setEnabled(drawn);
    print->setEnabled(drawn);
    if (figureWindow_)
        figureWindow_->redraw();
}

void ReportActions::fitChanged() {
    refresh();
    const regression::FitRecord* fit = sources_.fit();
    // Without a fit, an open residuals window keeps what it shows; closing it is left to
    // resultsEmptied().
    if (residualsWindow_ && fit)
        sources_.run([&] {
            residualsWindow_->setFit(*fit, sources_.separator());
            residualsWindow_->setStale(false);
        });
}

void ReportActions::staleChanged() {
    // An unset stale callback counts as not stale, here and in refuseStaleResults().
    if (residualsWindow_)
        residualsWindow_->setStale(sources_.stale && sources_.stale());
}

void ReportActions::resultsEmptied() {
    if (residualsWindow_)
        residualsWindow_->close();
    refresh();
}

// Refuses by throwing, so it must run inside sources_.run, which shows the message. Callers put it
// first, before anything is copied, opened or printed. Copying or saving the plot does not ask it.
void ReportActions::refuseStaleResults() const {
    if (sources_.stale && sources_.stale())
        throw platform::Exception(commands::staleResultsMessage());
}

void ReportActions::copyResultsText() {
    refuseStaleResults();
    // With no fit the clipboard keeps what it held.
    if (const regression::FitRecord* fit = sources_.fit())
        QGuiApplication::clipboard()->setText(QString::fromStdString(
            regression::resultsText(*fit, sources_.separator(),
                                    regression::lineUnits(figureText_.xName, figureText_.yName))));
}

void ReportActions::copyPlotImage() {
    if (const auto picture = figure())
        copyFigure(*picture);
}

void ReportActions::copyFigure(const PlotPicture& picture) {
    // The clipboard gets the image at scale 2, where savePlotFile() passes one at scale 1.
    QGuiApplication::clipboard()->setImage(scaledPlotImage(picture, 2));
}

void ReportActions::savePlotFile() {
    if (const auto picture = figure())
        saveFigure(*picture, scaledPlotImage(*picture, 1));
}

// The caller makes both the picture and the image before the file dialog opens, so what is written
// is the figure as it was when the action was triggered.
void ReportActions::saveFigure(const PlotPicture& picture, const QImage& oneX) {
    const auto file = choosePlotFile();
    // The question for the name the file gets, its extension included.
    if (!file)
        return;
    // Without a question the save goes straight on; a question answered with no ends it before
    // anything is written.
    if (const auto question = commands::questionBeforeSave(file->path);
        question && !sources_.ask(*question))
        return;
    app::savePlot(*file, picture, oneX);
}

void ReportActions::setPlotFileChooser(std::function<std::optional<plot::PlotFile>()> chooser) {
    chooser_ = std::move(chooser);
}

std::optional<plot::PlotFile> ReportActions::choosePlotFile() {
    // A chooser that is set replaces the dialog completely, and an empty result from it counts as
    // cancelling.
    if (chooser_)
        return chooser_();
    QFileDialog dialog(window_, QStringLiteral("Zapisz wykres"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked for the final name
    QStringList filters;
    for (const Choice& c : choices)
        filters << c.filter;
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Starting from the first entry gives a format and a scale even if the dialog's filter matches
    // none. Picking "Obraz PNG, 2× (*.png)" stops at no special case: its text matches the second
    // entry, which gives Png and scale 2.
    const Choice* choice = &choices[0];
    for (const Choice& c : choices)
        if (c.filter == dialog.selectedNameFilter())
            choice = &c;
    return plot::plotFile(QFile::encodeName(dialog.selectedFiles().first()).toStdString(),
                          choice->scale, choice->format);
}

void ReportActions::showResiduals() {
    refuseStaleResults();
    const regression::FitRecord* fit = sources_.fit();
    if (!fit)
        return;
    const bool first = !residualsWindow_;
    // The window is made and connected once and then reused. Connecting at each showing would make
    // one click copy or save several times.
    if (first) {
        residualsWindow_ = new ResidualsWindow(window_);
        ResidualsWindow* w = residualsWindow_;
        connect(w->copyFigure, &QAction::triggered, this,
                [this, w] { sources_.run([&] { copyFigure(w->figure(figureText_)); }); });
        connect(w->saveFigure, &QAction::triggered, this, [this, w] {
            sources_.run([&] {
                const PlotPicture picture = w->figure(figureText_);
                saveFigure(picture, scaledPlotImage(picture, 1));
            });
        });
    }
    // The fit is handed over at each showing, also to a window made earlier. The stale mark can be
    // cleared because stale results were refused above.
    residualsWindow_->setFit(*fit, sources_.separator());
    residualsWindow_->setStale(false);
    // Only a new window is placed, so one the user has moved stays where it was put.
    if (first)
        placeBeside(*residualsWindow_, *window_->window());
    residualsWindow_->show();
    residualsWindow_->raise();
}

// Null until showReportFigure() has made the window.
FigureWindow* ReportActions::figureWindow() const {
    return figureWindow_;
}

void ReportActions::showReportFigure() {
    const bool first = !figureWindow_;
    if (first) {
        // The window is given a way to ask for the figure, not a copy, so each redraw() can fetch
        // the current picture and text.
        figureWindow_ = new FigureWindow([this] { return figure(); }, window_);
        FigureWindow* w = figureWindow_;
        connect(w->copyFigure, &QAction::triggered, this, [this, w] {
            // Copies the window's own image, not the one copyFigure() would draw at scale 2.
            sources_.run([&] { QGuiApplication::clipboard()->setImage(w->image()); });
        });
        connect(w->saveFigure, &QAction::triggered, this, [this, w] {
            sources_.run([&] {
                // The picture may have gone since the window was opened; then nothing is saved.
                if (const auto picture = figure())
                    saveFigure(*picture, w->image());
            });
        });
    }
    if (first) // beside the main window where there is room, as the residuals
        placeBeside(*figureWindow_, *window_->window());
    figureWindow_->show();
    figureWindow_->raise();
    figureWindow_->activateWindow();
}

// Fills one page from the top down, with `top` as the height used so far: heading, figure,
// results. Without a picture the results move up under the heading, and without a fit the page
// ends after the figure. Fonts are measured against the device, because the same point size takes
// a different number of pixels on each resolution.
void ReportActions::paintReport(QPagedPaintDevice& device) {
    QPainter painter(&device);
    // The printable area, in the device's own pixels.
    const QRectF page(0, 0, device.width(), device.height());
    const auto picture = figure();
    // The page's heading: the figure's title, or the program's.
    QFont headingFont(QStringLiteral("DejaVu Sans"));
    headingFont.setPointSizeF(14);
    headingFont.setBold(true);
    const QFontMetricsF headingMetrics(headingFont, &device);
    const QString heading = QString::fromStdString(plot::pageHeading(figureText_));
    painter.setFont(headingFont);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, page.width(), headingMetrics.lineSpacing()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, heading);
    double top = headingMetrics.lineSpacing() * 1.5;
    if (picture) {
        // The figure (its title is the heading) across the page's width, at
        // most half its height, as vector drawing.
        const QSize size = reportSize(*picture, false);
        // The tighter limit wins, which keeps the figure's proportions. On a page of 4000 by 6000
        // pixels, a figure of 400 by 500 has limits 10 and 6, so it is drawn at 6, as 2400 by
        // 3000, with 800 pixels free on each side.
        const double scale =
            std::min(page.width() / size.width(), 0.5 * page.height() / size.height());
        // The shift and scale are for the figure only; without the restore below, the results
        // would be drawn moved and enlarged too.
        painter.save();
        painter.translate((page.width() - size.width() * scale) / 2, top);
        painter.scale(scale, scale);
        paintReportPlot(painter, *picture, false);
        painter.restore();
        top += size.height() * scale + page.height() / 30;
    }
    const regression::FitRecord* fit = sources_.fit();
    if (!fit)
        return;
    const char separator = sources_.separator();
    const std::vector<regression::ResultsRow> rows = regression::resultsRows(
        *fit, separator, regression::lineUnits(figureText_.xName, figureText_.yName),
        regression::ResultsFor::Paper);
    // The block's columns measured in the printer's own resolution; a block
    // wider than the page takes a smaller font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    // Takes the font by reference, so calling it again after the size changes measures the new
    // size.
    const auto layOut = [&] {
        const QFontMetricsF metrics(font, &device);
        return commands::layOutResults(
            rows, separator,
            [&](const std::string& text) {
                return metrics.horizontalAdvance(QString::fromStdString(text));
            },
            2 * metrics.averageCharWidth());
    };
    commands::ResultsLayout layout = layOut();
    if (layout.width > page.width()) {
        // Text width follows the font size almost in proportion, and the 0.98 leaves a little room
        // for rounding. A block 5000 wide on a page of 4000 goes from 9 points to 9 × 0.8 × 0.98,
        // about 7.06. The layout is then measured once more, as the cells' positions depend on the
        // font.
        font.setPointSizeF(font.pointSizeF() * page.width() / layout.width * 0.98);
        layout = layOut();
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &device);
    const double left = (page.width() - layout.width) / 2;
    for (const commands::PlacedCell& cell : layout.cells)
        painter.drawText(
            QPointF(left + cell.x, top + cell.line * metrics.lineSpacing() + metrics.ascent()),
            QString::fromStdString(cell.text));
}

// The module calls the second lambda only for a print to a PDF file; for the preview and other
// printers, paintReport() draws straight on the device.
void ReportActions::printPage(QPrinter& printer) {
    printModule().printPage(
        printer, [this](QPagedPaintDevice& device) { paintReport(device); },
        [](const std::string& path, const QByteArray& bytes) {
            writeReportFile("wydruku", path, bytes);
        });
}

void ReportActions::printWithPreview() {
    refuseStaleResults();
    // Fetched before the action is disabled, so a module that fails to load leaves Ctrl+P working.
    const PrintModule& module = printModule();
    // The window's own Ctrl+P would make the preview's ambiguous.
    const bool printable = print->isEnabled();
    print->setEnabled(false);
    // Returns only when the preview is closed, so the action stays disabled until then. Each paint
    // request has its own sources_.run, since it arrives from inside Qt's event handling, which an
    // exception must not cross. Without a separator callback, '.' leaves the zoom as the toolkit
    // writes it.
    module.preview(
        window_, QStringLiteral("Podgląd wydruku"), sources_.separator ? sources_.separator() : '.',
        [this](QPrinter& target) { sources_.run([&] { printPage(target); }); },
        [](QDialog& preview) { reachableByKeyboard(preview); });
    print->setEnabled(printable);
}

namespace {

// Ctrl+P and Enter in the preview print; Enter on a focused tool presses it.
class PreviewKeys : public QObject {
public:
    // On the application, so that every key reaches it at its first
    // receiver, also in the preview's controls made after this.
    PreviewKeys(QDialog& preview, QAction* print)
        : QObject(&preview), preview_(preview), print_(print) {
        // The preview is this object's parent and deletes it, and Qt then drops the filter from
        // the application.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An application filter sees the events of the whole program, so all but key presses in
        // the preview pass untouched. isAncestorOf stops at the window's edge, which leaves a
        // dialog opened over the preview its own keys. The widget test must come before the cast.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
            (watched != &preview_ && !preview_.isAncestorOf(static_cast<QWidget*>(watched))))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrlP = key->key() == Qt::Key_P && key->modifiers() == Qt::ControlModifier;
        const bool enter = isPlainEnter(*key);
        if (!ctrlP && !enter)
            return false;
        // Tested before printing, so Enter on a focused "next page" tool turns the page. Ctrl+P on
        // the same tool still prints.
        if (auto* button = qobject_cast<QAbstractButton*>(watched); button && enter) {
            button->click();
            return true;
        }
        // The page number box and the zoom take their Enter themselves, and
        // it ends there: a line edit would pass it on to its parents, where
        // it would print.
        if (enter && (qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched))) {
            watched->event(event); // QObject::event is public, the widget's own runs
            event->accept();       // taken: not passed on to the parents
            return true;
        }
        // What is left is Ctrl+P anywhere in the preview, or Enter away from buttons and fields.
        // Returning true keeps the key from the dialog's own handling.
        print_->trigger();
        return true;
    }

private:
    QDialog& preview_;
    QAction* print_;
};

} // namespace

void ReportActions::reachableByKeyboard(QDialog& preview) {
    // Enter can press a tool only if the tool can hold the focus, which this lets it take by Tab
    // or click.
    for (QToolButton* tool : preview.findChildren<QToolButton*>())
        tool->setFocusPolicy(Qt::StrongFocus);
    // The action is recognised by its text, so the text is looked up in the same translation
    // context as the toolkit's dialog. If none matches, no key filter is installed.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->text() == printText) {
            // One filter is enough; a second would handle the same keys again, hence the return at
            // the first match.
            new PreviewKeys(preview, action);
            return;
        }
}

} // namespace app
