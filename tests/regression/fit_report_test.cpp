// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/fit_report.h"
#include "regression/york_fit.h"

#include "support/reference_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>

using namespace regression;

namespace {

FitRecord scattered() {
    FitRecord r;
    r.firstRow = 1;
    r.lastRow = 4;
    r.xs = {1, 2, 3, 4};
    r.ys = {2, 4.1, 5.9, 8.2};
    r.fit = fitLine(r.xs, r.ys);
    return r;
}

std::string general(const points::SignificantDigits& digits) {
    return points::generalText(points::cutDigits(digits, 15), ',');
}

// Sets whose exact fitted values and residuals are known from rationals
// (data/report_references.py); A and B rounded to doubles first would
// miss them.
struct ExactResiduals {
    const char* what;
    std::vector<double> xs, ys;
    std::vector<std::pair<const char*, const char*>> texts; // fitted y, residual
};

const ExactResiduals residualSets[] = {
    {"scattered",
     {1, 2, 3, 4},
     {2, 4.1, 5.9, 8.2},
     {{"1,99", "0,00999999999999996"},
      {"4,03", "0,0699999999999998"},
      {"6,07", "-0,169999999999999"},
      {"8,11", "0,0899999999999997"}}},
    {"offset 1e13",
     {1e13 + 1, 1e13 + 2, 1e13 + 3, 1e13 + 4},
     {1, 2.1, 2.9, 4.2},
     {{"0,99", "0,01"},
      {"2,03", "0,0700000000000001"},
      {"3,07", "-0,17"},
      {"4,11", "0,0900000000000001"}}},
    {"time stamps",
     {1700000000.125, 1700000000.375, 1700000000.625, 1700000000.875, 1700000001.125,
      1700000001.375, 1700000001.625, 1700000001.875},
     {20.48, 20.61, 20.69, 20.82, 20.9, 20.98, 21.11, 21.19},
     {{"20,4966666666667", "-0,0166666666666663"},
      {"20,5969047619048", "0,0130952380952374"},
      {"20,6971428571429", "-0,00714285714285598"},
      {"20,797380952381", "0,0226190476190478"},
      {"20,897619047619", "0,00238095238095081"},
      {"20,9978571428571", "-0,0178571428571426"},
      {"21,0980952380952", "0,0119047619047611"},
      {"21,1983333333333", "-0,00833333333333227"}}},
};

const struct {
    int degrees;
    const char* t[4]; // at 68.27, 90, 95 and 99 %
} quantiles[] = {
#include "data/student_t_quantiles.inc"
};

} // namespace

// Every quantile the block can show, 1 to 120 degrees of freedom, against
// an independent 60-digit computation.
TEST(StudentT, EveryQuantileTextIsExact) {
    const char* levels[] = {"0.6827", "0.90", "0.95", "0.99"};
    for (const auto& q : quantiles)
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(general(studentT(levels[l], q.degrees)), q.t[l])
                << levels[l] << ", " << q.degrees << " degrees";
}

