// SPDX-License-Identifier: GPL-3.0-or-later
#include "point_table_view.h"

#include "grid_model.h"

#include "points/table_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <climits>
#include <functional>

namespace app {

namespace {

constexpr int cellRowHeight = 24;
constexpr int focusFrame = 2; // the current cell's frame, in pixels

// A header held at a fixed thickness: the view asks for its size hint on
// every change of its geometry, and measuring every section's caption for a
// thickness the header would be held to anyway is most of the table's
// start-up.
class FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    QSize sizeHint() const override {
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {maximumWidth(), defaultSectionSize()};
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {defaultSectionSize(), maximumHeight()};
        return QHeaderView::sizeHint();
    }
};

// An editor whose every change reaches the grid, so a command run meanwhile
// sees the text typed so far. A block of cells pasted into it goes to the
// table instead (`pasteBlock`).
class LiveCellDelegate : public QStyledItemDelegate {
public:
    LiveCellDelegate(QObject* parent, std::function<void()> pasteBlock,
                     std::function<void(const QModelIndex&)> editing,
                     std::function<bool(QLineEdit*, const QKeyEvent*)> arrow)
        : QStyledItemDelegate(parent), pasteBlock_(std::move(pasteBlock)),
          editing_(std::move(editing)), arrow_(std::move(arrow)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        editing_(index);
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setFrame(false);
            connect(line, &QLineEdit::textEdited, this,
                    [this, line] { const_cast<LiveCellDelegate*>(this)->commitData(line); });
        }
        return editor;
    }

    // While the table has the focus, its current cell is framed in the text's
    // colour, which stands out from the cells' ground in every palette (the
    // style's own mark is a tint hardly seen).
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (!view || !view->hasFocus() || index != view->currentIndex())
            return;
        painter->save();
        QPen pen(option.palette.color(QPalette::Text), focusFrame);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const qreal inset = focusFrame / 2.0;
        painter->drawRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset));
        painter->restore();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            if (auto* line = qobject_cast<QLineEdit*>(object);
                line && arrow_(line, static_cast<QKeyEvent*>(event)))
                return true;
        // Undo in the editor takes the cell back to its text from before
        // the edit, as Escape does.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
            emit closeEditor(qobject_cast<QWidget*>(object), RevertModelCache);
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            const QString text = QGuiApplication::clipboard()->text();
            if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) ||
                text.contains(QLatin1Char('\r'))) {
                emit closeEditor(qobject_cast<QWidget*>(object), NoHint);
                pasteBlock_();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> pasteBlock_;
    std::function<void(const QModelIndex&)> editing_;
    std::function<bool(QLineEdit*, const QKeyEvent*)> arrow_;
};

} // namespace

PointTableView::PointTableView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new LiveCellDelegate(
        this, [this] { pasteAtCurrentCell(); },
        [this](const QModelIndex& index) {
            // One edit, from its opening to its end, is one step of undo.
            editedIndex_ = index;
            editedText_ = index.data(Qt::EditRole).toString();
            if (grid_)
                grid_->beginChange();
        },
        [this](QLineEdit* editor, const QKeyEvent* key) { return arrowLeaves(editor, key); }));
    // Tab leaves the table along the window's tab order; the arrows, Home,
    // End and the page keys move within it.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));

    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->setHighlightSections(false);
        header->setSectionsClickable(false);
        header->setMinimumSectionSize(1);
    }
    verticalHeader()->setDefaultSectionSize(cellRowHeight);
    horizontalHeader()->setFixedHeight(cellRowHeight);

    // The corner shows the grid's cell (0, 0), "Lp".
    setCornerButtonEnabled(false);
    corner_ = new QLabel(this);
    corner_->setObjectName(QStringLiteral("TabelaCorner"));
    corner_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    applyFontToHeaders();

    clickedEdit_ = new QTimer(this);
    clickedEdit_->setSingleShot(true);
    connect(clickedEdit_, &QTimer::timeout, this, [this] {
        if (clickedIndex_.isValid() && clickedIndex_ == currentIndex() &&
            state() != QAbstractItemView::EditingState)
            // The parent's edit, not ours: ours would take this trigger for
            // a new click and start the timer again.
            QTableView::edit(clickedIndex_, AllEditTriggers, nullptr);
    });

    connect(this, &QAbstractItemView::pressed, this, [this] { emit tableClicked(); });
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (state() != QAbstractItemView::EditingState)
            edit(index);
    });
}

void PointTableView::setGrid(GridModel* model) {
    grid_ = model;
    // The row numbers' width before their rows come, so that they are never
    // measured.
    verticalHeader()->setFixedWidth(model->cells().colWidth(0));
    setModel(model);
    connect(model, &GridModel::colWidthChanged, this, &PointTableView::applyColWidth);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &PointTableView::updateCorner);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { emit tableClicked(); });
    const auto applyWidths = [this] {
        for (int col = 0; col <= grid_->lastColumn(); ++col)
            applyColWidth(col, grid_->cells().colWidth(col));
    };
    connect(model, &QAbstractItemModel::columnsInserted, this, applyWidths);
    applyWidths();
    updateCorner();
}

