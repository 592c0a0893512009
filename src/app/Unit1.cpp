// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "ui_Unit1.h"

#include "accessible_roles.h"
#include "design_fonts.h"
#include "file_dialogs.h"
#include "grid_model.h"
#include "keyboard_reach.h"
#include "load_progress.h"
#include "qt_controls.h"
#include "regional_settings.h"
#include "report_actions.h"
#include "uncertainty_columns.h"

#include "commands/file_commands.h"
#include "commands/fit_command.h"
#include "commands/range_picking.h"
#include "commands/scatter_plot.h"
#include "commands/stale_results.h"
#include "platform/error_text.h"
#include "platform/exceptions.h"
#include "plot/plot_colours.h"
#include "plot/plot_description.h"
#include "points/conversions.h"
#include "points/decimal_separator.h"
#include "points/point_table.h"
#include "points/table_clipboard.h"
#include "regression/report_rounding.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QUndoStack>

#include <algorithm>
#include <span>

namespace {

// A box whose writes by a command are told to the window.
class WatchedBox : public platform::TextBox {
public:
    WatchedBox(platform::TextBox& box, std::function<void(const std::string&)> written)
        : box_(box), written_(std::move(written)) {}
    std::string text() const override { return box_.text(); }
    void setText(const std::string& text) override {
        box_.setText(text);
        written_(text);
    }

private:
    platform::TextBox& box_;
    std::function<void(const std::string&)> written_;
};

// A button's release draws it up at once, before its click's handler runs;
// held back until the release is told, that paint reaches the screen with
// what the handler changed, in one repaint.
class OneRepaintAClick : public QObject {
public:
    explicit OneRepaintAClick(QAbstractButton* button) : QObject(button) {
        button->installEventFilter(this);
        connect(button, &QAbstractButton::released, this, [button] { resume(button); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonRelease && button->updatesEnabled()) {
            button->setUpdatesEnabled(false);
            // A release off the button tells no release: drawn on the next pass.
            QMetaObject::invokeMethod(
                this, [button] { resume(button); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void resume(QWidget* button) {
        if (!button->updatesEnabled())
            button->setUpdatesEnabled(true); // schedules its paint with the others
    }
};

} // namespace

struct TForm1::Ports {
    Ports(const Ui::TForm1& ui, std::function<void(const std::string&)> storeCountWritten,
          std::function<void(const std::string&)> fitCountWritten)
        : ilpunk(ui.ilpunk), ppocz(ui.ppocz), pkon(ui.pkon), poziom(ui.poziom), plik(ui.plik),
          Label8(ui.Label8), Label9(ui.Label9), Label10(ui.Label10), Label11(ui.Label11),
          Label12(ui.Label12), Label13(ui.Label13), CheckBox1(ui.CheckBox1), x_pocz(ui.x_pocz),
          x_konc(ui.x_konc), storeCount(ilpunk, std::move(storeCountWritten)),
          fitCount(ilpunk, std::move(fitCountWritten)) {}
    app::LineEditBox ilpunk, ppocz, pkon, poziom, plik;
    app::LabelCaption Label8, Label9, Label10, Label11, Label12, Label13;
    app::ButtonToggle CheckBox1, x_pocz, x_konc;
    // ilpunk as the draw and the load write it (the store's count), and as
    // the fit writes it (the range's).
    WatchedBox storeCount, fitCount;
};

TForm1::TForm1(std::string applicationTitle, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), grid_(new app::GridModel(this)),
      title_(std::move(applicationTitle)),
      errorDisplay_(std::make_unique<app::MessageBoxErrorDisplay>(this)),
      OpenDialog1(
          std::make_unique<app::ToolkitFileDialog>(this, app::ToolkitFileDialog::Mode::Open)),
      SaveDialog1(
          std::make_unique<app::ToolkitFileDialog>(this, app::ToolkitFileDialog::Mode::Save)),
      question_(std::make_unique<app::MessageBoxQuestion>(this, QString::fromStdString(title_))) {
    // Before the controls are made, so that each is made in the design's
    // font rather than laid out in the system's and then again.
    setFont(app::controlFont(QStringLiteral("MS Sans Serif"), 10));
    ui_->setupUi(this);
    ui_->Tabela->setGrid(grid_);
    storedCount_ = points::StrToInt(ui_->ilpunk->text().toStdString());
    ports_ = std::make_unique<Ports>(
        *ui_,
        [this](const std::string& count) {
            storedCount_ = points::StrToInt(count);
            fitCountShown_ = false;
        },
        [this](const std::string&) { fitCountShown_ = true; });
    // A count the user types is theirs again.
    connect(ui_->ilpunk, &QLineEdit::textEdited, this, [this] { fitCountShown_ = false; });
    applyDesignLook();
    uncertainties_ = new app::UncertaintyColumns(this, ui_->Tabela, grid_);
    // Tab reaches the box beside the count box right after it.
    QWidget::setTabOrder(ui_->ilpunk, uncertainties_->box());
    setUpFitChoice();

    connect(ui_->zapis, &QPushButton::clicked, this, &TForm1::zapisClick);
    connect(ui_->Tabela, &app::PointTableView::tableClicked, this, &TForm1::TabelaClick);
    connect(ui_->Tabela, &app::PointTableView::rowsLeftOut, this, [this](int rows) {
        errorDisplay_->show(title_, platform::errorDisplayText(points::rowsLeftOutMessage(rows)));
    });
    new OneRepaintAClick(ui_->Button1);
    new OneRepaintAClick(ui_->Button2);
    connect(ui_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui_->rys1, &app::PaintBox::mousePressed, this, &TForm1::rys1MouseDown);
    connect(ui_->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    // A change of the fitted rows' data leaves the results to other data.
    connect(grid_, &app::GridModel::cellTextChanged, this, [this](int col, int row) {
        if (shownRows_ && !resultsStale_ && commands::changesFittedRows(*shownRows_, col, row))
            setResultsStale(true);
    });

    setUpReport();
    setUpKeyboard();
    setUpAccessibility();
    TabelaClick(); // the window's creation
}

void TForm1::setUpFitChoice() {
    // Below poziom and below Panel5, where the design leaves room.
    throughOrigin_ = new QCheckBox(QStringLiteral("przez początek układu"), this);
    throughOrigin_->setObjectName(QStringLiteral("przezPoczatek"));
    throughOrigin_->setToolTip(
        QStringLiteral("Dopasowuje prostą y = A·x, przechodzącą przez punkt (0, 0)."));
    throughOrigin_->move(720, 556);
    throughOrigin_->resize(throughOrigin_->sizeHint());
    throughOrigin_->show();
    QWidget::setTabOrder(ui_->poziom, throughOrigin_);
    fitMethod_ = new QLabel(this);
    fitMethod_->setObjectName(QStringLiteral("metoda"));
    fitMethod_->setAccessibleName(QStringLiteral("metoda dopasowania"));
    fitMethod_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fitMethod_->setGeometry(453, 614, 425, 18);
    fitMethod_->show();
}

void TForm1::setUpReport() {
    app::ReportActions::Sources sources;
    sources.fit = [this]() -> const regression::FitRecord* {
        return lastFit_ ? &*lastFit_ : nullptr;
    };
    sources.picture = [this]() -> std::optional<app::PlotPicture> {
        app::PaintBox* box = ui_->rys1;
        if (box->picture().empty())
            return std::nullopt;
        app::PlotPicture picture{figure_.plot, frame_, box->size(), box->colours(),
                                 decimalSeparator_};
        picture.measurements = commands::measurementsLegend(bars_);
        // The legend names the line while the last fit's line is on the plot.
        if (lastFit_ && !drawnLine_.empty()) {
            if (resultsStale_) {
                picture.fittedLine = commands::staleLegendText();
            } else {
                regression::LegendLine legend =
                    regression::legendLine(*lastFit_, decimalSeparator_);
                picture.fitLabel = std::move(legend.label);
                picture.fittedLine = std::move(legend.line);
            }
            picture.line = &figure_.line;
        }
        return picture;
    };
    sources.drawn = [this] { return !ui_->rys1->picture().empty(); };
    sources.run = [this](const std::function<void()>& command) { run(command); };
    sources.ask = [this](const std::string& text) { return question_->askYesNo(text); };
    sources.separator = [this] { return decimalSeparator_; };
    sources.stale = [this] { return resultsStale_; };
    report_ = new app::ReportActions(this, std::move(sources));

    // The results panel and its labels, and the plot when a press there
    // picks nothing, open the report's menu.
    ui_->Panel5->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->Panel5, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showReportMenu(ui_->Panel5->mapToGlobal(at)); });
    for (QLabel* label : ui_->Panel5->findChildren<QLabel*>()) {
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QWidget::customContextMenuRequested, this,
                [this, label](const QPoint& at) { showReportMenu(label->mapToGlobal(at)); });
    }
    connect(ui_->rys1, &app::PaintBox::contextMenuWanted, this, [this](const QPoint& at) {
        if (!commands::pressPicks(ports_->CheckBox1, ports_->x_pocz, ports_->x_konc))
            showReportMenu(at);
    });
}

void TForm1::showReportMenu(const QPoint& globalPosition) {
    report_->refresh();
    report_->menu()->popup(globalPosition);
}

void TForm1::showTableMenu(const QPoint& globalPosition) {
    report_->refresh();
    undoAction_->setEnabled(grid_->undoStack().canUndo());
    redoAction_->setEnabled(grid_->undoStack().canRedo());
    tableMenu_->popup(globalPosition);
}

void TForm1::setUpAccessibility() {
    app::readAsWindow(this);
    // The panels group their controls; the results and the file's controls
    // are named for what they hold.
    app::readAsGrouping(ui_->Panel1, {});
    app::readAsGrouping(ui_->Panel2, {});
    app::readAsGrouping(ui_->Panel4, QStringLiteral("plik punktów"));
    app::readAsGrouping(ui_->Panel5, QStringLiteral("wyniki dopasowania"));
    ui_->rys1->setAccessibleName(QStringLiteral("Wykres"));
    ui_->rys1->setAccessibleDescription(QStringLiteral("pusty")); // nothing drawn yet
    // The results read as A, its value, ±, its error, then B likewise: each
    // value label is named by the text it shows (so a reader speaks the
    // number, and nothing while it is empty), and labelled by "A =" or "B =".
    for (QLabel* label : {ui_->Label7, ui_->Label11, ui_->Label10, ui_->Label8, ui_->Label3,
                          ui_->Label9, ui_->Label12, ui_->Label13})
        label->raise();
    ui_->Label7->setBuddy(ui_->Label11);
    ui_->Label3->setBuddy(ui_->Label9);
    for (QLabel* value : {ui_->Label11, ui_->Label8, ui_->Label9, ui_->Label13})
        app::readAsShown(value);
    // The radio buttons stand beside their group's frame, not in it: its
    // title is told with each, and shown as its tooltip.
    for (QRadioButton* radio : {ui_->x_pocz, ui_->x_konc}) {
        radio->setAccessibleDescription(ui_->RadioGroup1->title().simplified());
        radio->setToolTip(radio->accessibleDescription());
    }
}

void TForm1::setUpKeyboard() {
    // The table's own menu: undo and redo, then the report's entries.
    tableMenu_ = new QMenu(this);
    tableMenu_->setObjectName(QStringLiteral("menuTabeli"));
    undoAction_ =
        tableMenu_->addAction(QStringLiteral("Cofnij"), &grid_->undoStack(), &QUndoStack::undo);
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ =
        tableMenu_->addAction(QStringLiteral("Ponów"), &grid_->undoStack(), &QUndoStack::redo);
    redoAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    // The keys themselves are the table's (they act on the table only).
    undoAction_->setShortcutContext(Qt::WidgetShortcut);
    redoAction_->setShortcutContext(Qt::WidgetShortcut);
    tableMenu_->addSeparator();
    tableMenu_->addActions(report_->menu()->actions());
    ui_->Tabela->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->Tabela, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showTableMenu(ui_->Tabela->viewport()->mapToGlobal(at)); });
    new app::KeyboardReach(this, [this](QWidget* control, const QPoint& at) {
        if (control == ui_->Tabela || ui_->Tabela->isAncestorOf(control))
            showTableMenu(at);
        else if (control == ui_->rys1 &&
                 commands::pressPicks(ports_->CheckBox1, ports_->x_pocz, ports_->x_konc))
            return; // the plot's press picks a range
        else
            showReportMenu(at);
    });
}

TForm1::~TForm1() = default;

void TForm1::applyDesignLook() {
    // The window, its panels and the plot area all show the button face.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    ui_->Label1->setFont(app::controlFont(QStringLiteral("Times New Roman"), 19));
    QPalette lime = ui_->Label1->palette();
    lime.setColor(QPalette::Window, app::toQColor(platform::clLime, lime));
    // The title's text is the window text; on a dark desktop that is light,
    // unreadable on lime: there it stays black.
    if (plot::isDarkFace(face.color(QPalette::Window).rgb() & 0xFFFFFF))
        lime.setColor(QPalette::WindowText, Qt::black);
    ui_->Label1->setPalette(lime);
    ui_->Label1->setAutoFillBackground(true);
    for (QLabel* label : {ui_->Label2, ui_->Label15, ui_->Label17})
        label->setFont(app::controlFont(QStringLiteral("MS Sans Serif"), 16));

    for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindChildrenRecursively))
        if (label->objectName().startsWith(QLatin1String("Label")))
            app::growToCaption(label);
    // The results can be selected and copied.
    for (QLabel* label :
         {ui_->Label8, ui_->Label9, ui_->Label10, ui_->Label11, ui_->Label12, ui_->Label13})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setAcceptDrops(true);
    ui_->rys1->canvas(); // the plot area's image, at its design size
}

