// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit_command.h"

#include "platform/exceptions.h"
#include "points/conversions.h"
#include "points/decimal_separator.h"
#include "points/input_reasons.h"
#include "points/number_text.h"
#include "points/point_store.h"
#include "points/point_table.h"
#include "points/read_table_rows.h"
#include "points/uncertainties.h"
#include "regression/exact_rounding.h"
#include "regression/fit_choice.h"
#include "regression/fit_failures.h"
#include "regression/least_squares.h"
#include "regression/york_fit.h"

#include <algorithm>
#include <array>

namespace commands {

using regression::beyondRangeReason;
using regression::chooseFit;
using regression::correlationCoefficient;
using regression::correlationText;
using regression::equalXReason;
using regression::equalYReason;
using regression::ExactValue;
using regression::fitBy;
using regression::fitLine;
using regression::FitMethod;
using regression::FitRecord;
using regression::FitResult;
using regression::fitYork;
using regression::leadingExponent;
using regression::LineFit;
using regression::LineSums;
using regression::magnitudeAt;
using regression::noFitReason;
using regression::shownText;
using regression::tooFewPointsReason;
using regression::Toward;
using regression::UncertainFit;
using regression::WeightedSums;

namespace {

// The exponent text with 4 digits of the exact value; EOverflow for a value
// beyond the double range, naming the result.
std::string resultCaption(const FitResult& result, std::string_view name, char separator) {
    try {
        // The returned number is dropped: the call is made for the EOverflow it can throw, which
        // has to come before a caption is built. The text itself is made from result, not from
        // this number.
        result.value();
    } catch (platform::EOverflow& e) {
        e.explain(beyondRangeReason(name));
        throw;
    }
    return " " + shownText(result, separator) + " ";
}

// Why the rows first..last hold no point.
std::string emptyRangeReason(int first, int last) {
    const std::string rows = "od " + std::to_string(first) + " do " + std::to_string(last);
    // The caller has already capped last at lastDataRow, so this case also covers a start beyond
    // the table: with a last data row of 99, boxes holding 100 and 120 arrive here as 100 and 99.
    if (last < first)
        return "Zakres wierszy " + rows + " jest pusty: wiersz w polu „Xp=” leży za wierszem " +
               "w polu „Xk=” (najwyżej " + std::to_string(points::lastDataRow) + ").";
    return "W wierszach " + rows +
           " nie ma żadnego punktu: punktem jest wiersz z wypełnionymi kolumnami x i y.";
}

LineFit fitRows(std::span<const double> x, std::span<const double> y, int first, int last) {
    try {
        return fitLine(x, y);
    } catch (platform::EInvalidOp& e) {
        // With no points the reason lies in the row numbers, so it is settled before sums are
        // consulted.
        if (x.empty()) {
            e.explain(emptyRangeReason(first, last));
        } else {
            // The sums are gathered again only on this failure path, because noFitReason needs
            // them to tell why the points fix no line.
            LineSums sums;
            for (std::size_t i = 0; i < x.size(); ++i)
                sums.add(x[i], y[i]);
            e.explain(noFitReason(sums));
        }
        throw;
    }
}

const std::string plusMinus = "\u00B1";

// A, B and their errors in Panel5, in the order the window writes them.
void showResults(const FitTargets& t, const FitResult& A, const FitResult& B, const FitResult& sA,
                 const FitResult& sB) {
    // Each caption is built before its label is written, so an overflow stops the sequence there.
    // If sA overflows, A, B and the first "±" are already new, Label8 is red but keeps its old
    // text, and Label12 and Label13 are untouched.
    t.Label11.setCaption(resultCaption(A, "A", t.separator));
    t.Label9.setCaption(resultCaption(B, "B", t.separator));
    t.Label10.setCaption(plusMinus);
    t.Label8.setFontColor(platform::clRed);
    t.Label8.setCaption(resultCaption(sA, "sA", t.separator));
    t.Label12.setCaption(plusMinus);
    t.Label13.setFontColor(platform::clRed);
    t.Label13.setCaption(resultCaption(sB, "sB", t.separator));
}

// Reads xs[0], so xs must not be empty; both paths get here only after a fit of the same points
// has succeeded.
void drawLine(const FitTargets& t, const LineFit& fit, std::span<const double> xs) {
    // From the smallest to the largest x of the range, whatever the row order.
    double xb = xs[0], xe = xs[0];
    for (const double x : xs) {
        if (x <= xb)
            xb = x;
        if (x >= xe)
            xe = x;
    }
    const auto lineY = [&](double x) {
        // A is widened to Extended before the multiplication, so the product and the sum are
        // formed in that type and not in double.
        return plot::pixelY(t.frame, platform::Extended(fit.A.nearest) * x + fit.B.nearest);
    };
    const int x0 = plot::pixelX(t.frame, xb), y0 = lineY(xb);
    t.canvas.MoveTo(x0, y0);
    // Worked out before LineTo, so an unreachable end leaves no stroke on the canvas. The figure
    // is touched only once both ends are known, and it gets its own black pen because the canvas
    // draws with whatever pen it has.
    const int x1 = plot::pixelX(t.frame, xe), y1 = lineY(xe);
    t.canvas.LineTo(x1, y1);
    if (t.figure) {
        t.figure->line.setPenColor(platform::clBlack);
        t.figure->line.MoveTo(x0, y0);
        t.figure->line.LineTo(x1, y1);
    }
}

// r shown; all y equal (r is 0/0) explained.
void showCorrelation(const FitTargets& t, const LineFit& fit) {
    try {
        // The text is complete before the box is written, so when r cannot be computed poziom
        // keeps what it held.
        t.poziom.setText(correlationText(correlationCoefficient(fit), t.separator));
    } catch (platform::EInvalidOp& e) {
        e.explain(equalYReason());
        throw;
    }
}

// The line drawn; ends beyond what the plot's pixels reach explained.
void drawFittedLine(const FitTargets& t, const LineFit& fit, std::span<const double> xs) {
    try {
        drawLine(t, fit, xs);
    } catch (platform::Exception& e) {
        // The message can promise that the results are shown because both callers run showResults
        // before drawing.
        e.explain("Prostej nie da się narysować: jej końce leżą zbyt daleko poza wykresem; wyniki "
                  "są pokazane.");
        throw;
    }
}

// A figure of the method's line: at least 2 decimals and at least 2
// significant digits of the exact value, rounded once ("11,87", "0,0031").
std::string figureText(const ExactValue& v, char separator) {
    // place is the power of ten of the last digit kept: -2 stands for hundredths. Zero has no
    // leading digit to measure from, so it stays at -2 and comes out as "0,00".
    long place = -2;
    if (sgn(v.magnitude) != 0)
        place = std::min(place, static_cast<long>(leadingExponent(v)) - 2);
    // The digits are a whole number of units of that place, and the separator is put in
    // afterwards. At place -2, "1187" becomes "11,87". At place -4, "31" is first padded to
    // "00031", so that one digit is left before the separator, and becomes "0,0031".
    std::string digits = magnitudeAt(v, place, Toward::NearestEven).get_str();
    const auto decimals = static_cast<std::size_t>(-place);
    if (digits.size() <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, separator);
    // The minus is kept only if some digit is not 0, so that no negative zero is shown.
    return (v.negative && digits.find_first_not_of("0,.") != std::string::npos ? "-" : "") + digits;
}

// What the method's line says: the fit and, where it has one, χ²/ν and p.
std::string methodCaption(const UncertainFit& f, char separator) {
    // A fit with chi2 must also carry chi2PerDof and p, as they are read on the strength of chi2
    // alone. A fit with neither chi2 nor rSquared gets just its method's name.
    std::string text = regression::methodShortName(f.method);
    if (f.chi2)
        text += "; χ²/ν = " + figureText(f.chi2->exact, separator) + "/" + std::to_string(f.dof) +
                " = " + figureText(f.chi2PerDof->exact, separator) +
                "; p = " + figureText(f.p->exact, separator);
    else if (f.rSquared)
        text += "; R² nieodśrodkowany = " +
                points::generalText(points::cutDigits(f.rSquared->digits, 6), separator);
    return text;
}

// York's fit of the points, its failures explained.
UncertainFit yorkFit(std::span<const double> x, std::span<const double> y,
                     std::span<const double> ux, std::span<const double> uy) {
    try {
        return fitYork(x, y, ux, uy);
    } catch (platform::EInvalidOp& e) {
        // The exception does not say which failure it was, so the point count decides: below 3
        // there are too few points, otherwise equal x is given as the reason.
        if (x.size() < 3)
            e.explain(tooFewPointsReason(static_cast<long long>(x.size())));
        else
            e.explain(equalXReason());
        throw;
    }
}

FitRecord fitByUncertainties(const FitTargets& t, FitMethod method, std::span<const double> x,
                             std::span<const double> y, std::span<const double> ux,
                             std::span<const double> uy, int first, int last,
                             std::vector<int> rows) {
    // Checked before any method runs, so that an empty range gets the same explanation here as in
    // an ordinary fit.
    if (x.empty()) {
        platform::EInvalidOp e;
        e.explain(emptyRangeReason(first, last));
        throw e;
    }
    // True for York's fit too. It decides both how the sums are formed and whether the record
    // keeps u(y).
    const bool weighted = method != FitMethod::Origin;
    const auto byMethod = [&] {
        if (method == FitMethod::York)
            return yorkFit(x, y, ux, uy);
        WeightedSums sums;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (weighted)
                sums.add(x[i], y[i], uy[i]);
            else
                sums.add(x[i], y[i]);
        }
        return fitBy(method, sums);
    };
    const UncertainFit f = byMethod();
    // The common form of a line, which lets the drawing, r and the record treat this fit like an
    // ordinary one.
    const LineFit line = asLineFit(f);

