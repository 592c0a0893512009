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
// rows and columns are the grid's data cells, rows 1..99 and columns 1..2,
// and 3..4 (u(x), u(y)) while the uncertainties are shown; hidden, their
// cells keep their texts.
// The commands see the whole grid, headers included, through cells(): one
// row count each, never one by the pointer's type.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // The grid as the commands see it: rows 0..99, columns 0..4.
    platform::StringGrid& cells() { return cells_; }
    const platform::StringGrid& cells() const { return cells_; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool uncertaintiesShown() const { return uncertaintiesShown_; }
    void setUncertaintiesShown(bool shown);
    // The grid's last column that the view shows.
    int lastColumn() const { return points::lastDataColumn(uncertaintiesShown_); }

    // Undo and redo of the data cells' changes. The changes made between a
    // beginChange and its endChange (they nest) are one step; changes made
    // outside any (the numbering of the rows) are not kept. The history
    // keeps the last undoSteps steps; an older one goes as a new one comes.
    static constexpr int undoSteps = 1000;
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
    // A data cell's text became another: an edit, a paste, a delete, an
    // undo or redo, a load.
    void cellTextChanged(int col, int row);

private:
    struct CellChange {
        int col, row;
        std::string before, after;
    };
    class CellsCommand;
    void write(int col, int row, const std::string& text);
    void setCell(int col, int row, const std::string& text);
    void setColWidth(int col, int width);

    // The grid port over the model: every write goes through it, so the
    // view and the undo stack follow.
    class Cells : public platform::StringGrid {
    public:
        explicit Cells(GridModel& model) : model_(model) {}
        int colCount() const override { return model_.grid_.colCount(); }
        int rowCount() const override { return model_.grid_.rowCount(); }
        std::string cell(int col, int row) const override { return model_.grid_.cell(col, row); }
        void setCell(int col, int row, const std::string& text) override {
            model_.setCell(col, row, text);
        }
        int defaultColWidth() const override { return model_.grid_.defaultColWidth(); }
        int colWidth(int col) const override { return model_.grid_.colWidth(col); }
        void setColWidth(int col, int width) override { model_.setColWidth(col, width); }

    private:
        GridModel& model_;
    };

    points::PointTable grid_;
    Cells cells_{*this};
    QUndoStack* undo_;
    std::vector<CellChange> pending_;
    int depth_ = 0;
    bool uncertaintiesShown_ = false;
};

} // namespace app