void TForm1::setErrorDisplay(std::unique_ptr<app::ErrorDisplay> display) {
    errorDisplay_ = std::move(display);
}

void TForm1::setDialogs(std::unique_ptr<platform::FileDialog> open,
                        std::unique_ptr<platform::FileDialog> save,
                        std::unique_ptr<platform::Question> question) {
    OpenDialog1 = std::move(open);
    SaveDialog1 = std::move(save);
    question_ = std::move(question);
}

platform::StringGrid& TForm1::table() {
    return grid_->cells();
}

void TForm1::run(const std::function<void()>& command) {
    app::runCommand(*errorDisplay_, title_, command);
}

void TForm1::TabelaClick() {
    run([this] { points::numberTable(grid_->cells()); });
}

void TForm1::Button1Click() {
    bool drawn = false;
    bars_ = {};
    run([this, &drawn] {
        bars_ = commands::drawScatterPlot({ui_->rys1->canvas(), grid_->cells(), store_, frame_,
                                           ports_->storeCount, ports_->pkon, decimalSeparator_,
                                           &figure_, grid_->uncertaintiesShown()});
        drawn = true;
    });
    // A draw that failed has cleared the plot of the fit's points and line.
    if (!drawn && shownRows_)
        setResultsStale(true);
    drawnLine_.clear(); // a draw clears the lines
    describePlot();
    report_->refresh();
}

