// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/fit_command.h"
#include "points/point_table.h"
#include "regression/fit_report.h"

#include "points/decimal_separator.h"

#include "support/plot_fixture.h"

#include <algorithm>

using namespace testing_support;
using platform::clBlack;
using platform::clBlue;
using platform::clRed;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

struct FitCommand : PlotFixture {
    FitCommand() { separator = ','; }

    std::string fit() {
        canvas.calls.clear();
        return messageOf([&] {
            commands::fitAndShow({table, ppocz, pkon, ilpunk, Label11, Label10, Label8, Label9,
                                  Label12, Label13, poziom, canvas, frame, separator, figure});
        });
    }
    void range(const char* first, const char* last) {
        ppocz.value = first;
        pkon.value = last;
    }
    std::vector<std::string> results() const {
        return {Label11.caption, Label9.caption, Label8.caption, Label13.caption, poziom.value};
    }

    FakeLabel Label8, Label9, Label10, Label11, Label12, Label13;
    FakeTextBox poziom{"0"};
};

const std::string invalidOp = "Invalid floating point operation";

} // namespace

TEST_F(FitCommand, ShowsTheLineItsErrorsAndTheCorrelationCoefficient) {
    struct Case {
        const char* what;
        Rows rows;
        const char* last;
        std::vector<std::string> shown; // A, B, sA, sB, r
    } cases[] = {
        {"exact line",
         {{"1", "2"}, {"2", "4"}, {"3", "6"}, {"4", "8"}},
         "4",
         {" 2,000E+0 ", " 0,000E+0 ", " 0,000E+0 ", " 0,000E+0 ", "1"}},
        {"falling line",
         {{"1", "3"}, {"2", "2"}, {"3", "1"}},
         "3",
         {" -1,000E+0 ", " 4,000E+0 ", " 0,000E+0 ", " 0,000E+0 ", "-1"}},
        {"scattered points",
         {{"1", "2"}, {"2", "4,1"}, {"3", "5,9"}, {"4", "8,2"}},
         "4",
         {" 2,040E+0 ", " -5,000E-2 ", " 6,481E-2 ", " 1,775E-1 ", "0,998992298023759"}},
    };
    for (const auto& c : cases) {
        table = points::PointTable();
        setPoints(c.rows);
        range("1", c.last);
        ASSERT_EQ(fit(), "") << c.what;
        EXPECT_EQ(results(), c.shown) << c.what;
        EXPECT_EQ(ilpunk.value, c.last) << c.what;
        EXPECT_EQ(Label10.caption, "\u00B1");
        EXPECT_EQ(Label12.caption, "\u00B1");
        EXPECT_EQ(Label8.fontColor, platform::clRed);
        EXPECT_EQ(Label13.fontColor, platform::clRed);
        EXPECT_EQ(Label9.fontColor, platform::clWindowText);
    }
}

TEST_F(FitCommand, ReadsTheRangeRowsAndCountsThemBeforeAnyArithmetic) {
    setPoints({{"1", "2"}, {"2", "4,1"}, {"3", ""}, {"4", "8,2"}, {"5", "9,9"}});
    struct Case {
        const char *first, *last;
        std::string message;
        const char* count;
    } cases[] = {
        {"1", "5", "", "4"},          // row 3 has no y
        {"1", "150", "", "4"},        // rows above 99 are never read
        {"5", "3", invalidOp, "0"},   // nothing to fit
        {"$1", " 2", invalidOp, "2"}, // two points, read as the run time reads integers
    };
    for (const auto& c : cases) {
        range(c.first, c.last);
        ilpunk.value = "x";
        const std::string message = fit();
        EXPECT_EQ(ilpunk.value, c.count) << c.first << ".." << c.last;
        EXPECT_EQ(message, c.message) << c.first << ".." << c.last;
    }
}