// The block that "Kopiuj wyniki" puts on the clipboard, for the scattered
// points of the worked example.
TEST(ResultsText, ListsTheFitItsErrorsAndItsIntervals) {
    EXPECT_EQ(resultsText(scattered(), ','),
              "Liczba punktów\t4\n"
              "Zakres dopasowania (wiersze)\t1\t4\n"
              "\twartość\tbłąd standardowy\twartość (pełna dokładność)\tbłąd (pełna dokładność)\n"
              "A\t2,040E+0\t6,481E-2\t2,04\t0,06480740698407837\n"
              "B\t-5,000E-2\t1,775E-1\t-0,04999999999999982\t0,17748239349298786\n"
              "r\t0,998992298023759\n"
              "R²\t0,997985611510791\n"
              "s (odchylenie standardowe reszt)\t0,144913767461894\n"
              "Przedziały ufności (t Studenta, 2 stopnie swobody)\n"
              "poziom\tt\tA od\tA do\tB od\tB do\n"
              "68,27 "
              "%\t1,32131546244569\t1,95436897107093\t2,12563102892907\t-0,284510230834156\t0,"
              "184510230834156\n"
              "90 "
              "%\t2,91998558035373\t1,85076330610638\t2,22923669389362\t-0,56824602976619\t0,"
              "468246029766191\n"
              "95 "
              "%\t4,30265272974946\t1,76115623343197\t2,31884376656803\t-0,813645104845072\t0,"
              "713645104845073\n"
              "99 "
              "%\t9,92484320091829\t1,39679664742492\t2,68320335257507\t-1,81148492634159\t1,"
              "71148492634159\n"
              "Do sprawozdania (niepewność standardowa zaokrąglona w górę)\n"
              "do tekstu\n"
              "A = (2,040 ± 0,065)\n"
              "B = (−0,05 ± 0,18)\n"
              "LaTeX\n"
              "$A = (2{,}040 \\pm 0{,}065)$\n"
              "$B = (-0{,}05 \\pm 0{,}18)$\n");
    const std::string point = resultsText(scattered(), '.');
    EXPECT_NE(point.find("A\t2.040E+0\t6.481E-2\t2.04\t0.06480740698407837\n"), std::string::npos);
    EXPECT_NE(point.find("95 %\t4.30265272974946\t1.76115623343197\t"), std::string::npos);
    EXPECT_EQ(point.find(','), point.find("Studenta,") + 8); // the only comma is the text's own
}

// The printed block reads like a report: the report lines with their
// units in place of the full-precision columns, each bound rounded to the
// place of its report line, no LaTeX.
TEST(ResultsRows, OnPaperRoundTheBoundsAsTheReportLinesAndLeaveOutLatex) {
    std::string page;
    for (const ResultsRow& row : resultsRows(scattered(), ',', {"m/kg", "m"}, ResultsFor::Paper)) {
        for (std::size_t col = 0; col < row.size(); ++col)
            page += (col ? "\t" : "") + row[col].text;
        page += "\n";
    }
    EXPECT_EQ(page, "Liczba punktów\t4\n"
                    "Zakres dopasowania (wiersze)\t1\t4\n"
                    "Wyniki (niepewność standardowa zaokrąglona w górę)\n"
                    "A = (2,040 ± 0,065) m/kg\n"
                    "B = (−0,05 ± 0,18) m\n"
                    "r\t0,998992298023759\n"
                    "R²\t0,997985611510791\n"
                    "s (odchylenie standardowe reszt)\t0,144913767461894\n"
                    "Przedziały ufności (t Studenta, 2 stopnie swobody)\n"
                    "poziom\tt\tA od\tA do\tB od\tB do\n"
                    "68,27 %\t1,32131546244569\t1,954\t2,126\t−0,28\t0,18\n"
                    "90 %\t2,91998558035373\t1,851\t2,229\t−0,57\t0,47\n"
                    "95 %\t4,30265272974946\t1,761\t2,319\t−0,81\t0,71\n"
                    "99 %\t9,92484320091829\t1,397\t2,683\t−1,81\t1,71\n");
    // Scaled as their line; t = 12,706 at 95 % (one degree of freedom).
    FitRecord small;
    small.firstRow = 1;
    small.lastRow = 3;
    small.xs = {0, 1, 2};
    small.ys = {0.001, 0.002, 0.003049};
    small.fit = fitLine(small.xs, small.ys);
    const ReportLine a = reportLine("A", small.fit.A.exact, small.fit.sA.exact, ',');
    ASSERT_EQ(a.text, "A = (1,025 ± 0,015)·10⁻³");
    const auto rows = resultsRows(small, ',', {}, ResultsFor::Paper);
    const ResultsRow& at95 = rows[rows.size() - 2];
    ASSERT_EQ(at95[0].text, "95 %");
    EXPECT_EQ(at95[2].text, "0,845·10⁻³"); // 1,0245·10⁻³ ∓ 12,706·0,014145·10⁻³
    EXPECT_EQ(at95[3].text, "1,204·10⁻³");
}

