// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid_model.h"

#include <QUndoStack>

#include <algorithm>

namespace app {

// One step of undo: cells from their texts before to their texts after.
class GridModel::CellsCommand : public QUndoCommand {
public:
    CellsCommand(GridModel& model, std::vector<CellChange> changes)
        : model_(model), changes_(std::move(changes)) {}
    // Goes through write and not setCell, so that undoing records no new change; redo does the
    // same.
    void undo() override {
        for (auto c = changes_.rbegin(); c != changes_.rend(); ++c)
            model_.write(c->col, c->row, c->before);
    }
    void redo() override {
        // Pushed once the changes are made: the first redo has nothing to do.
        if (std::exchange(done_, false))
            return;
        for (const CellChange& c : changes_)
            model_.write(c.col, c.row, c.after);
    }

private:
    GridModel& model_;
    std::vector<CellChange> changes_;
    // True until the first redo, the one QUndoStack::push itself calls; later redos write the
    // cells.
    bool done_ = true;
};

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), undo_(new QUndoStack(this)) {
    // QUndoStack takes a limit only while it is empty, so it is set here before any push.
    undo_->setUndoLimit(undoSteps); // a long session's edits stay in bounded memory
}

void GridModel::beginChange() {
    ++depth_;
}

void GridModel::endChange() {
    // An endChange with no open change is ignored, and an inner one only lowers the depth: after
    // two begins, the first end returns here and the second makes the step.
    if (depth_ == 0 || --depth_ > 0)
        return;
    // A cell that went from "5" to "7" and back to "5" is dropped; if nothing is left, no step is
    // pushed.
    std::erase_if(pending_, [](const CellChange& c) { return c.before == c.after; });
    if (!pending_.empty())
        undo_->push(new CellsCommand(*this, std::exchange(pending_, {})));
}

void GridModel::setCell(int col, int row, const std::string& text) {
    // Only data cells inside an open change are recorded; headers, in row 0 or column 0, are
    // written without a record.
    if (depth_ > 0 && col > 0 && row > 0) {
        const auto same = std::find_if(pending_.begin(), pending_.end(), [&](const CellChange& c) {
            return c.col == col && c.row == row;
        });
        // The old text is read here, before write replaces it. A second write to the same cell
        // keeps the first before: "1" to "2" to "3" becomes one change from "1" to "3".
        if (same == pending_.end())
            pending_.push_back({col, row, grid_.cell(col, row), text});
        else
            same->after = text;
    }
    write(col, row, text);
}

void GridModel::write(int col, int row, const std::string& text) {
    // Compared before the grid is written; afterwards the texts would be equal.
    const bool changed = grid_.cell(col, row) != text;
    grid_.setCell(col, row, text);
    // Grid indices are one more than the view's: grid row 1 is vertical section 0. The corner cell
    // (0, 0) matches no branch and sends no signal.
    if (col == 0 && row > 0)
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    else if (col > lastColumn())
        return; // a hidden column: the view has nothing to show
    else if (row == 0 && col > 0)
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    else if (col > 0 && row > 0) {
        // Sent even for an unchanged text, while cellTextChanged needs a real difference.
        emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1));
        if (changed)
            emit cellTextChanged(col, row);
    }
}

void GridModel::setColWidth(int col, int width) {
    grid_.setColWidth(col, width);
    emit colWidthChanged(col, width);
}

void GridModel::setUncertaintiesShown(bool shown) {
    if (shown == uncertaintiesShown_)
        return;
    // With data columns ending at 2 or 4, first is 2 and last is 3: the model columns of grid
    // columns 3 and 4.
    const int first = points::lastDataColumn(false); // model column of u(x)
    const int last = points::lastDataColumn(true) - 1;
    if (shown)
        beginInsertColumns({}, first, last);
    else
        beginRemoveColumns({}, first, last);
    // Changed between begin and end, because columnCount reads it: the view must see the old count
    // at begin and the new one at end.
    uncertaintiesShown_ = shown;
    if (shown)
        endInsertColumns();
    else
        endRemoveColumns();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows under a cell, hence 0 for a valid parent; otherwise the header row is
    // taken off.
    return parent.isValid() ? 0 : grid_.rowCount() - 1;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : lastColumn();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return QString::fromStdString(grid_.cell(index.column() + 1, index.row() + 1));
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Undoable only if a change is open around the edit, since setCell records nothing otherwise.
    setCell(index.column() + 1, index.row() + 1, value.toString().toStdString());
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Horizontal section 0 reads grid cell (1, 0), and vertical section 0 reads (0, 1).
    const int col = orientation == Qt::Horizontal ? section + 1 : 0;
    const int row = orientation == Qt::Horizontal ? 0 : section + 1;
    return QString::fromStdString(grid_.cell(col, row));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace app
