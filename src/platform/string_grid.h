// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace platform {

// A grid of text cells addressed column first, as the point table is.
// Reading or writing outside the grid raises EListError with the row (or, for
// a bad column, the column) in its message.
class StringGrid {
public:
    virtual ~StringGrid() = default;
    virtual int colCount() const = 0;
    virtual int rowCount() const = 0;
    virtual std::string cell(int col, int row) const = 0;
    virtual void setCell(int col, int row, const std::string& text) = 0;
    virtual int defaultColWidth() const = 0;
    virtual int colWidth(int col) const = 0;
    virtual void setColWidth(int col, int width) = 0;
};

// A grid's data in memory: columns × rows of text, empty at start, every
// column at the default width.
class MemoryGrid : public StringGrid {
public:
    MemoryGrid(int cols, int rows, int defaultColWidth);
    int colCount() const override { return cols_; }
    int rowCount() const override { return rows_; }
    std::string cell(int col, int row) const override;
    void setCell(int col, int row, const std::string& text) override;
    int defaultColWidth() const override { return defaultColWidth_; }
    int colWidth(int col) const override;
    void setColWidth(int col, int width) override;

private:
    void check(int col, int row) const;
    int cols_, rows_, defaultColWidth_;
    std::vector<std::string> cells_; // column after column
    std::vector<int> widths_;
};

} // namespace platform