TEST(Residuals, AreTheExactDistancesFromTheExactLineRoundedOnce) {
    for (const ExactResiduals& set : residualSets) {
        FitRecord r;
        r.xs = set.xs;
        r.ys = set.ys;
        r.fit = fitLine(r.xs, r.ys);
        const std::vector<Residual> res = residuals(r);
        ASSERT_EQ(res.size(), set.texts.size()) << set.what;
        const auto table = residualsTable(res, ',');
        for (std::size_t i = 0; i < res.size(); ++i) {
            EXPECT_EQ(res[i].number, static_cast<int>(i + 1));
            EXPECT_EQ(table[i + 1][3], set.texts[i].first) << set.what << ", point " << i + 1;
            EXPECT_EQ(table[i + 1][4], set.texts[i].second) << set.what << ", point " << i + 1;
        }
        // Each double within half an ulp of its exact value: their sum
        // stays within the rounding of the exact sum, which is 0.
        double sum = 0, bound = 0;
        for (const Residual& p : res) {
            sum += p.residual.nearest;
            bound += std::fabs(p.residual.nearest) * 0x1p-52;
        }
        EXPECT_LE(std::fabs(sum), 2 * bound) << set.what;
    }
    const FitRecord r = scattered();
    const std::string text = residualsText(residuals(r), ',');
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "Nr\tx\ty\ty dopasowane\treszta\n1\t1\t2\t1,99\t0,00999999999999996\n");
}

// Points in rows 2, 3, 5 and 7: "Nr" is the row; the window's table shows
// at most 6 significant digits and the minus sign, the copy every digit.
TEST(Residuals, AreNumberedByTheirRowAndShownWithSixDigits) {
    FitRecord r = scattered();
    r.rows = {2, 3, 5, 7};
    const std::vector<Residual> res = residuals(r);
    const std::vector<std::vector<std::string>> shown = residualsShownTable(res, ',');
    const std::vector<std::vector<std::string>> expected{{"Nr", "x", "y", "y dopasowane", "reszta"},
                                                         {"2", "1", "2", "1,99", "0,01"},
                                                         {"3", "2", "4,1", "4,03", "0,07"},
                                                         {"5", "3", "5,9", "6,07", "\u22120,17"},
                                                         {"7", "4", "8,2", "8,11", "0,09"}};
    EXPECT_EQ(shown, expected);
    const std::string copied = residualsText(res, ',');
    EXPECT_EQ(copied.substr(0, copied.find('\n', copied.find('\n') + 1) + 1),
              "Nr\tx\ty\ty dopasowane\treszta\n2\t1\t2\t1,99\t0,00999999999999996\n");
    EXPECT_NE(copied.find("\n5\t3\t5,9\t"), std::string::npos);
    // Six digits of a value that has more, and of one in exponent form.
    r = scattered();
    r.xs = {1.23456789, 2, 3, 4e-7};
    r.fit = fitLine(r.xs, r.ys);
    const auto wide = residualsShownTable(residuals(r), '.');
    EXPECT_EQ(wide[1][1], "1.23457");
    EXPECT_EQ(wide[4][1], "4E\u22127");
    EXPECT_EQ(wide[1][0], "1"); // no rows known: numbered from 1
}

