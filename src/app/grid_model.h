// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/string_grid.h"
#include "points/point_table.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

class QUndoStack;

namespace app {

// The point table's cells as a Qt model. Row 0 and column 0 of the grid are
// the view's headers (fixed, never edited, never scrolled); the model's own
// rows and columns are the grid's data cells, rows 1..99 and columns 1..2.
class GridModel : public QAbstractTableModel, public platform::StringGrid {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // platform::StringGrid
    int colCount() const override { return grid_.colCount(); }
    int rowCount() const override { return grid_.rowCount(); }
    std::string cell(int col, int row) const override { return grid_.cell(col, row); }
    void setCell(int col, int row, const std::string& text) override;
    int defaultColWidth() const override { return grid_.defaultColWidth(); }
    int colWidth(int col) const override { return grid_.colWidth(col); }
    void setColWidth(int col, int width) override;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Undo and redo of the data cells' changes. The changes made between a
    // beginChange and its endChange (they nest) are one step; changes made
    // outside any (the numbering of the rows) are not kept.
    QUndoStack& undoStack() { return *undo_; }
    void beginChange();
    void endChange();
    struct Change {
        explicit Change(GridModel& model) : model(model) { model.beginChange(); }
        ~Change() { model.endChange(); }
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;
        GridModel& model;
    };

signals:
    void colWidthChanged(int col, int width);

private:
    struct CellChange {
        int col, row;
        std::string before, after;
    };
    class CellsCommand;
    void write(int col, int row, const std::string& text);

    points::PointTable grid_;
    QUndoStack* undo_;
    std::vector<CellChange> pending_;
    int depth_ = 0;
};

} // namespace app
