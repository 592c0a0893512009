// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit_command.h"

#include "least_squares.h"

#include "points/conversions.h"
#include "points/decimal_separator.h"
#include "points/number_text.h"
#include "points/point_store.h"
#include "points/point_table.h"
#include "points/read_table_rows.h"

#include <algorithm>
#include <array>

namespace regression {

namespace {

// The exponent text with 4 digits of the exact value; EOverflow for a value
// beyond the double range.
std::string resultCaption(const FitResult& result, char separator) {
    // Called for its exception alone; the value is dropped and the caption is made from the
    // digits.
    result.value();
    return " " + shownText(result, separator) + " ";
}

const std::string plusMinus = "\u00B1";

// Needs at least one x, as the search for the ends starts from xs[0].
void drawFittedLine(const FitTargets& t, const LineFit& fit, std::span<const double> xs) {
    // From the smallest to the largest x of the range, whatever the row order.
    double xb = xs[0], xe = xs[0];
    for (const double x : xs) {
        if (x <= xb)
            xb = x;
        if (x >= xe)
            xe = x;
    }
    const auto lineY = [&](double x) {
        // The slope is widened first, so the product and the sum are worked out in Extended and
        // not in double.
        return plot::pixelY(t.frame, platform::Extended(fit.A.nearest) * x + fit.B.nearest);
    };
    const int x0 = plot::pixelX(t.frame, xb), y0 = lineY(xb);
    t.canvas.MoveTo(x0, y0);
    const int x1 = plot::pixelX(t.frame, xe), y1 = lineY(xe);
    t.canvas.LineTo(x1, y1);
    // The figure is optional; it gets the same pixel ends as the canvas, so both show the same
    // segment.
    if (t.figure) {
        t.figure->line.setPenColor(platform::clBlack);
        t.figure->line.MoveTo(x0, y0);
        t.figure->line.LineTo(x1, y1);
    }
}

} // namespace

// Reads the row range, fits, shows the results and then draws. An exception at any step leaves
// what was already shown in place and skips the rest, so a result beyond the double range means no
// new line.
FitRecord fitAndShow(const FitTargets& t) {
    if (t.figure) // an earlier fit's line leaves the figure, whatever this one does
        t.figure->line.Refresh();
    const int first = points::StrToInt(t.ppocz.text());
    const int p = points::StrToInt(t.pkon.text());
    // Only the end of the range is cut to the table's last row, and the record returned holds this
    // cut value.
    const int last = std::min(p, points::lastDataRow);
    std::array<double, points::PointStore::capacity> xs{}, ys{};
    const int n = points::ReadTableRows(t.table, first, last, xs, ys, t.separator);
    // The count is shown before fitting, so it stays visible even if the fit fails.
    t.ilpunk.setText(points::IntToStr(n));

    // Just the n points read are used; the rest of the fixed arrays is zeros.
    const std::span<const double> x(xs.data(), n), y(ys.data(), n);
    const LineFit fit = fitLine(x, y);

    t.Label11.setCaption(resultCaption(fit.A, t.separator));
    t.Label9.setCaption(resultCaption(fit.B, t.separator));
    t.Label10.setCaption(plusMinus);
    t.Label8.setFontColor(platform::clRed);
    t.Label8.setCaption(resultCaption(fit.sA, t.separator));
    t.Label12.setCaption(plusMinus);
    t.Label13.setFontColor(platform::clRed);
    t.Label13.setCaption(resultCaption(fit.sB, t.separator));

    t.poziom.setText(correlationText(correlationCoefficient(fit), t.separator));
    drawFittedLine(t, fit, x);
    // The points are copied into vectors because the arrays end with this call.
    return {first, last, std::vector<double>(x.begin(), x.end()),
            std::vector<double>(y.begin(), y.end()), fit};
}

} // namespace regression
