// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "points/table_clipboard.h"

#include <QPersistentModelIndex>
#include <QTableView>

class QTimer;

class QLabel;
class QLineEdit;

namespace app {

class GridModel;

// The point table's view: the grid's row 0 and column 0 as headers, the
// corner showing row 0's first cell, fixed 24-pixel rows, column widths from
// the grid, range selection, in-place editing that writes every change of
// the editor's text into the grid at once, and the clipboard keys: Ctrl+V
// pastes from the current cell (from an open editor too, when the clipboard
// holds a block of cells), Ctrl+C copies the selection, Delete clears it,
// Ctrl+D fills it down from its first row.
// Tab and Shift+Tab leave the table; Backspace opens the editor emptied.
class PointTableView : public QTableView {
    Q_OBJECT
public:
    explicit PointTableView(QWidget* parent = nullptr);
    void setGrid(GridModel* model);

signals:
    // A press on a data cell or a keyboard move of the current cell.
    void tableClicked();
    // A paste wrote what fitted and left this many rows out.
    void rowsLeftOut(int rows);

protected:
    using QTableView::edit;
    // A click on the selected cell opens its editor after the double-click
    // interval, unless a key comes first: the key then opens it at once.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Typed keys edit the current cell; they never search the table.
    void keyboardSearch(const QString&) override {}
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void pasteAtCurrentCell();
    void applyFontToHeaders();
    points::CellRange selectedCells() const;
    void applyColWidth(int col, int width);
    void updateCorner();

    GridModel* grid_ = nullptr;
    QLabel* corner_ = nullptr;
    QTimer* clickedEdit_ = nullptr;
    QPersistentModelIndex clickedIndex_;
    // An arrow or Enter in an editor opened by typing commits and moves on;
    // true when it did.
    bool arrowLeaves(QLineEdit* editor, const QKeyEvent* key);
    bool typedEdit_ = false;
    // The cell being edited and its text from before the edit.
    QPersistentModelIndex editedIndex_;
    QString editedText_;
};

} // namespace app