// The bounds of the intervals of offset and time-stamp data, each the exact
// A ± t sA, B ± t sB rounded once.
TEST(ConfidenceIntervals, BoundsAreExact) {
    const struct {
        const char* what;
        std::vector<double> xs, ys;
        const char* bounds[4][5]; // t, A from, A to, B from, B to
    } cases[] = {
        {"offset 1e13",
         residualSets[1].xs,
         residualSets[1].ys,
         {{"1,32131546244569", "0,954368971070926", "1,12563102892907", "-11256310289291",
           "-9543689710709,09"},
          {"2,91998558035373", "0,850763306106375", "1,22923669389363", "-12292366938936,8",
           "-8507633061063,33"},
          {"4,30265272974946", "0,76115623343197", "1,31884376656803", "-13188437665681,1",
           "-7611562334319,05"},
          {"9,92484320091829", "0,396796647424922", "1,68320335257508", "-16832033525752,4",
           "-3967966474247,66"}}},
        {"time stamps",
         residualSets[2].xs,
         residualSets[2].ys,
         {{"1,09059490707683", "0,390141646013082", "0,41176311589168", "-699997276,580118",
           "-663240777,764882"},
          {"1,9431802805153", "0,381690227043897", "0,420214534860865", "-714364688,836185",
           "-648873365,508815"},
          {"2,44691185114497", "0,376696889503719", "0,425207872401043", "-722853362,659481",
           "-640384691,685519"},
          {"3,70742802132478", "0,36420177686924", "0,437702985035522", "-744095054,15059",
           "-619143000,19441"}}},
    };
    for (const auto& c : cases) {
        FitRecord r;
        r.xs = c.xs;
        r.ys = c.ys;
        r.fit = fitLine(r.xs, r.ys);
        const std::vector<Interval> intervals = confidenceIntervals(r);
        ASSERT_EQ(intervals.size(), 4u);
        for (int l = 0; l < 4; ++l) {
            const Interval& i = intervals[l];
            const std::string shown[] = {general(i.t), general(i.aLow), general(i.aHigh),
                                         general(i.bLow), general(i.bHigh)};
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(shown[k], c.bounds[l][k]) << c.what << ", " << i.level << ", " << k;
        }
    }
}

namespace {

// Pearson's data with York's weights ω(x), ω(y), u = 1/sqrt(ω), as York's
// fit records it.
FitRecord pearsonYork() {
    FitRecord r;
    r.firstRow = 1;
    r.lastRow = 10;
    r.xs = {0.0, 0.9, 1.8, 2.6, 3.3, 4.4, 5.2, 6.1, 6.5, 7.4};
    r.ys = {5.9, 5.4, 4.4, 4.6, 3.5, 3.7, 2.8, 2.8, 2.4, 1.5};
    const double wx[] = {1000, 1000, 500, 800, 200, 80, 60, 20, 1.8, 1};
    const double wy[] = {1, 1.8, 4, 8, 20, 20, 70, 70, 100, 500};
    for (int i = 0; i < 10; ++i) {
        r.uxs.push_back(1 / std::sqrt(wx[i]));
        r.uys.push_back(1 / std::sqrt(wy[i]));
    }
    const UncertainFit f = fitYork(r.xs, r.ys, r.uxs, r.uys);
    r.fit = asLineFit(f);
    r.uncertain = f;
    return r;
}

mpf_class valueOf(const ExactValue& v, mp_bitcnt_t bits) {
    mpf_class m(v.magnitude, bits);
    if (v.root)
        m = sqrt(m);
    return v.negative ? mpf_class(-m, bits) : m;
}

std::string minusSign(std::string text) {
    if (!text.empty() && text[0] == '-')
        text.replace(0, 1, "\u2212");
    return text;
}

} // namespace

// York's residuals in the spread their weights stand for: with the fit's
// exact A and B, (y − A x − B)/√(u(y)² + A² u(x)²), worked out here at 600
// digits by division and a square root of the spread, every digit of the
// copy (the digit rule's 15) and of the window's table (6) from it; their
// squares add up to York's S.
TEST(Residuals, YorksAreWeightedByTheSpreadOfBothUncertainties) {
    const FitRecord r = pearsonYork();
    const std::vector<Residual> res = residuals(r);
    const auto copied = residualsTable(res, ',');
    const auto shown = residualsShownTable(res, ',');
    const std::string column = "reszta / √(u(y)² + A²·u(x)²)";
    ASSERT_EQ(copied.front().size(), 6u);
    EXPECT_EQ(copied.front().back(), column);
    EXPECT_EQ(shown.front().back(), column);
    const std::string text = residualsText(res, ',');
    EXPECT_EQ(text.substr(0, text.find('\n')), "Nr\tx\ty\ty dopasowane\treszta\t" + column);

    constexpr mp_bitcnt_t bits = 2000;
    const mpf_class A = valueOf(r.fit.A.exact, bits), B = valueOf(r.fit.B.exact, bits);
    mpf_class sum(0, bits);
    for (std::size_t i = 0; i < r.xs.size(); ++i) {
        const mpf_class ux(r.uxs[i], bits), uy(r.uys[i], bits);
        const mpf_class e = mpf_class(r.ys[i], bits) - A * r.xs[i] - B;
        const mpf_class spread = sqrt(mpf_class(uy * uy + A * A * ux * ux, bits));
        const mpf_class weighted = e / spread;
        sum += weighted * weighted;
        const points::SignificantDigits digits = referenceDigits(weighted, 18);
        EXPECT_EQ(copied[i + 1].back(), points::generalText(points::cutDigits(digits, 15), ','))
            << "point " << i + 1;
        EXPECT_EQ(shown[i + 1].back(),
                  minusSign(points::generalText(points::cutDigits(digits, 6), ',')))
            << "point " << i + 1;
        EXPECT_EQ(res[i].ux, r.uxs[i]);
        EXPECT_EQ(res[i].uy, r.uys[i]);
    }
    EXPECT_EQ(points::generalText(points::cutDigits(referenceDigits(sum, 18), 15), ','),
              generalText(*r.uncertain->chi2, ','));
}

