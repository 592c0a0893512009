// SPDX-License-Identifier: GPL-3.0-or-later
#include "residuals_window.h"

#include "accessible_roles.h"

#include "painter_canvas.h"

#include "commands/stale_results.h"
#include "platform/exceptions.h"
#include "plot/axis_ticks.h"
#include "plot/residual_plot.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace app {

// The residuals against x, around their zero line, with numbers on both
// axes: the core's drawing, kept to be drawn again in a figure; painted only
// in paintEvent.
class ResidualsWindow::Plot : public QWidget {
public:
    explicit Plot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("residualPlot"));
        setAccessibleName(QStringLiteral("Wykres reszt"));
        setMinimumSize(320, 160);
    }
    void setResiduals(std::vector<plot::ResidualPoint> points, char separator) {
        points_ = std::move(points);
        separator_ = separator;
        redraw();
    }
    // The plot as a report's figure takes it.
    PlotPicture picture(const plot::FigureText& text) const {
        const QPalette& p = palette();
        const platform::Palette colours{p.color(QPalette::Window).rgb() & 0xFFFFFFu,
                                        p.color(QPalette::WindowText).rgb() & 0xFFFFFFu};
        return {drawing_, frame_, size(), colours, separator_, text, std::nullopt};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Outside the error display, which told of such a plot when the fit
        // came: one that cannot be drawn (its bars beyond the doubles or the
        // pixels) stays empty.
        try {
            redraw();
        } catch (const platform::Exception&) {
            drawing_.Refresh();
            update();
        }
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const PlotPicture p = picture({});
        PainterCanvas canvas(painter, size(), font(), p.palette, PainterCanvas::Lines::DevicePixel);
        drawing_.replay(canvas);
        plot::drawAxisTicks(canvas, frame_, separator_);
    }

private:
    void redraw() {
        frame_ = plot::residualFrame(points_, width(), height(), separator_);
        plot::drawResidualPlot(drawing_, points_, frame_);
        update();
    }

    platform::ReplayableCanvas drawing_; // drawn nowhere but by replay
    plot::PlotFrame frame_;
    std::vector<plot::ResidualPoint> points_;
    char separator_ = '.';
};

ResidualsWindow::ResidualsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Reszty"));
    setWindowTitle(QStringLiteral("Reszty dopasowania"));
    readAsWindow(this);
    table_ = new QTableWidget(0, 5, this);
    table_->setObjectName(QStringLiteral("resztyTabela"));
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every text whole on one line: columns as wide as their texts, the last
    // taking what the window leaves.
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideNone);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setContextMenuPolicy(Qt::ActionsContextMenu);
    plot_ = new Plot(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(plot_);

    auto* copyAction = new QAction(QStringLiteral("Kopiuj reszty"), this);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WindowShortcut);
    connect(copyAction, &QAction::triggered, this, &ResidualsWindow::copy);
    addAction(copyAction);
    table_->addAction(copyAction);
    // The residual plot's own figure, as the report's menu makes the plot's.
    plot_->setContextMenuPolicy(Qt::ActionsContextMenu);
    copyFigure = new QAction(QStringLiteral("Kopiuj wykres"), plot_);
    saveFigure = new QAction(QStringLiteral("Zapisz wykres…"), plot_);
    plot_->addAction(copyFigure);
    plot_->addAction(saveFigure);
    // Escape and Ctrl+W close the window, from the table too.
    table_->installEventFilter(this);
    resize(460, 420);
}

void ResidualsWindow::setFit(const regression::FitRecord& record, char separator) {
    const std::vector<regression::Residual> residuals = regression::residuals(record);
    const auto rows = regression::residualsShownTable(residuals, separator);
    QStringList header;
    for (const std::string& title : rows.front())
        header << QString::fromStdString(title);
    table_->setColumnCount(static_cast<int>(header.size())); // a weighted fit's one more
    table_->setHorizontalHeaderLabels(header);
    table_->setRowCount(static_cast<int>(rows.size()) - 1);
    for (int row = 1; row < static_cast<int>(rows.size()); ++row)
        for (int col = 0; col < static_cast<int>(rows[row].size()); ++col) {
            const QString shown = QString::fromStdString(rows[row][col]);
            auto* item = new QTableWidgetItem(shown);
            // A reader names each value by its column, not a bare number.
            item->setData(Qt::AccessibleTextRole, header.value(col) + ": " + shown);
            table_->setItem(row - 1, col, item);
        }
    text_ = QString::fromStdString(regression::residualsText(residuals, separator));
    std::vector<plot::ResidualPoint> points;
    for (const regression::Residual& r : residuals)
        points.push_back({r.x, r.residual.nearest, r.ux, r.uy});
    plot_->setResiduals(std::move(points), separator);
    // Wide enough for every column's texts, as far as the screen allows.
    int wanted = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
    const QFontMetrics metrics = table_->fontMetrics();
    for (int col = 0; col < table_->columnCount(); ++col) {
        int widest = table_->horizontalHeader()->sectionSizeHint(col);
        for (int row = 0; row < table_->rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(table_->item(row, col)->text()) +
                                          2 * metrics.averageCharWidth());
        wanted += widest;
    }
    const QMargins margins = layout()->contentsMargins();
    wanted += margins.left() + margins.right();
    if (const QScreen* screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (width() < wanted)
        resize(wanted, height());
}

void ResidualsWindow::setStale(bool stale) {
    const QString note =
        stale ? QString::fromStdString(commands::staleResultsDescription()) : QString();
    setWindowTitle(stale ? QStringLiteral("Reszty dopasowania (nieaktualne)")
                         : QStringLiteral("Reszty dopasowania"));
    setAccessibleDescription(note);
    table_->setAccessibleDescription(note);
    table_->setToolTip(note);
}

bool ResidualsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && closes(static_cast<QKeyEvent*>(event))) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ResidualsWindow::keyPressEvent(QKeyEvent* event) {
    if (closes(event))
        close();
    else
        QWidget::keyPressEvent(event);
}

bool ResidualsWindow::closes(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) ||
           (key->key() == Qt::Key_W && key->modifiers() == Qt::ControlModifier);
}

PlotPicture ResidualsWindow::figure(const plot::FigureText& mainFigure) const {
    return plot_->picture(plot::residualFigureText(mainFigure));
}

void ResidualsWindow::copy() {
    QGuiApplication::clipboard()->setText(text_);
}

} // namespace app