void TForm1::describePlot() {
    std::string text;
    if (lastFit_ && !drawnLine_.empty()) { // the fitted points, not those of the draw
        const regression::FitRecord& r = *lastFit_;
        text = plot::plotDescription(r.xs, r.ys, decimalSeparator_,
                                     plot::TableRows{r.firstRow, r.lastRow}, drawnLine_);
    } else {
        int count = 0;
        try {
            count = points::StrToInt(ports_->ilpunk.text());
        } catch (const platform::Exception&) {
        }
        const auto told =
            static_cast<std::size_t>(std::clamp(count, 0, points::PointStore::capacity));
        text = plot::plotDescription(std::span(store_.xs).first(told),
                                     std::span(store_.ys).first(told), decimalSeparator_);
    }
    ui_->rys1->setAccessibleDescription(QString::fromStdString(text));
}

void TForm1::Button2Click() {
    run([this] {
        Ports& p = *ports_;
        // No last fit until this one completes: one that fails leaves
        // "Kopiuj wyniki" and "Reszty…" disabled and the figure without a
        // line, rather than offering the results of the fit before it.
        lastFit_.reset();
        app::LabelCaption method(fitMethod_);
        commands::FitTargets targets{grid_->cells(), p.ppocz,           p.pkon,
                                     p.fitCount,     p.Label11,         p.Label10,
                                     p.Label8,       p.Label9,          p.Label12,
                                     p.Label13,      p.poziom,          ui_->rys1->canvas(),
                                     frame_,         decimalSeparator_, &figure_};
        targets.method = &method;
        targets.uncertainties = grid_->uncertaintiesShown();
        targets.throughOrigin = throughOrigin_->isChecked();
        lastFit_ = commands::fitAndShow(targets);
    });
    // A fit that fails draws no line, so the plot keeps the last line drawn:
    // that line's equation and the plot's description stay, as they still
    // tell what the plot shows.
    if (lastFit_) {
        drawnLine_ = regression::lineEquation(lastFit_->fit, decimalSeparator_);
        describePlot();
        shownRows_ = commands::FittedRows{lastFit_->firstRow, lastFit_->lastRow};
        setResultsStale(false);
    }
    report_->fitChanged();
}

