// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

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

// The grid's data: three columns of a hundred rows, as text.
class MemoryGrid : public StringGrid {
public:
    static constexpr int cols = 3;
    static constexpr int rows = 100;

    int colCount() const override { return cols; }
    int rowCount() const override { return rows; }
    std::string cell(int col, int row) const override;
    void setCell(int col, int row, const std::string& text) override;
    int defaultColWidth() const override { return 30; }
    int colWidth(int col) const override;
    void setColWidth(int col, int width) override;

private:
    void check(int col, int row) const;

    std::array<std::array<std::string, rows>, cols> cells_;
    std::array<int, cols> widths_{30, 42, 43};
};

} // namespace platform
