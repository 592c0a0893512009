// SPDX-License-Identifier: GPL-3.0-or-later
#include "uncertainty_columns.h"

#include "grid_model.h"
#include "point_table_view.h"

#include "points/point_table.h"

#include <QCheckBox>

namespace app {

namespace {

// Right of the count box ilpunk (68..108), above the table, where the design
// leaves room.
constexpr QPoint boxPosition{118, 112};
// With the two more columns the table ends above the labels "Xp=" and
// "poprzez podanie numeru punktu" (from y 384), which it would otherwise
// cover.
constexpr int shownBottom = 380;

} // namespace

UncertaintyColumns::UncertaintyColumns(QWidget* form, PointTableView* table, GridModel* grid)
    : QObject(form), table_(table), grid_(grid), box_(new QCheckBox(form)),
      design_(table->geometry()) {
    box_->setObjectName(QStringLiteral("niepewnosci"));
    box_->setText(QStringLiteral("niepewności"));
    box_->setToolTip(QStringLiteral(
        "Pokazuje kolumny u(x) i u(y): niepewności standardowe punktów, rysowane jako słupki "
        "błędów."));
    box_->move(boxPosition);
    box_->resize(box_->sizeHint());
    box_->show();
    connect(box_, &QCheckBox::toggled, this, &UncertaintyColumns::apply);
}

bool UncertaintyColumns::shown() const {
    return box_->isChecked();
}

void UncertaintyColumns::setShown(bool shown) {
    box_->setChecked(shown);
}

void UncertaintyColumns::apply(bool shown) {
    grid_->setUncertaintiesShown(shown);
    if (!shown) {
        table_->setGeometry(design_);
        return;
    }
    const platform::StringGrid& cells = grid_->cells();
    const int wider = cells.colWidth(points::uxColumn) + cells.colWidth(points::uyColumn);
    table_->setGeometry(design_.x(), design_.y(), design_.width() + wider,
                        shownBottom - design_.y());
}

} // namespace app
