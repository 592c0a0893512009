// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit_report.h"

#include "exact_rounding.h"
#include "report_rounding.h"
#include "wide_number.h"
#include "york_weight.h"

#include "points/conversions.h"
#include "points/number_text.h"
#include "points/polish_count.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>

namespace regression {

// Turns a completed fit into what is shown of it: rows of results, a legend line, confidence
// intervals and tables of residuals. The exact A, B and their errors in a FitRecord pass through
// report lines and quantiles into cells, and resultsText joins the cells with tabs. resultsRows
// hands a record with an uncertain part to uncertainRows and lays out the ordinary line itself.
// residuals works in exact rationals, and its list is the input of both residual tables. No state
// is kept between calls, but the record must already hold a finished fit, with as many ys as xs.
LineFit asLineFit(const UncertainFit& f) {
    LineFit line;
    line.n = f.n;
    line.A = f.A;
    line.B = f.B;
    line.sA = f.sA;
    line.sB = f.sB;
    // An uncertain fit may have no s, while the line's s is not optional, so a default FitResult
    // fills the place.
    line.s = f.s ? *f.s : FitResult{};
    line.r = f.r;
    line.rSquared = f.rSquared;
    return line;
}

namespace {

std::string general(const points::SignificantDigits& digits, char separator) {
    return points::generalText(points::cutDigits(digits, 15), separator);
}

// The confidence levels of the intervals, as decimals and in per cent.
struct Level {
    // The decimal is kept as text so that a quantile can read it at full Wide precision, which a
    // double 0.95 could not give. Both views point at string literals, so copies of them, as in
    // Interval::level, stay valid.
    std::string_view decimal, percent;
};
constexpr Level levels[] = {{"0.6827", "68.27"}, {"0.90", "90"}, {"0.95", "95"}, {"0.99", "99"}};

// Finds the level by its decimal text, so "0.6827" with a comma as separator gives "68,27 %". A
// text that is not in levels comes back unchanged, without a per cent sign.
std::string percent(std::string_view level, char separator) {
    for (const Level& l : levels)
        if (l.decimal == level) {
            std::string text(l.percent);
            std::replace(text.begin(), text.end(), '.', separator);
            return text + " %";
        }
    return std::string(level);
}

// Student's t quantile at 50 digits.
Wide quantile(std::string_view level, int degrees) {
    // The degrees must be positive for the distribution to exist, so callers need more points than
    // fitted parameters.
    const boost::math::students_t_distribution<Wide> distribution(degrees);
    // Half of what lies outside the level goes to each tail: 0.95 leaves (1 - 0.95) / 2 = 0.025.
    // The complement then asks for the point with that much probability above it, which is the
    // positive quantile.
    const Wide tail = (1 - Wide(std::string(level))) / 2;
    return boost::math::quantile(boost::math::complement(distribution, tail));
}

// The bound `value` + `offset` (an exact A or B, a rational, and t times
// its error at 50 digits) in whole units of 10^place, ties to even, "-" before a negative
// one: exact but for the offset's 50 digits, which reach some 45 digits
// below the place, since the place is that of the error's second digit.
std::string boundAt(const ExactValue& value, const Wide& offset, long place) {
    // ExactValue keeps its sign apart from its magnitude, so the signed rational is put together
    // before the offset is added. The mpq_class around the negation gives both branches of the
    // conditional one type.
    const mpq_class bound =
        (value.negative ? mpq_class(-value.magnitude) : value.magnitude) + rational(offset);
    ExactValue exact;
    exact.negative = sgn(bound) < 0;
    exact.magnitude = abs(bound);
    // The magnitude is rounded without its sign; ties to even treat both signs alike. A bound of
    // 2.345 at place -2 is 234.5 units and becomes "234".
    const mpz_class units = magnitudeAt(exact, place, Toward::NearestEven);
    // The test for zero units prevents a "-0": a bound of -0.0004 at place -2 rounds to 0 and
    // loses its sign.
    return (exact.negative && units != 0 ? "-" : "") + units.get_str();
}

// Sets the flag that aligns a cell on its decimal separator. A cell written as a bare text in
// braces keeps the flag's default, false, and so counts as a label.
ResultsCell number(std::string text) {
    return {std::move(text), true};
}

// An interval's bound, the exact `value` + `offset`: on paper at the place
// of the report line of its error, as a report writes it (every digit where
// the error is 0, which gives no place), else with every digit.
ResultsCell boundCell(const ExactValue& value, const Wide& offset, const ReportLine& line,
                      const ExactValue& error, bool paper, char separator) {
    // The sum is formed at Wide precision and general then cuts it to 15 digits, so this way of
    // writing a bound does not read the report line.
    if (!paper || sgn(error.magnitude) == 0)
        return number(general(digitsOf(wide(value) + offset), separator));
    return number(textAtPlaceOf(line, boundAt(value, offset, line.place), separator));
}

} // namespace

LegendLine legendLine(const FitRecord& r, char separator) {
    const LineFit& f = r.fit;
    // A record without an uncertain part is an ordinary fit, which gets the plain label, as does
    // an unweighted line through the origin.
    const FitMethod method = r.uncertain ? r.uncertain->method : FitMethod::Ordinary;
    const bool weighted = method == FitMethod::Weighted || method == FitMethod::OriginWeighted;
    const std::string label = method == FitMethod::York ? "dopasowanie (York)"
                              : weighted                ? "dopasowanie ważone"
                                                        : "dopasowanie";
    // A line through the origin has no intercept to name, so B is not read here. The weighted one
    // still carries the weighted label chosen above.
    if (method == FitMethod::Origin || method == FitMethod::OriginWeighted)
        return {label, "y = " + reportLine("A", f.A.exact, f.sA.exact, separator).value + "·x"};
    return {label, fittedLineText(f.A.exact, f.sA.exact, f.B.exact, f.sB.exact, separator)};
}

points::SignificantDigits studentT(std::string_view level, int degrees) {
    return digitsOf(quantile(level, degrees));
}

std::vector<Interval> confidenceIntervals(const FitRecord& r) {
    std::vector<Interval> intervals;
    const Wide A = wide(r.fit.A.exact), B = wide(r.fit.B.exact), sA = wide(r.fit.sA.exact),
               sB = wide(r.fit.sB.exact);
    for (const Level& level : levels) {
        // Two fitted parameters leave n - 2 degrees of freedom, so 10 points give 8 and the record
        // needs at least 3. The count is taken from the fit's n, not from the dof of an uncertain
        // fit.
        const Wide t = quantile(level.decimal, static_cast<int>(r.fit.n - 2));
        intervals.push_back({level.decimal, digitsOf(t), digitsOf(A - t * sA), digitsOf(A + t * sA),
                             digitsOf(B - t * sB), digitsOf(B + t * sB)});
    }
    return intervals;
}

namespace {

// The normal distribution's two-sided quantile at 50 digits.
Wide normalQuantile(std::string_view level) {
    // The default distribution has mean 0 and deviation 1, so its quantile multiplies an error
    // directly, as Student's t does; 0.95 gives about 1.96.
    const boost::math::normal_distribution<Wide> distribution;
    const Wide tail = (1 - Wide(std::string(level))) / 2;
    return boost::math::quantile(boost::math::complement(distribution, tail));
}

// The intervals of A (and of B, with an intercept) at the four levels, with
// the quantile `q` of each level and the errors sA, sB; on paper each bound
// at the place of the report line that these errors give A or B, so that
// the intervals of the scaled errors keep the digits that their width needs.
void addIntervals(std::vector<ResultsRow>& rows, const UncertainFit& f, const FitResult& sA,
                  const FitResult& sB, const std::function<Wide(std::string_view)>& q,
                  const std::string& quantileName, char separator, bool paper) {
    // Through the origin both the head and the rows stop after A's bounds. The two tests of this
    // flag must agree, or the columns would no longer match their headings.
    const bool line = f.method != FitMethod::Origin && f.method != FitMethod::OriginWeighted;
    ResultsRow head{{"poziom"}, {quantileName}, {"A od"}, {"A do"}};
    if (line) {
        head.push_back({"B od"});
        head.push_back({"B do"});
    }
    rows.push_back(head);
    const ReportLine a = reportLine("A", f.A.exact, sA.exact, separator),
                     b = reportLine("B", f.B.exact, sB.exact, separator);
    const Wide errorA = wide(sA.exact), errorB = wide(sB.exact);
    for (const Level& level : levels) {
        // The tail of each level is below one half, so k is positive: -k times the error gives the
        // lower bound and +k the upper. One k serves A and B.
        const Wide k = q(level.decimal);
        ResultsRow row{number(percent(level.decimal, separator)),
                       number(general(digitsOf(k), separator)),
                       boundCell(f.A.exact, -k * errorA, a, sA.exact, paper, separator),
                       boundCell(f.A.exact, k * errorA, a, sA.exact, paper, separator)};
        if (line) {
            row.push_back(boundCell(f.B.exact, -k * errorB, b, sB.exact, paper, separator));
            row.push_back(boundCell(f.B.exact, k * errorB, b, sB.exact, paper, separator));
        }
        rows.push_back(row);
    }
}

// The results of a fit by the uncertainties or through the origin: the
// method, A (and B) with each kind of uncertainty it has, labelled with
// what it means, cov(A, B), χ², ν, χ²/ν, p, r or the uncentred R², the
// intervals and the report lines, which use the absolute uncertainties.
std::vector<ResultsRow> uncertainRows(const FitRecord& r, const UncertainFit& f, char separator,
                                      const LineUnits& units, bool paper) {
    // The presence of chi2 marks a fit as weighted, York's included. From then on chi2PerDof, p,
    // sAScaled and sBScaled are read without a test of their own, sBScaled even for a line through
    // the origin, so whoever sets chi2 must set them too.
    const bool weighted = f.chi2.has_value();
    const bool york = f.method == FitMethod::York;
    // Of the methods that come here, these two have an intercept. For the others the rows on B,
    // cov(A, B) and the weighted r are left out.
    const bool line = f.method == FitMethod::Weighted || york;
    const std::string stated =
        york ? "z podanych u(x) i u(y), wg Yorka i in. 2004" : "z podanych u(y)";
    const std::string absolute = weighted ? "niepewność bezwzględna (" + stated + ")"
                                          : "błąd standardowy (z rozrzutu reszt)";
    const std::string scaled = "niepewność przeskalowana (× √(χ²/ν))";
    // The units go into these report lines alone; addIntervals builds its own lines, without
    // units, to find the places of the bounds.
    const ReportLine a = reportLine("A", f.A.exact, f.sA.exact, separator, units.a),
                     b = reportLine("B", f.B.exact, f.sB.exact, separator, units.b);
    const std::string reportHeading =
        weighted ? "Do sprawozdania (niepewność bezwzględna " + stated + ", zaokrąglona w górę)"
                 : std::string("Do sprawozdania (niepewność standardowa zaokrąglona w górę)");
    std::vector<ResultsRow> rows;
    rows.push_back({{"Liczba punktów"}, number(std::to_string(f.n))});
    rows.push_back({{"Zakres dopasowania (wiersze)"},
                    number(std::to_string(r.firstRow)),
                    number(std::to_string(r.lastRow))});
    rows.push_back({{"Metoda"}, {methodName(f.method)}});
    // On paper the report lines come first, ahead of the details; for the clipboard they follow
    // the intervals, with their LaTeX forms.
    if (paper) {
        rows.push_back({{reportHeading}});
        rows.push_back({{a.text}});
        if (line)
            rows.push_back({{b.text}});
    }
    // The head must grow in the same order as the cells in resultRow. A weighted fit has 7 columns
    // on the clipboard (name, value, two errors, then the three numbers at full precision) and 4
    // on paper; an unweighted one has 5 and 3.
    ResultsRow head{{""}, {"wartość"}, {absolute}};
    if (weighted)
        head.push_back({scaled});
    if (!paper) {
        head.push_back({"wartość (pełna dokładność)"});
        head.push_back({absolute + " (pełna dokładność)"});
        if (weighted)
            head.push_back({scaled + " (pełna dokładność)"});
    }
    rows.push_back(head);
    const auto resultRow = [&](const char* name, const FitResult& value, const FitResult& error,
                               const std::optional<FitResult>& scaledError) {
        ResultsRow row{
            {name}, number(generalText(value, separator)), number(generalText(error, separator))};
        // The head asks whether the fit is weighted, while this asks for the scaled error itself.
        // The columns line up as long as scaled errors come exactly with chi2.
        if (scaledError)
            row.push_back(number(generalText(*scaledError, separator)));
        if (!paper) {
            // The full-precision columns are written from the nearest double, in the same order as
            // the rounded ones before them.
            row.push_back(number(points::shortestText(value.nearest, separator)));
            row.push_back(number(points::shortestText(error.nearest, separator)));
            if (scaledError)
                row.push_back(number(points::shortestText(scaledError->nearest, separator)));
        }
        rows.push_back(row);
    };
    resultRow("A", f.A, f.sA, f.sAScaled);
    if (line) {
        resultRow("B", f.B, f.sB, f.sBScaled);
        rows.push_back({{"cov(A, B) (" + stated + ")"}, number(generalText(f.cov, separator))});
    }
    if (weighted) {
        rows.push_back({{york ? "S (χ² Yorka)" : "χ²"}, number(generalText(*f.chi2, separator))});
        rows.push_back({{"ν (liczba stopni swobody)"}, number(std::to_string(f.dof))});
        rows.push_back({{"χ²/ν"}, number(generalText(*f.chi2PerDof, separator))});
        rows.push_back({{"p = P(χ²_ν ≥ χ²)"}, number(generalText(*f.p, separator))});
    }
    if (f.s)
        rows.push_back(
            {{"s (odchylenie standardowe reszt)"}, number(generalText(*f.s, separator))});
    // An r is taken to come with its rSquared, which is read untested. A line with an intercept
    // but no r gets neither row, because the other branch is for lines through the origin, whose
    // R² is uncentred.
    if (line && f.r) {
        rows.push_back({{"r (ważony)"}, number(correlationText(*f.r, separator))});
        rows.push_back({{"R² (ważony)"}, number(generalText(*f.rSquared, separator))});
    } else if (!line && f.rSquared) {
        rows.push_back({{"R² (nieodśrodkowany)"}, number(generalText(*f.rSquared, separator))});
    }
    // The degrees come from the fit, not from n - 2, because a line through the origin has one
    // parameter fewer than a line with an intercept.
    const int dof = static_cast<int>(f.dof);
    const auto student = [dof](std::string_view level) { return quantile(level, dof); };
    const std::string degrees = points::polishCount(f.dof, "stopień", "stopnie", "stopni");
    // Absolute uncertainties count as known, so their intervals use normal quantiles. The scaled
    // ones contain χ²/ν, estimated from the scatter of the same points, and so need Student's t
    // with ν degrees of freedom.
    if (weighted) {
        rows.push_back({{"Przedziały ufności z niepewności bezwzględnych (rozkład normalny)"}});
        addIntervals(rows, f, f.sA, f.sB, normalQuantile, "z", separator, paper);
        rows.push_back({{"Przedziały ufności z niepewności przeskalowanych (t Studenta, " +
                         degrees + " swobody)"}});
        addIntervals(rows, f, *f.sAScaled, *f.sBScaled, student, "t", separator, paper);
    } else {
        rows.push_back({{"Przedziały ufności (t Studenta, " + degrees + " swobody)"}});
        addIntervals(rows, f, f.sA, f.sB, student, "t", separator, paper);
    }
    if (!paper) {
        rows.push_back({{reportHeading}});
        rows.push_back({{"do tekstu"}});
        rows.push_back({{a.text}});
        if (line)
            rows.push_back({{b.text}});
        rows.push_back({{"LaTeX"}});
        rows.push_back({{a.latex}});
        if (line)
            rows.push_back({{b.latex}});
    }
    return rows;
}

} // namespace

std::vector<ResultsRow> resultsRows(const FitRecord& r, char separator, const LineUnits& units,
                                    ResultsFor purpose) {
    const LineFit& f = r.fit;
    // The uncertain fit has its own layout and returns here. All that follows may therefore assume
    // an ordinary line with an intercept and n - 2 degrees of freedom.
    if (r.uncertain)
        return uncertainRows(r, *r.uncertain, separator, units, purpose == ResultsFor::Paper);
    const bool paper = purpose == ResultsFor::Paper;
    const ReportLine a = reportLine("A", f.A.exact, f.sA.exact, separator, units.a),
                     b = reportLine("B", f.B.exact, f.sB.exact, separator, units.b);
    std::vector<ResultsRow> rows;
    rows.push_back({{"Liczba punktów"}, number(std::to_string(f.n))});
    rows.push_back({{"Zakres dopasowania (wiersze)"},
                    number(std::to_string(r.firstRow)),
                    number(std::to_string(r.lastRow))});
    if (paper) {
        rows.push_back({{"Wyniki (niepewność standardowa zaokrąglona w górę)"}});
        rows.push_back({{a.text}});
        rows.push_back({{b.text}});
    } else {
        rows.push_back({{""},
                        {"wartość"},
                        {"błąd standardowy"},
                        {"wartość (pełna dokładność)"},
                        {"błąd (pełna dokładność)"}});
        // The tuples hold pointers, so the loop runs over A and B without copying their results.
        // The five cells of each row follow the order of the heading above.
        for (const auto& [name, value, error] :
             {std::tuple{"A", &f.A, &f.sA}, std::tuple{"B", &f.B, &f.sB}})
            rows.push_back({{name},
                            number(shownText(*value, separator)),
                            number(shownText(*error, separator)),
                            number(points::shortestText(value->nearest, separator)),
                            number(points::shortestText(error->nearest, separator))});
    }
    // Both rows depend on r, which is undefined when all y are equal. With r set, rSquared is read
    // without a test.
    if (f.r) {
        rows.push_back({{"r"}, number(correlationText(*f.r, separator))});
        rows.push_back({{"R²"}, number(generalText(*f.rSquared, separator))});
    }
    rows.push_back({{"s (odchylenie standardowe reszt)"}, number(generalText(f.s, separator))});
    // polishCount picks the noun's form to suit the number, so 12 points give "10 stopni swobody".
    rows.push_back({{"Przedziały ufności (t Studenta, " +
                     points::polishCount(f.n - 2, "stopień", "stopnie", "stopni") + " swobody)"}});
    rows.push_back({{"poziom"}, {"t"}, {"A od"}, {"A do"}, {"B od"}, {"B do"}});
    // On paper, each bound to the place of its report line.
    const Wide sA = wide(f.sA.exact), sB = wide(f.sB.exact);
    for (const Level& level : levels) {
        // One t serves both parameters: 12 points leave 10 degrees, and the level 0.95 then gives
        // t of about 2.228, so A's bounds are A ± 2.228 sA.
        const Wide t = quantile(level.decimal, static_cast<int>(f.n - 2));
        rows.push_back({number(percent(level.decimal, separator)),
                        number(general(digitsOf(t), separator)),
                        boundCell(f.A.exact, -t * sA, a, f.sA.exact, paper, separator),
                        boundCell(f.A.exact, t * sA, a, f.sA.exact, paper, separator),
                        boundCell(f.B.exact, -t * sB, b, f.sB.exact, paper, separator),
                        boundCell(f.B.exact, t * sB, b, f.sB.exact, paper, separator)});
    }
    if (!paper) {
        // The lines a lab report takes as they are: for a text, and for LaTeX.
        rows.push_back({{"Do sprawozdania (niepewność standardowa zaokrąglona w górę)"}});
        rows.push_back({{"do tekstu"}});
        rows.push_back({{a.text}});
        rows.push_back({{b.text}});
        rows.push_back({{"LaTeX"}});
        rows.push_back({{a.latex}});
        rows.push_back({{b.latex}});
    }
    return rows;
}

std::string resultsText(const FitRecord& r, char separator, const LineUnits& units) {
    std::string text;
    // The purpose is left at its default, the clipboard. Rows differ in length and are not padded,
    // so a heading row gives a line without tabs.
    for (const ResultsRow& row : resultsRows(r, separator, units)) {
        for (std::size_t col = 0; col < row.size(); ++col)
            text += (col ? "\t" : "") + row[col].text;
        text += "\n";
    }
    return text;
}

namespace {

// The residuals of the uncertain fit's exact line (A and B rational).
std::vector<PointResidual> lineResiduals(const FitRecord& r) {
    // Rebuilds a signed rational from the separate sign and magnitude.
    const auto value = [](const ExactValue& v) {
        return v.negative ? mpq_class(-v.magnitude) : v.magnitude;
    };
    const mpq_class A = value(r.fit.A.exact), B = value(r.fit.B.exact);
    std::vector<PointResidual> out;
    for (std::size_t i = 0; i < r.xs.size(); ++i) {
        // A double converts to a rational at its exact binary value, so the product, sum and
        // difference carry no rounding error. B is added for every method, so for a line through
        // the origin it has to be exactly 0.
        const mpq_class fitted = A * mpq_class(r.xs[i]) + B;
        const mpq_class residual = mpq_class(r.ys[i]) - fitted;
        // roundExact takes the magnitude and the sign apart: a residual of -1/4 goes in as 1/4
        // with true. The false asks for the value itself; residuals passes true where it needs a
        // square root.
        out.push_back({roundExact(abs(fitted), false, sgn(fitted) < 0),
                       roundExact(abs(residual), false, sgn(residual) < 0)});
    }
    return out;
}

} // namespace

std::vector<Residual> residuals(const FitRecord& r) {
    // For an uncertain fit the residuals are taken from the record's own A and B; for an ordinary
    // one exactResiduals is given just the points.
    const std::vector<PointResidual> exact =
        r.uncertain ? lineResiduals(r) : exactResiduals(r.xs, r.ys);
    std::vector<Residual> out;
    // A list is used when it has one entry for each point. Otherwise the points are numbered from
    // 1 and the uncertainties are given as 0; u(x) also needs a full list of u(y).
    const bool rowsKnown = r.rows.size() == r.xs.size();
    const bool withUy = r.uncertain && r.uys.size() == r.xs.size();
    const bool withUx = withUy && r.uxs.size() == r.xs.size();
    // Weighted by u(y), a residual is read in units of its point's u(y);
    // York's, in units of the spread its weight stands for.
    Normalised by = Normalised::None;
    // York's weight needs both uncertainties. A York fit without a full u(x) list matches neither
    // branch, and its residuals stay without a normalised value.
    if (withUy && r.uncertain->method == FitMethod::York && withUx)
        by = Normalised::ByYorksWeight;
    else if (withUy && (r.uncertain->method == FitMethod::Weighted ||
                        r.uncertain->method == FitMethod::OriginWeighted))
        by = Normalised::ByUy;
    const mpq_class slope =
        r.fit.A.exact.negative ? mpq_class(-r.fit.A.exact.magnitude) : r.fit.A.exact.magnitude;
    for (std::size_t i = 0; i < r.xs.size(); ++i) {
        // The initialisers follow the order of Residual's fields, and normalised is left empty
        // until the branches below. A change of the field order must be repeated here.
        Residual point{rowsKnown ? r.rows[i] : static_cast<int>(i + 1),
                       r.xs[i],
                       r.ys[i],
                       exact[i].fitted,
                       exact[i].residual,
                       withUx ? r.uxs[i] : 0,
                       withUy ? r.uys[i] : 0,
                       by};
        const ExactValue& e = exact[i].residual.exact;
        // Dividing by u(y) needs it to be nonzero, since a rational has no infinity: a residual of
        // -0.3 with u(y) = 0.1 gives -3. York's value is the root of e² W with the sign put back:
        // e = -0.3, A = 2, u(x) = 0.2 and u(y) = 0.3 give W = 1 / (0.09 + 4 · 0.04) = 4, then
        // √0.36 = 0.6, so -0.6.
        if (by == Normalised::ByUy)
            point.normalised =
                roundExact(mpq_class(e.magnitude / mpq_class(r.uys[i])), false, e.negative);
        else if (by == Normalised::ByYorksWeight) // ±√(e² W)
            point.normalised = roundExact(
                mpq_class(e.magnitude * e.magnitude * yorkWeight(slope, r.uxs[i], r.uys[i])), true,
                e.negative);
        out.push_back(std::move(point));
    }
    return out;
}

namespace {

// The header of the residuals' table, with the normalised column when the
// fit has one.
std::vector<std::string> residualsHeader(const std::vector<Residual>& residuals) {
    std::vector<std::string> header{"Nr", "x", "y", "y dopasowane", "reszta"};
    // The first residual speaks for the whole list, since residuals gives every point the same
    // kind. An empty list yields the five common columns.
    const Normalised by = residuals.empty() ? Normalised::None : residuals.front().normalisedBy;
    if (by == Normalised::ByUy)
        header.push_back("reszta / u(y)");
    else if (by == Normalised::ByYorksWeight)
        header.push_back("reszta / √(u(y)² + A²·u(x)²)");
    return header;
}

} // namespace

std::vector<std::vector<std::string>> residualsTable(const std::vector<Residual>& residuals,
                                                     char separator) {
    std::vector<std::vector<std::string>> rows{residualsHeader(residuals)};
    for (const Residual& r : residuals) {
        rows.push_back({std::to_string(r.number), points::cellText(r.x, separator),
                        points::cellText(r.y, separator), generalText(r.fitted, separator),
                        generalText(r.residual, separator)});
        // This sixth cell has to appear exactly when residualsHeader added its column, so
        // normalised and normalisedBy must be set together.
        if (r.normalised)
            rows.back().push_back(generalText(*r.normalised, separator));
    }
    return rows;
}

namespace {

constexpr int shownDigits = 6;

// A general text with its "-" written as the minus sign.
std::string withMinusSign(std::string text) {
    std::string out;
    // Every "-" is replaced, that of an exponent included. The minus sign takes three bytes in
    // UTF-8, so the text's length in bytes is no longer its width, and the result is meant for
    // display, not for reading back as a number.
    for (const char c : text)
        out += c == '-' ? std::string("\u2212") : std::string(1, c);
    return out;
}

std::string shown(double value, char separator) {
    // The measured x and y are plain doubles and are rounded to nearest from the value itself:
    // 0.12345678 keeps the digits 123457.
    return withMinusSign(points::generalText(
        points::significantDigits(value, shownDigits, points::Rounding::Nearest), separator));
}

std::string shown(const FitResult& value, char separator) {
    // A fitted value or residual already carries its decimal digits, so these are cut instead of
    // going through the double again.
    return withMinusSign(
        points::generalText(points::cutDigits(value.digits, shownDigits), separator));
}

} // namespace

// Has the same rows and columns as residualsTable, and the shared header keeps them so; the
// difference lies in how the numbers are written.
std::vector<std::vector<std::string>> residualsShownTable(const std::vector<Residual>& residuals,
                                                          char separator) {
    std::vector<std::vector<std::string>> rows{residualsHeader(residuals)};
    for (const Residual& r : residuals) {
        rows.push_back({std::to_string(r.number), shown(r.x, separator), shown(r.y, separator),
                        shown(r.fitted, separator), shown(r.residual, separator)});
        if (r.normalised)
            rows.back().push_back(shown(*r.normalised, separator));
    }
    return rows;
}

std::string residualsText(const std::vector<Residual>& residuals, char separator) {
    std::string text;
    // The copied text is built from residualsTable, so it keeps the plain "-" and is not limited
    // to the 6 digits of the window's table.
    for (const auto& row : residualsTable(residuals, separator)) {
        for (std::size_t col = 0; col < row.size(); ++col)
            text += (col ? "\t" : "") + row[col];
        text += "\n";
    }
    return text;
}

} // namespace regression