void TForm1::setResultsStale(bool stale) {
    resultsStale_ = stale;
    // Readable still, but struck out, and told to a screen reader.
    const QString note =
        stale ? QString::fromStdString(commands::staleResultsDescription()) : QString();
    for (QWidget* result :
         std::initializer_list<QWidget*>{ui_->Label11, ui_->Label10, ui_->Label8, ui_->Label9,
                                         ui_->Label12, ui_->Label13, ui_->poziom, fitMethod_}) {
        // A font set again as it is would repaint the results a second time.
        if (result->font().strikeOut() != stale) {
            QFont font = result->font();
            font.setStrikeOut(stale);
            result->setFont(font);
        }
        result->setToolTip(note);
        result->setAccessibleDescription(note);
    }
    ui_->Panel5->setToolTip(note);
    ui_->Panel5->setAccessibleDescription(note);
    report_->staleChanged();
}

void TForm1::rys1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    run([this, x, y] {
        Ports& p = *ports_;
        commands::pickRange({ui_->rys1->canvas(), p.CheckBox1, p.x_pocz, p.x_konc, p.ilpunk,
                             p.ppocz, p.pkon, store_, frame_, marks_},
                            x, y);
    });
}

void TForm1::zapisClick() {
    run([this] {
        commands::savePoints({*SaveDialog1, *question_, store_, ports_->ilpunk,
                              fitCountShown_ ? std::optional<int>(storedCount_) : std::nullopt,
                              &ports_->plik, OpenDialog1.get()});
    });
}

