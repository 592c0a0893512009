#pragma once

#include "points/table_clipboard.h"

#include <QTableView>

class QLabel;

namespace app {

class GridModel;

// The point table's view: the grid's row 0 and column 0 as headers, the
// corner showing row 0's first cell, fixed 24-pixel rows, column widths from
// the grid, range selection, in-place editing that writes every change of
// the editor's text into the grid at once, and the clipboard keys: Ctrl+V
// pastes from the current cell, Ctrl+C copies the selection, Delete clears it.
class PointTableView : public QTableView {
    Q_OBJECT
public:
    explicit PointTableView(QWidget* parent = nullptr);
    void setGrid(GridModel* model);

signals:
    // A press on a data cell or a keyboard move of the current cell.
    void tableClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    points::CellRange selectedCells() const;
    void applyColWidth(int col, int width);
    void updateCorner();

    GridModel* grid_ = nullptr;
    QLabel* corner_ = nullptr;
};

} // namespace app
