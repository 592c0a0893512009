// SPDX-License-Identifier: GPL-3.0-or-later
#include "uncertainties.h"

#include "conversions.h"
#include "point_table.h"
#include "read_table_rows.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <cassert>

namespace points {

namespace {

// Reads the uncertainty cells that belong to the points and keeps them index for index with the
// points' x and y. Both ReadTableUncertainties overloads convert cells through uncertaintyOf, one
// finding the point rows itself, the other taking them from an earlier ReadTableRows.
// readMeasurementsIntoStore reads the points first, then their uncertainties, and publishes the
// count last; anyUx and anyUy then need that count, since the store holds none.
double uncertaintyOf(const platform::StringGrid& table, int col, int row, char separator) {
    const std::string text = table.cell(col, row);
    if (text.empty())
        return 0;
    double value = 0;
    try {
        value = StrToFloat(text, separator);
    } catch (const platform::Exception&) {
        // Replaces the conversion's own error, so text that is no number and a number not above 0
        // give the user the same message.
        throw platform::EConvertError(badUncertaintyMessage(row, col, text));
    }
    // Written as a negation so that a NaN, which compares false with everything, is refused along
    // with 0 and negative numbers.
    if (!(value > 0))
        throw platform::EConvertError(badUncertaintyMessage(row, col, text));
    return value;
}

} // namespace

std::string badUncertaintyMessage(int row, int col, const std::string& text) {
    const std::string column = col == uxColumn ? "u(x)" : "u(y)";
    return "Wiersz " + IntToStr(row) + ", kolumna " + column + ": „" + text +
           "” nie jest niepewnością; niepewność to liczba większa od zera albo puste pole";
}

int ReadTableUncertainties(const platform::StringGrid& table, int first, int last,
                           std::span<double> uxs, std::span<double> uys, char separator) {
    int n = 0;
    for (long long row = first; row <= last; ++row) {
        const int r = static_cast<int>(row);
        // The row rule of the points themselves.
        if (table.cell(xColumn, r).empty() || table.cell(yColumn, r).empty())
            continue;
        assert(static_cast<std::size_t>(n) < uxs.size() &&
               static_cast<std::size_t>(n) < uys.size());
        uxs[n] = uncertaintyOf(table, uxColumn, r, separator);
        uys[n] = uncertaintyOf(table, uyColumn, r, separator);
        ++n;
    }
    return n;
}

int ReadTableUncertainties(const platform::StringGrid& table, std::span<const int> rows,
                           std::span<double> uxs, std::span<double> uys, char separator) {
    assert(rows.size() <= uxs.size() && rows.size() <= uys.size());
    for (std::size_t n = 0; n < rows.size(); ++n) {
        uxs[n] = uncertaintyOf(table, uxColumn, rows[n], separator);
        uys[n] = uncertaintyOf(table, uyColumn, rows[n], separator);
    }
    return static_cast<int>(rows.size());
}

int readMeasurementsIntoStore(const platform::StringGrid& table, PointStore& store,
                              platform::TextBox& ilpunk, platform::TextBox& pkon, char separator,
                              bool uncertainties) {
    const int n = ReadTableRows(table, firstDataRow, lastDataRow, store.xs, store.ys, separator);
    if (uncertainties) {
        // The returned count is not needed: the same table and rows under the same rule give n
        // again.
        ReadTableUncertainties(table, firstDataRow, lastDataRow, store.uxs, store.uys, separator);
    } else {
        // Clears what an earlier reading may have left in the first n slots; slots from n on keep
        // their old values, so readers must stop at the count.
        std::fill_n(store.uxs.begin(), n, 0.0);
        std::fill_n(store.uys.begin(), n, 0.0);
    }
    // Set only once all cells are read, so an exception above leaves both boxes unchanged.
    ilpunk.setText(IntToStr(n));
    pkon.setText(IntToStr(n));
    return n;
}

bool anyUx(const PointStore& store, int count) {
    // Keeps the end of the search inside the arrays for any count: -1 becomes 0, which finds
    // nothing, and 500 becomes 120.
    const int n = std::clamp(count, 0, PointStore::capacity);
    return std::any_of(store.uxs.begin(), store.uxs.begin() + n, [](double u) { return u != 0; });
}

bool anyUy(const PointStore& store, int count) {
    const int n = std::clamp(count, 0, PointStore::capacity);
    return std::any_of(store.uys.begin(), store.uys.begin() + n, [](double u) { return u != 0; });
}

} // namespace points