    showResults(t, f.A, f.B, f.sA, f.sB);
    if (t.method)
        t.method->setCaption(methodCaption(f, t.separator));

    // Only the weighted fit shows an r. York's fit takes the other branch along with the line
    // through the origin, so poziom is emptied for both.
    if (f.method == FitMethod::Weighted) {
        showCorrelation(t, line);
    } else {
        t.poziom.setText(""); // a line through the origin has no r
    }
    drawFittedLine(t, line, x);
    // The spans look into arrays local to fitAndShow, so the record takes copies that outlive the
    // command. A failed drawing throws before this point and yields no record.
    FitRecord record{first,
                     last,
                     std::vector<double>(x.begin(), x.end()),
                     std::vector<double>(y.begin(), y.end()),
                     line,
                     std::move(rows)};
    record.uncertain = f;
    if (weighted)
        record.uys.assign(uy.begin(), uy.end());
    if (method == FitMethod::York)
        record.uxs.assign(ux.begin(), ux.end());
    return record;
}

} // namespace

FitRecord fitAndShow(const FitTargets& t) {
    if (t.figure) // an earlier fit's line leaves the figure, whatever this one does
        t.figure->line.Refresh();
    const int first = points::boxInteger(t.ppocz, points::firstRowBox);
    const int p = points::boxInteger(t.pkon, points::lastRowBox);
    // Only the end is capped. A start beyond it is left as typed and gives an empty range, which
    // the fit then explains.
    const int last = std::min(p, points::lastDataRow);
    std::array<double, points::PointStore::capacity> xs{}, ys{};
    std::vector<int> rows;
    const int n = points::ReadTableRows(t.table, first, last, xs, ys, t.separator, &rows);
    t.ilpunk.setText(points::IntToStr(n));

    const std::span<const double> x(xs.data(), n), y(ys.data(), n);
    // These stay 0 when the uncertainty columns are not read, so chooseFit is still given one
    // value per point. The row list from ReadTableRows tells which table rows to read them from.
    std::array<double, points::PointStore::capacity> uxs{}, uys{};
    if (t.uncertainties)
        points::ReadTableUncertainties(t.table, rows, uxs, uys, t.separator);
    const FitMethod method =
        chooseFit(std::span<const double>(uxs.data(), n), std::span<const double>(uys.data(), n),
                  rows, t.throughOrigin);
    if (method != FitMethod::Ordinary)
        return fitByUncertainties(t, method, x, y, std::span<const double>(uxs.data(), n),
                                  std::span<const double>(uys.data(), n), first, last,
                                  std::move(rows));
    // Emptied before the fit, so that an ordinary fit that fails does not leave an earlier
    // method's name standing.
    if (t.method)
        t.method->setCaption("");
    const LineFit fit = fitRows(x, y, first, last);

    showResults(t, fit.A, fit.B, fit.sA, fit.sB);

    // Comes after the results and before the line: when all y are equal this throws, A and B stay
    // shown and no line is drawn.
    showCorrelation(t, fit);
    drawFittedLine(t, fit, x);
    return {first,
            last,
            std::vector<double>(x.begin(), x.end()),
            std::vector<double>(y.begin(), y.end()),
            fit,
            std::move(rows)};
}

} // namespace commands