void TForm1::Button3Click() {
    run([this] {
        if (const auto chosen = OpenDialog1->Execute())
            load(*chosen);
    });
}

void TForm1::load(const std::string& path) {
    bool loaded = false, measured = false;
    {
        const app::GridModel::Change change(*grid_); // the cells it writes undo at once
        loaded = commands::loadPointFile(
            path, loadTargets(), [this, &measured](const std::string& source) {
                auto points = app::readPointsWithProgress(this, source);
                measured = points && points->fields > 2;
                return points;
            });
    }
    if (!loaded)
        return;
    if (measured) // a file with uncertainties shows them
        uncertainties_->setShown(true);
    // The load emptied the results: none of them belongs to the new data.
    lastFit_.reset();
    shownRows_.reset();
    setResultsStale(false);
    report_->resultsEmptied();
}

commands::LoadTargets TForm1::loadTargets() {
    Ports& p = *ports_;
    commands::LoadTargets targets{store_, grid_->cells(),  p.storeCount,     p.pkon,
                                  p.plik, question_.get(), decimalSeparator_};
    targets.results = {&p.Label11, &p.Label10, &p.Label8, &p.Label9, &p.Label12, &p.Label13};
    targets.poziom = &p.poziom;
    targets.ppocz = &p.ppocz;
    targets.tell = [this](const std::string& note) { errorDisplay_->show(title_, note); };
    return targets;
}

void TForm1::Button4Click() {
    window()->close(); // the window, or the scroll area it stands in on a small screen
}

namespace {

// The one local file of a drop, or nothing for folders, several files or
// anything else.
std::optional<std::string> droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return std::nullopt;
    const QString path = data->urls().first().toLocalFile();
    if (QFileInfo(path).isDir())
        return std::nullopt;
    return QFile::encodeName(path).toStdString();
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const auto path = droppedFile(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    openFile(*path);
}

void TForm1::openFile(const std::string& path) {
    OpenDialog1->setFileName(path);
    run([this, &path] { load(path); });
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        decimalSeparator_ = app::regionalSeparator();
    QWidget::changeEvent(event);
}
