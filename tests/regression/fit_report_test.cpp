// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/fit_report.h"

#include <gtest/gtest.h>

#include <cmath>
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

} // namespace

TEST(StudentT, MatchesPublishedQuantiles) {
    const struct {
        double level;
        int degrees;
        double t;
    } cases[] = {{0.95, 1, 12.7062047361747},
                 {0.95, 10, 2.22813885198627},
                 {0.99, 30, 2.74999565356723},
                 {0.90, 5, 2.01504837333302},
                 {0.6827, 1000, 1.00045}};
    for (const auto& c : cases)
        EXPECT_NEAR(studentT(c.level, c.degrees), c.t, c.degrees == 1000 ? 1e-4 : 1e-12 * c.t)
            << c.level << ", " << c.degrees;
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
              "%\t1,32131546244569\t1,95436897107093\t2,12563102892907\t-0,284510230834155\t0,"
              "184510230834156\n"
              "90 "
              "%\t2,91998558035373\t1,85076330610638\t2,22923669389362\t-0,56824602976619\t0,"
              "468246029766191\n"
              "95 "
              "%\t4,30265272974946\t1,76115623343197\t2,31884376656803\t-0,813645104845072\t0,"
              "713645104845072\n"
              "99 "
              "%\t9,92484320091829\t1,39679664742493\t2,68320335257507\t-1,81148492634158\t1,"
              "71148492634159\n");
    const std::string point = resultsText(scattered(), '.');
    EXPECT_NE(point.find("A\t2.040E+0\t6.481E-2\t2.04\t0.06480740698407837\n"), std::string::npos);
    EXPECT_NE(point.find("95 %\t4.30265272974946\t1.76115623343197\t"), std::string::npos);
    EXPECT_EQ(point.find(','), point.find("Studenta,") + 8); // the only comma is the text's own
}

TEST(Residuals, AreTheDistancesFromTheDrawnLine) {
    const FitRecord r = scattered();
    const std::vector<Residual> res = residuals(r);
    ASSERT_EQ(res.size(), 4u);
    for (const Residual& p : res) {
        EXPECT_NEAR(p.fitted, 2.04 * p.x - 0.05, 1e-12);
        EXPECT_NEAR(p.residual, p.y - p.fitted, 1e-12);
    }
    EXPECT_EQ(res[2].number, 3);
    // Least squares: the residuals sum to zero.
    EXPECT_NEAR(std::accumulate(res.begin(), res.end(), 0.0,
                                [](double s, const Residual& p) { return s + p.residual; }),
                0, 1e-12);
    const std::string text = residualsText(res, ',');
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "Nr\tx\ty\ty dopasowane\treszta\n1\t1\t2\t1,99\t0,00999999999999979\n");
}