namespace {

// A fit weighted by u(y) (none: unweighted), or through the origin, as
// the fit command records it.
FitRecord weightedRecord(std::vector<double> xs, std::vector<double> ys, std::vector<double> uys,
                         bool origin) {
    WeightedSums sums;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (uys.empty())
            sums.add(xs[i], ys[i]);
        else
            sums.add(xs[i], ys[i], uys[i]);
    }
    const UncertainFit f = origin ? fitThroughOrigin(sums, !uys.empty()) : fitWeighted(sums);
    FitRecord r;
    r.firstRow = 1;
    r.lastRow = static_cast<int>(xs.size());
    r.xs = std::move(xs);
    r.ys = std::move(ys);
    r.fit = asLineFit(f);
    r.uncertain = f;
    r.uys = std::move(uys);
    return r;
}

// The intervals' rows of each fit, copied and printed.
struct IntervalReference {
    const char* what;
    std::vector<std::string> copied, paper;
};
const IntervalReference intervalReferences[] = {
#include "data/interval_references.inc"
};

// The rows of the intervals (those of a level), tab-separated.
std::vector<std::string> intervalRows(const std::vector<ResultsRow>& rows) {
    std::vector<std::string> out;
    for (const ResultsRow& row : rows) {
        const std::string& first = row.front().text;
        if (first.size() < 2 || first.substr(first.size() - 2) != " %")
            continue;
        std::string line;
        for (std::size_t col = 0; col < row.size(); ++col)
            line += (col ? "\t" : "") + row[col].text;
        out.push_back(line);
    }
    return out;
}

} // namespace

// The intervals of the fits by the uncertainties and through the origin:
// copied with every digit, printed with each bound at the place of the
// report line of its uncertainty, as the ordinary fit's are; the absolute
// ones from the normal distribution, the scaled ones from Student's t with
// ν, at 68,27, 90, 95 and 99 %. The references (data/interval_references.py)
// from exact rationals of the doubles, York's slope iterated, and the
// quantiles, all at 60 digits outside the program.
TEST(ResultsRows, TheIntervalsOfEveryFitAreCopiedWholeAndPrintedAtTheirReportLinesPlace) {
    const std::map<std::string, FitRecord> records = {
        {"weighted",
         weightedRecord({1, 2, 3, 4}, {2.1, 3.9, 6.2, 7.8}, {0.1, 0.2, 0.1, 0.4}, false)},
        {"through the origin", weightedRecord({4, 5, 6}, {3, 4, 4}, {}, true)},
        {"through the origin, weighted",
         weightedRecord({1, 2, 3}, {1.1, 1.9, 3.2}, {0.1, 0.3, 0.2}, true)},
        {"York", pearsonYork()},
    };
    ASSERT_EQ(std::size(intervalReferences), records.size());
    for (const IntervalReference& c : intervalReferences) {
        const FitRecord& record = records.at(c.what);
        EXPECT_EQ(intervalRows(resultsRows(record, ',')), c.copied) << c.what;
        EXPECT_EQ(intervalRows(resultsRows(record, ',', {}, ResultsFor::Paper)), c.paper) << c.what;
    }
}