TEST_F(FitCommand, FailuresStopAtTheirStepLeavingWhatCameBefore) {
    struct Case {
        const char* what;
        Rows rows;
        const char *first, *last;
        std::string message;
        const char* count; // nullptr: ilpunk untouched
        bool linesShown;   // A, B and their errors written
    } cases[] = {
        {"ppocz not an integer",
         {{"1", "1"}},
         "a",
         "b",
         "'a' is not a valid integer value",
         nullptr,
         false},
        {"pkon not an integer",
         {{"1", "1"}},
         "1",
         "4.0",
         "'4.0' is not a valid integer value",
         nullptr,
         false},
        {"first row 0 is the header",
         {{"1", "1"}},
         "0",
         "4",
         "'    x' is not a valid floating point value",
         nullptr,
         false},
        {"negative first row",
         {{"1", "1"}},
         "-2",
         "4",
         "List index out of bounds (-2)",
         nullptr,
         false},
        {"a bad cell",
         {{"1", "1"}, {"2", "2,5.1"}},
         "1",
         "2",
         "'2,5.1' is not a valid floating point value",
         nullptr,
         false},
        {"two points", {{"1", "1"}, {"2", "2"}}, "1", "2", invalidOp, "2", false},
        {"equal x", {{"1", "1"}, {"1", "2"}, {"1", "3"}}, "1", "3", invalidOp, "3", false},
        {"equal y", {{"1", "5"}, {"2", "5"}, {"3", "5"}}, "1", "3", invalidOp, "3", true},
    };
    for (const auto& c : cases) {
        table = points::PointTable();
        points::numberTable(table);
        setPoints(c.rows);
        range(c.first, c.last);
        ilpunk.value = "keep";
        for (auto* label : {&Label8, &Label9, &Label11, &Label13})
            label->caption = "old";
        poziom.value = "old";
        EXPECT_EQ(fit(), c.message) << c.what;
        EXPECT_EQ(ilpunk.value, c.count ? c.count : "keep") << c.what;
        if (c.linesShown) {
            EXPECT_EQ(Label11.caption, " 0,000E+0 ") << c.what;
            EXPECT_EQ(Label9.caption, " 5,000E+0 ") << c.what;
            EXPECT_EQ(Label13.caption, " 0,000E+0 ") << c.what;
        } else {
            EXPECT_EQ(Label11.caption, "old") << c.what;
            EXPECT_EQ(Label13.caption, "old") << c.what;
        }
        EXPECT_EQ(poziom.value, "old") << c.what;
        EXPECT_TRUE(canvas.calls.empty()) << c.what;
    }
}

// Only a shown result beyond the double range overflows, and those shown
// before it stay.
TEST_F(FitCommand, AResultBeyondTheDoubleRangeOverflowsWhereItIsShown) {
    // x spread over 3e-310: the slope is 0, its error about 3e309.
    setPoints({{"0", "0"}, {"1E-310", "1"}, {"2E-310", "1"}, {"3E-310", "0"}});
    range("1", "4");
    EXPECT_EQ(fit(), "Floating point overflow");
    EXPECT_EQ(Label11.caption, " 0,000E+0 ");
    EXPECT_EQ(Label9.caption, " 5,000E-1 ");
    EXPECT_EQ(Label8.caption, "");
    EXPECT_EQ(Label13.caption, "");
    EXPECT_EQ(poziom.value, "0");

    // Results far beyond 1e154 that fit a double are shown.
    setPoints({{"1e155", "1"}, {"2e155", "2"}, {"3e155", "3"}});
    range("1", "3");
    EXPECT_EQ(fit(), "");
    EXPECT_EQ(results(), (std::vector<std::string>{" 1,000E-155 ", " 7,939E-17 ", " 3,438E-172 ",
                                                   " 7,426E-17 ", "1"}));
}

