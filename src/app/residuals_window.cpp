// SPDX-License-Identifier: GPL-3.0-or-later
#include "residuals_window.h"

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

// The residuals against x, around a zero line; painted only in paintEvent.
class ResidualsWindow::Plot : public QWidget {
public:
    explicit Plot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("residualPlot"));
        setMinimumSize(320, 140);
    }
    void setResiduals(std::vector<regression::Residual> residuals) {
        residuals_ = std::move(residuals);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(10, 10, -10, -10);
        painter.setPen(Qt::gray);
        painter.drawLine(QPointF(area.left(), area.center().y()),
                         QPointF(area.right(), area.center().y()));
        if (residuals_.empty())
            return;
        const auto [xLow, xHigh] =
            std::minmax_element(residuals_.begin(), residuals_.end(),
                                [](const auto& a, const auto& b) { return a.x < b.x; });
        double largest = 0;
        for (const auto& r : residuals_)
            largest = std::max(largest, std::fabs(r.residual.nearest));
        const double xSpan = xHigh->x - xLow->x;
        painter.setPen(Qt::black);
        for (const auto& r : residuals_) {
            const double u = xSpan > 0 ? (r.x - xLow->x) / xSpan : 0.5;
            const double v = largest > 0 ? r.residual.nearest / largest : 0;
            painter.drawEllipse(
                QPointF(area.left() + u * area.width(), area.center().y() - v * area.height() / 2),
                2.5, 2.5);
        }
    }

private:
    std::vector<regression::Residual> residuals_;
};

ResidualsWindow::ResidualsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Reszty"));
    setWindowTitle(QStringLiteral("Reszty dopasowania"));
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
    // Escape and Ctrl+W close the window, from the table too.
    table_->installEventFilter(this);
    resize(460, 420);
}

void ResidualsWindow::setFit(const regression::FitRecord& record, char separator) {
    const std::vector<regression::Residual> residuals = regression::residuals(record);
    const auto rows = regression::residualsTable(residuals, separator);
    QStringList header;
    for (const std::string& title : rows.front())
        header << QString::fromStdString(title);
    table_->setHorizontalHeaderLabels(header);
    table_->setRowCount(static_cast<int>(rows.size()) - 1);
    for (int row = 1; row < static_cast<int>(rows.size()); ++row)
        for (int col = 0; col < static_cast<int>(rows[row].size()); ++col)
            table_->setItem(row - 1, col,
                            new QTableWidgetItem(QString::fromStdString(rows[row][col])));
    text_ = QString::fromStdString(regression::residualsText(residuals, separator));
    plot_->setResiduals(residuals);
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

void ResidualsWindow::copy() {
    QGuiApplication::clipboard()->setText(text_);
}

} // namespace app