points::CellRange PointTableView::selectedCells() const {
    // The model's rows and columns are the grid's data cells, one off.
    points::CellRange range{INT_MAX, INT_MAX, -1, -1};
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        range.firstCol = std::min(range.firstCol, index.column() + 1);
        range.firstRow = std::min(range.firstRow, index.row() + 1);
        range.lastCol = std::max(range.lastCol, index.column() + 1);
        range.lastRow = std::max(range.lastRow, index.row() + 1);
    }
    if (range.lastCol < 0 && currentIndex().isValid())
        range = {currentIndex().column() + 1, currentIndex().row() + 1, currentIndex().column() + 1,
                 currentIndex().row() + 1};
    return range;
}

void PointTableView::pasteAtCurrentCell() {
    if (!grid_ || !currentIndex().isValid())
        return;
    const GridModel::Change change(*grid_);
    const points::Pasted pasted = points::pasteIntoTable(
        grid_->cells(), currentIndex().column() + 1, currentIndex().row() + 1,
        QGuiApplication::clipboard()->text().toStdString(), grid_->lastColumn());
    if (pasted.rowsLeftOut > 0)
        emit rowsLeftOut(pasted.rowsLeftOut);
}

void PointTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Escape: every change of the editor already reached the grid, so the
    // text from before the edit is written back.
    if (hint == QAbstractItemDelegate::RevertModelCache && editedIndex_.isValid())
        model()->setData(editedIndex_, editedText_, Qt::EditRole);
    // Tab in an open editor keeps what was typed and leaves the table too.
    const bool leave = hint == QAbstractItemDelegate::EditNextItem ||
                       hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (editedIndex_.isValid() && grid_)
        grid_->endChange();
    editedIndex_ = QPersistentModelIndex();
    // The widget's own focus chain, not the view's, which would move to
    // the next cell instead of the next control.
    if (leave)
        QWidget::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void PointTableView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        applyFontToHeaders();
    QTableView::changeEvent(event);
}

void PointTableView::applyFontToHeaders() {
    // The headers take the table's font, not the system's header font.
    for (QWidget* header :
         {static_cast<QWidget*>(horizontalHeader()), static_cast<QWidget*>(verticalHeader())})
        header->setFont(font());
    if (corner_)
        corner_->setFont(font());
}

bool PointTableView::arrowLeaves(QLineEdit* editor, const QKeyEvent* key) {
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    if (!typedEdit_) {
        // Within the text: Up and Down go to its start and end, never to
        // another cell; Enter closes the editor where it is.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            editor->setCursorPosition(key->key() == Qt::Key_Up ? 0 : editor->text().size());
            return true;
        }
        return false;
    }
    // Typed into: every arrow commits and moves, and Enter commits and
    // moves down, so the next number typed goes into the next row.
    CursorAction move;
    switch (key->key()) {
    case Qt::Key_Up:
        move = MoveUp;
        break;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        move = MoveDown;
        break;
    case Qt::Key_Left:
        move = MoveLeft;
        break;
    case Qt::Key_Right:
        move = MoveRight;
        break;
    default:
        return false;
    }
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex next = moveCursor(move, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
    setFocus();
    return true;
}

bool PointTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Editing started by typing a key: the arrows then move on, as in a
    // spreadsheet; after F2, Enter or a double click they move in the text.
    if (trigger != NoEditTriggers && state() != EditingState)
        typedEdit_ = trigger == AnyKeyPressed;
    if (trigger == SelectedClicked) {
        clickedIndex_ = index;
        clickedEdit_->start(QApplication::doubleClickInterval());
        return true;
    }
    clickedEdit_->stop();
    return QTableView::edit(index, trigger, event);
}

void PointTableView::keyPressEvent(QKeyEvent* event) {
    clickedEdit_->stop();
    if (grid_ && state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Undo)) {
            grid_->undoStack().undo();
            return;
        }
        if (event->matches(QKeySequence::Redo) ||
            (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
            grid_->undoStack().redo();
            return;
        }
        if (event->matches(QKeySequence::Paste) && currentIndex().isValid()) {
            pasteAtCurrentCell();
            return;
        }
        // Backspace, like a typed character, opens the editor and replaces
        // the text, here by nothing.
        if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier &&
            currentIndex().isValid()) {
            edit(currentIndex(), QAbstractItemView::AnyKeyPressed, event);
            return;
        }
        const points::CellRange range = selectedCells();
        if (event->matches(QKeySequence::Copy) && range.lastCol >= 0) {
            QGuiApplication::clipboard()->setText(
                QString::fromStdString(points::copyFromTable(grid_->cells(), range)));
            return;
        }
        if (event->matches(QKeySequence::Delete) && range.lastCol >= 0) {
            const GridModel::Change change(*grid_);
            points::clearCells(grid_->cells(), range);
            return;
        }
        // Ctrl+D fills the selection down from its first row, one step of undo.
        if (event->key() == Qt::Key_D && event->modifiers() == Qt::ControlModifier &&
            range.lastCol >= 0) {
            const GridModel::Change change(*grid_);
            points::fillDown(grid_->cells(), range);
            return;
        }
    }
    // Enter opens the editor here as well as closing it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        edit(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

void PointTableView::applyColWidth(int col, int width) {
    if (col == 0)
        verticalHeader()->setFixedWidth(width);
    else if (col <= grid_->lastColumn())
        setColumnWidth(col - 1, width);
    updateCorner();
}

void PointTableView::updateCorner() {
    if (!grid_)
        return;
    corner_->setText(QString::fromStdString(grid_->cells().cell(0, 0)));
    const int frame = frameWidth();
    corner_->setGeometry(frame, frame, verticalHeader()->width(), horizontalHeader()->height());
}

} // namespace app