TEST_F(FitCommand, DrawsTheLineWithThePenTheLastDrawingLeft) {
    separator = '.';
    setPoints({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    ASSERT_EQ(draw(), "");
    range("1", "3");
    ASSERT_EQ(fit(), "");
    EXPECT_EQ(canvas.calls, (std::vector{moveTo(56, 185, clBlack), lineTo(251, 36, clBlack)}));

    // After range marks the line takes the mark's colour.
    for (const auto pen : {clRed, clBlue}) {
        canvas.pen = pen;
        ASSERT_EQ(fit(), "");
        EXPECT_EQ(canvas.calls, (std::vector{moveTo(56, 185, pen), lineTo(251, 36, pen)}));
    }
}

TEST_F(FitCommand, BeforeAnyDrawTheLineCollapsesToThePixelOrigin) {
    setPoints({{"1", "2"}, {"2", "4,1"}, {"3", "5,9"}});
    range("1", "3");
    ASSERT_EQ(fit(), "");
    EXPECT_EQ(canvas.calls, (std::vector{moveTo(0, 0, clBlack), lineTo(0, 0, clBlack)}));
}

// The line spans the fit range from its smallest to its largest x, whatever
// the order of the rows.
TEST_F(FitCommand, LineSpansTheWholeRangeForUnsortedRows) {
    separator = '.';
    setPoints({{"1", "1"}, {"2", "2"}, {"3", "3"}});
    ASSERT_EQ(draw(), "");
    for (const Rows& rows :
         {Rows{{"3", "3"}, {"1", "1"}, {"2", "2"}}, Rows{{"2", "2"}, {"1", "1"}, {"3", "3"}}}) {
        setPoints(rows);
        range("1", "3");
        ASSERT_EQ(fit(), "");
        EXPECT_EQ(canvas.calls, (std::vector{moveTo(56, 185, clBlack), lineTo(251, 36, clBlack)}))
            << rows.front().first;
    }
}

// A report's figure takes the draw's axes and rings without the plot's own
// "y", and the line of the last fit alone, in black, whatever the pen; a
// draw or a failed fit leaves it without a line.
TEST_F(FitCommand, TheFigureDrawsTheLastDrawAndOnlyTheLastFitsLine) {
    commands::FigureDrawing drawing;
    figure = &drawing;
    setPoints({{"1", "1"}, {"2", "2,2"}, {"3", "2,9"}, {"4", "4,1"}});
    ASSERT_EQ(draw(), "");
    std::vector<DrawCall> drawn = canvas.calls;
    const auto replayed = [&] {
        RecordingCanvas onto;
        drawing.replay(onto);
        return onto.calls;
    };
    std::vector<DrawCall> expected;
    for (const DrawCall& c : drawn)
        if (c.op != "Font" && c.op != "TextOut")
            expected.push_back(c);
    ASSERT_LT(expected.size(), drawn.size()); // the screen's "y" left out
    EXPECT_EQ(replayed(), expected);

    range("1", "4");
    ASSERT_EQ(fit(), "");
    canvas.pen = clRed; // as after a start-of-range mark
    range("2", "4");
    ASSERT_EQ(fit(), "");
    ASSERT_EQ(canvas.calls.size(), 2u); // the screen's second line, red
    EXPECT_EQ(canvas.calls[1].pen, clRed);
    std::vector<DrawCall> withLine = expected;
    withLine.push_back(moveTo(canvas.calls[0].a, canvas.calls[0].b, clBlack));
    withLine.push_back(lineTo(canvas.calls[1].a, canvas.calls[1].b, clBlack));
    EXPECT_EQ(replayed(), withLine);

    range("5", "3");
    EXPECT_EQ(fit(), invalidOp);
    EXPECT_EQ(replayed(), expected);
    range("1", "4");
    ASSERT_EQ(fit(), "");
    ASSERT_EQ(draw(), "");
    EXPECT_EQ(replayed(), expected);
}

namespace {

struct UncertainFitCommand : FitCommand {
    std::string fitWith(bool throughOrigin) {
        canvas.calls.clear();
        return messageOf([&] {
            commands::FitTargets targets{table,   ppocz,  pkon,   ilpunk,    Label11,
                                         Label10, Label8, Label9, Label12,   Label13,
                                         poziom,  canvas, frame,  separator, figure};
            targets.method = &method;
            targets.uncertainties = true;
            targets.throughOrigin = throughOrigin;
            record = commands::fitAndShow(targets);
        });
    }
    void setUy(const std::vector<std::string>& uy) {
        for (std::size_t i = 0; i < uy.size(); ++i)
            table.setCell(points::uyColumn, int(i) + 1, uy[i]);
    }
    FakeLabel method;
    regression::FitRecord record;
};

} // namespace

// The range's u(y) make the fit a weighted one: A, B and their absolute
// uncertainties in Panel5, the method with χ²/ν and p on its line. The
// shown digits are those of the exact rational results (worked out outside
// the program); NoInt2 of NIST StRD through the origin.
TEST_F(UncertainFitCommand, ShowsTheFitTheUncertaintiesCallFor) {
    struct Case {
        const char* what;
        Rows rows;
        std::vector<std::string> uy;
        bool origin;
        std::vector<std::string> shown; // A, B, sA, sB, r
        std::string method;
    } cases[] = {
        {"weighted",
         {{"1", "2,1"}, {"2", "3,9"}, {"3", "6,2"}, {"4", "7,8"}},
         {"0,1", "0,2", "0,1", "0,4"},
         false,
         {" 2,027E+0 ", " 5,783E-2 ", " 6,677E-2 ", " 1,521E-1 ", "0,998724803800162"},
         "dopasowanie ważone; χ²/ν = 2,36/2 = 1,18; p = 0,31"},
        {"no u(y): as ever",
         {{"1", "2"}, {"2", "4,1"}, {"3", "5,9"}, {"4", "8,2"}},
         {},
         false,
         {" 2,040E+0 ", " -5,000E-2 ", " 6,481E-2 ", " 1,775E-1 ", "0,998992298023759"},
         ""},
        {"through the origin",
         {{"4", "3"}, {"5", "4"}, {"6", "4"}},
         {},
         true,
         {" 7,273E-1 ", " 0,000E+0 ", " 4,208E-2 ", " 0,000E+0 ", ""},
         "y = A·x (przez początek układu); R² nieodśrodkowany = 0,993348"},
        {"through the origin, weighted",
         {{"1", "1,1"}, {"2", "1,9"}, {"3", "3,2"}},
         {"0,1", "0,3", "0,2"},
         true,
         {" 1,062E+0 ", " 0,000E+0 ", " 5,203E-2 ", " 0,000E+0 ", ""},
         "y = A·x (przez początek układu), ważone; χ²/ν = 0,71/2 = 0,35; p = 0,70"},
    };
    for (const auto& c : cases) {
        table = points::PointTable();
        setPoints(c.rows);
        setUy(c.uy);
        range("1", std::to_string(c.rows.size()).c_str());
        method.caption = "before";
        ASSERT_EQ(fitWith(c.origin), "") << c.what;
        EXPECT_EQ(results(), c.shown) << c.what;
        EXPECT_EQ(method.caption, c.method) << c.what;
        EXPECT_EQ(Label8.fontColor, platform::clRed);
    }
}

TEST_F(UncertainFitCommand, RefusesAPartialUyNamingTheRowAndChangesNoResult) {
    setPoints({{"1", "2,1"}, {"2", "3,9"}, {"3", "6,2"}, {"4", "7,8"}});
    setUy({"0,1", "0,2", "", "0,4"});
    range("1", "4");
    Label11.caption = "kept";
    EXPECT_EQ(fitWith(false),
              "Wiersz 3 nie ma niepewności u(y), a wiersz 1 ją ma: do dopasowania ważonego u(y) "
              "musi mieć każdy punkt zakresu, a do dopasowania bez wag żaden.");
    EXPECT_EQ(Label11.caption, "kept");
    EXPECT_EQ(ilpunk.value, "4");
}

// The copied block names the method and both kinds of uncertainty, with
// χ², ν, χ²/ν, p, cov and the intervals of each kind: every number the
// exact value rounded once (the references from exact rational arithmetic
// outside the program; z and t from their closed forms).
TEST_F(UncertainFitCommand, TheCopiedBlockTellsTheMethodAndBothKindsOfUncertainty) {
    setPoints({{"1", "2,1"}, {"2", "3,9"}, {"3", "6,2"}, {"4", "7,8"}});
    setUy({"0,1", "0,2", "0,1", "0,4"});
    range("1", "4");
    ASSERT_EQ(fitWith(false), "");
    const std::string text = regression::resultsText(record, ',');
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    const auto hasLine = [&](const std::string& start) {
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    };
    for (const std::string expected : {
             "Metoda\tdopasowanie ważone (wagi 1/u(y)²)",
             "\twartość\tniepewność bezwzględna (z podanych u(y))\tniepewność przeskalowana (× "
             "√(χ²/ν))\twartość (pełna dokładność)",
             "A\t2,02710843373494\t0,0667669927831201\t0,0724571341534929\t2,0271084337349397\t",
             "cov(A, B) (z podanych u(y))\t-0,0091566265060241",
             "χ²\t2,35542168674699",
             "ν (liczba stopni swobody)\t2",
             "χ²/ν\t1,1777108433735",
             "p = P(χ²_ν ≥ χ²)\t0,307982953483345",
             "r (ważony)\t0,998724803800162",
             "R² (ważony)\t0,997451233725673",
             "Przedziały ufności z niepewności bezwzględnych (rozkład normalny)",
             "95 %\t1,95996398454005\t1,89624753252398\t2,1579693349459\t",
             "Przedziały ufności z niepewności przeskalowanych (t Studenta, 2 stopnie swobody)",
             "95 %\t4,30265272974946\t1,71535054767959\t2,33886631979029\t",
             "Do sprawozdania (niepewność bezwzględna z podanych u(y), zaokrąglona w górę)",
             "A = (2,027 ± 0,067)",
         })
        EXPECT_TRUE(hasLine(expected)) << expected << "\n" << text;
}

// On paper the weighted fit's report lines come first, with the kind of
// uncertainty they use; through the origin the block gives s and the
// uncentred R² (NoInt2 of NIST StRD, to its certified digits).
TEST_F(UncertainFitCommand, PaperAndTheOriginsBlockSayWhatTheyShow) {
    setPoints({{"1", "2,1"}, {"2", "3,9"}, {"3", "6,2"}, {"4", "7,8"}});
    setUy({"0,1", "0,2", "0,1", "0,4"});
    range("1", "4");
    ASSERT_EQ(fitWith(false), "");
    const auto texts = [](const std::vector<regression::ResultsRow>& rows) {
        std::vector<std::string> out;
        for (const regression::ResultsRow& row : rows) {
            std::string line;
            for (std::size_t col = 0; col < row.size(); ++col)
                line += (col ? "\t" : "") + row[col].text;
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> paper =
        texts(regression::resultsRows(record, ',', {}, regression::ResultsFor::Paper));
    ASSERT_GE(paper.size(), 6u);
    EXPECT_EQ(paper[3], "Do sprawozdania (niepewność bezwzględna z podanych u(y), zaokrąglona "
                        "w górę)");
    EXPECT_EQ(paper[4], "A = (2,027 ± 0,067)");
    for (const std::string& line : paper)
        EXPECT_EQ(line.find("pełna dokładność"), std::string::npos) << line;

    table = points::PointTable();
    setPoints({{"4", "3"}, {"5", "4"}, {"6", "4"}});
    range("1", "3");
    ASSERT_EQ(fitWith(true), "");
    const std::vector<std::string> block = texts(regression::resultsRows(record, ','));
    for (const std::string expected :
         {"Metoda\tprosta przez początek układu (bez wag)",
          "\twartość\tbłąd standardowy (z rozrzutu reszt)\twartość (pełna dokładność)\tbłąd "
          "standardowy (z rozrzutu reszt) (pełna dokładność)",
          "s (odchylenie standardowe reszt)\t0,369274472937998",
          "R² (nieodśrodkowany)\t0,993348115299335",
          "Przedziały ufności (t Studenta, 2 stopnie swobody)"})
        EXPECT_NE(std::find(block.begin(), block.end(), expected), block.end()) << expected;
}

// A u(x) beside every u(y) makes it York's fit: Pearson's data with York's
// weights (u = 1/sqrt(ω)) give the published slope −0.4805…, intercept
// 5.4799… and errors 0.05799… and 0.2950… in Panel5, and their S on the
// method's line.
TEST_F(UncertainFitCommand, AUxBesideTheUyGivesYorksFit) {
    setPoints({{"0", "5,9"},
               {"0,9", "5,4"},
               {"1,8", "4,4"},
               {"2,6", "4,6"},
               {"3,3", "3,5"},
               {"4,4", "3,7"},
               {"5,2", "2,8"},
               {"6,1", "2,8"},
               {"6,5", "2,4"},
               {"7,4", "1,5"}});
    const std::vector<std::string> ux = {"0,03162277660168379",  "0,03162277660168379",
                                         "0,044721359549995794", "0,035355339059327376",
                                         "0,07071067811865475",  "0,11180339887498948",
                                         "0,12909944487358055",  "0,22360679774997896",
                                         "0,7453559924999299",   "1,0"};
    for (std::size_t i = 0; i < ux.size(); ++i)
        table.setCell(points::uxColumn, int(i) + 1, ux[i]);
    setUy({"1,0", "0,7453559924999299", "0,5", "0,35355339059327373", "0,22360679774997896",
           "0,22360679774997896", "0,11952286093343936", "0,11952286093343936", "0,1",
           "0,044721359549995794"});
    range("1", "10");
    poziom.value = "before";
    ASSERT_EQ(fitWith(false), "");
    EXPECT_EQ(results(), (std::vector<std::string>{" -4,805E-1 ", " 5,480E+0 ", " 5,799E-2 ",
                                                   " 2,950E-1 ", ""}));
    EXPECT_EQ(method.caption, "dopasowanie Yorka (błędy x i y); χ²/ν = 11,87/8 = 1,48; p = 0,16");
    const std::string text = regression::resultsText(record, ',');
    EXPECT_NE(text.find("Metoda\tdopasowanie Yorka (błędy obu zmiennych)\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("S (χ² Yorka)\t11,866353194061"), std::string::npos) << text;
}

// The figure's legend names the fit and writes its line as the report lines
// round A and B (the exact results of these points, as in the table above).
TEST_F(UncertainFitCommand, TheLegendNamesTheFitAndItsLine) {
    const struct {
        const char* what;
        Rows rows;
        std::vector<std::string> uy;
        bool origin;
        const char *label, *line;
    } cases[] = {
        {"weighted",
         {{"1", "2,1"}, {"2", "3,9"}, {"3", "6,2"}, {"4", "7,8"}},
         {"0,1", "0,2", "0,1", "0,4"},
         false,
         "dopasowanie ważone",
         "y = 2,027·x + 0,06"},
        {"through the origin",
         {{"4", "3"}, {"5", "4"}, {"6", "4"}},
         {},
         true,
         "dopasowanie",
         "y = 0,727·x"},
        {"through the origin, weighted",
         {{"1", "1,1"}, {"2", "1,9"}, {"3", "3,2"}},
         {"0,1", "0,3", "0,2"},
         true,
         "dopasowanie ważone",
         "y = 1,062·x"},
    };
    for (const auto& c : cases) {
        table = points::PointTable();
        setPoints(c.rows);
        setUy(c.uy);
        range("1", std::to_string(c.rows.size()).c_str());
        ASSERT_EQ(fitWith(c.origin), "") << c.what;
        const regression::LegendLine legend = regression::legendLine(record, ',');
        EXPECT_EQ(legend.label, c.label) << c.what;
        EXPECT_EQ(legend.line, c.line) << c.what;
    }
}

// Weighted by u(y), each residual is also read in units of its u(y): the
// exact (y - A x - B) / u(y), as worked out outside the program with exact
// rationals of the doubles.
TEST_F(UncertainFitCommand, WeightedResidualsAreAlsoReadInUnitsOfTheirUncertainty) {
    setPoints({{"1", "2,1"}, {"2", "3,9"}, {"3", "6,2"}, {"4", "7,8"}});
    setUy({"0,1", "0,2", "0,1", "0,4"});
    range("1", "4");
    ASSERT_EQ(fitWith(false), "");
    const auto rows = regression::residualsTable(regression::residuals(record), ',');
    const std::vector<std::string> column = {"reszta / u(y)", "0,150602409638554",
                                             "-1,06024096385542", "0,60843373493976",
                                             "-0,91566265060241"};
    ASSERT_EQ(rows.size(), column.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].back(), column[i]) << i;
    EXPECT_EQ(regression::residualsShownTable(regression::residuals(record), ',')[2].back(),
              "\u22121,06024");
    // Unweighted, the table is as it was.
    setUy({"", "", "", ""});
    ASSERT_EQ(fitWith(false), "");
    EXPECT_EQ(regression::residualsTable(regression::residuals(record), ',').front().size(), 5u);
}
