// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>

class QCheckBox;
class QWidget;

namespace app {

class GridModel;
class PointTableView;

// The check box "niepewności" above the point table, which shows the
// table's u(x) and u(y) columns. Shown, the table grows to the right by the
// two columns, so that all four are seen at once, and ends above the row of
// the range's point numbers; hidden, it is the design's again and the
// columns' cells keep their texts.
class UncertaintyColumns : public QObject {
    Q_OBJECT
public:
    UncertaintyColumns(QWidget* form, PointTableView* table, GridModel* grid);
    QCheckBox* checkBox() const { return box_; }
    bool shown() const;
    QCheckBox* box() const { return box_; }
    void setShown(bool shown);

private:
    void apply(bool shown);

    PointTableView* table_;
    GridModel* grid_;
    QCheckBox* box_;
    QRect design_; // the table's place in the design
};

} // namespace app
