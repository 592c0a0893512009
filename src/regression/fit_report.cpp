// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit_report.h"

#include "points/conversions.h"
#include "points/number_text.h"
#include "points/polish_count.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <charconv>

namespace regression {

namespace {

// The shortest text that reads back to the same double, with `separator`.
std::string fullText(double value, char separator) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

std::string general(double value, char separator) {
    return points::FloatToStr(value, separator);
}

std::string percent(double level, char separator) {
    std::string text = points::FloatToStr(level * 100, separator);
    return text + " %";
}

constexpr double levels[] = {0.6827, 0.90, 0.95, 0.99};

} // namespace

double studentT(double level, int degrees) {
    const boost::math::students_t distribution(degrees);
    return boost::math::quantile(boost::math::complement(distribution, (1 - level) / 2));
}

std::vector<Interval> confidenceIntervals(const FitRecord& r) {
    std::vector<Interval> intervals;
    const double A = r.fit.A.nearest, B = r.fit.B.nearest, sA = r.fit.sA.nearest,
                 sB = r.fit.sB.nearest;
    for (const double level : levels) {
        const double t = studentT(level, r.fit.n - 2);
        intervals.push_back({level, t, A - t * sA, A + t * sA, B - t * sB, B + t * sB});
    }
    return intervals;
}

std::string resultsText(const FitRecord& r, char separator) {
    const LineFit& f = r.fit;
    const char tab = '\t';
    std::string text;
    text += "Liczba punktów\t" + std::to_string(f.n) + "\n";
    text += "Zakres dopasowania (wiersze)\t" + std::to_string(r.firstRow) + "\t" +
            std::to_string(r.lastRow) + "\n";
    text += "\twartość\tbłąd standardowy\twartość (pełna dokładność)\tbłąd (pełna dokładność)\n";
    text += "A" + std::string(1, tab) + shownText(f.A, separator) + tab +
            shownText(f.sA, separator) + tab + fullText(f.A.nearest, separator) + tab +
            fullText(f.sA.nearest, separator) + "\n";
    text += "B" + std::string(1, tab) + shownText(f.B, separator) + tab +
            shownText(f.sB, separator) + tab + fullText(f.B.nearest, separator) + tab +
            fullText(f.sB.nearest, separator) + "\n";
    if (f.r) {
        text += "r\t" + correlationText(*f.r, separator) + "\n";
        text += "R²\t" + general(f.r->nearest * f.r->nearest, separator) + "\n";
    }
    text += "s (odchylenie standardowe reszt)\t" + general(f.s.nearest, separator) + "\n";
    text += "Przedziały ufności (t Studenta, " +
            points::polishCount(f.n - 2, "stopień", "stopnie", "stopni") + " swobody" + ")\n";
    text += "poziom\tt\tA od\tA do\tB od\tB do\n";
    for (const Interval& i : confidenceIntervals(r))
        text += percent(i.level, separator) + tab + general(i.t, separator) + tab +
                general(i.aLow, separator) + tab + general(i.aHigh, separator) + tab +
                general(i.bLow, separator) + tab + general(i.bHigh, separator) + "\n";
    return text;
}

std::vector<Residual> residuals(const FitRecord& r) {
    std::vector<Residual> out;
    const long double A = r.fit.A.nearest, B = r.fit.B.nearest;
    for (std::size_t i = 0; i < r.xs.size(); ++i) {
        const double fitted = static_cast<double>(A * r.xs[i] + B);
        out.push_back({static_cast<int>(i + 1), r.xs[i], r.ys[i], fitted,
                       static_cast<double>(r.ys[i] - (A * r.xs[i] + B))});
    }
    return out;
}

std::vector<std::vector<std::string>> residualsTable(const std::vector<Residual>& residuals,
                                                     char separator) {
    std::vector<std::vector<std::string>> rows{{"Nr", "x", "y", "y dopasowane", "reszta"}};
    for (const Residual& r : residuals)
        rows.push_back({std::to_string(r.number), general(r.x, separator), general(r.y, separator),
                        general(r.fitted, separator), general(r.residual, separator)});
    return rows;
}

std::string residualsText(const std::vector<Residual>& residuals, char separator) {
    std::string text;
    for (const auto& row : residualsTable(residuals, separator)) {
        for (std::size_t col = 0; col < row.size(); ++col)
            text += (col ? "\t" : "") + row[col];
        text += "\n";
    }
    return text;
}

} // namespace regression
