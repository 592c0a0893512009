// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/fit_choice.h"

#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace regression;

// Checks how a fit method is picked from the points' uncertainties and how impossible requests are
// refused. chooseFit takes either parallel vectors with row numbers or a filled UncertaintyTally,
// and a zero uncertainty counts as none given. It refuses with EConvertError, while fitBy, working
// on accumulated WeightedSums, throws EInvalidOp with a separate explanation. Messages are
// compared whole, so rewording a Polish text fails a test here.
TEST(ChooseFit, TakesTheMethodFromTheRangesUncertainties) {
    struct Case {
        std::vector<double> ux, uy;
        bool origin;
        // One nonzero u(x) is enough for York when every point has u(y), as {0, 0.2, 0} beside
        // {0.1, 0.1, 0.1} shows.
        FitMethod method;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false, FitMethod::Ordinary},
        {{0, 0, 0}, {0, 0, 0}, true, FitMethod::Origin},
        {{0, 0, 0}, {0.1, 0.2, 0.1}, false, FitMethod::Weighted},
        {{0, 0, 0}, {0.1, 0.2, 0.1}, true, FitMethod::OriginWeighted},
        // Without any u(y) the fit is unweighted, whatever u(x) says.
        {{0.5, 0, 0}, {0, 0, 0}, false, FitMethod::Ordinary},
        {{0, 0.2, 0}, {0.1, 0.1, 0.1}, false, FitMethod::York},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseFit(c.ux, c.uy, {}, c.origin), c.method);
}

// Each refusal names the table row of the point at fault.
TEST(ChooseFit, RefusesMixedOrUnofferedUncertaintiesNamingTheRow) {
    struct Case {
        std::vector<double> ux, uy;
        // Row of each point, parallel to ux and uy; when empty, points are numbered from 1, so
        // index 2 is reported as "wiersz 3".
        std::vector<int> rows;
        // With true, a u(x) is refused even when no point has u(y); with false the same data would
        // give an ordinary fit.
        bool origin;
        std::string message;
    } cases[] = {
        {{0, 0, 0},
         {0.1, 0, 0.1},
         {4, 6, 7},
         false,
         "Wiersz 6 nie ma niepewności u(y), a wiersz 4 ją ma: do dopasowania ważonego u(y) musi "
         "mieć każdy punkt zakresu, a do dopasowania bez wag żaden."},
        {{0, 0, 0},
         {0, 0, 0.3},
         {},
         true,
         "Wiersz 1 nie ma niepewności u(y), a wiersz 3 ją ma: do dopasowania ważonego u(y) musi "
         "mieć każdy punkt zakresu, a do dopasowania bez wag żaden."},
        {{0, 0, 0.2},
         {0, 0, 0},
         {2, 5, 9},
         true,
         "Wiersz 9 ma niepewność u(x): prosta przez początek układu nie jest dostępna dla punktów "
         "z u(x)."},
    };
    for (const Case& c : cases) {
        try {
            chooseFit(c.ux, c.uy, c.rows, c.origin);
            // Reached only if chooseFit returns; without it a missing refusal would pass
            // unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const platform::EConvertError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

// The command line, which does not fit errors in both variables, refuses a
// u(x) beside the u(y), naming the point.
TEST(ChooseFit, TheCommandLineRefusesAUxBesideTheUyNamingThePoint) {
    UncertaintyTally tally;
    tally.add(1, 0, 0.1);
    tally.add(2, 0.2, 0.1);
    tally.add(3, 0, 0.1);
    // The same tally serves both calls, so only the last argument decides between York and the
    // refusal below.
    EXPECT_EQ(chooseFit(tally, false, "wiersz", true), FitMethod::York);
    try {
        chooseFit(tally, false, "punkt nr", false);
        ADD_FAILURE() << "York on the command line";
    } catch (const platform::EConvertError& e) {
        // The caller's noun opens the sentence capitalised, and 2 is the number given to add()
        // with the nonzero u(x).
        EXPECT_EQ(e.message(), "Punkt nr 2 ma niepewność u(x): dopasowanie z niepewnościami obu "
                               "zmiennych (metoda Yorka) jest dostępne tylko w oknie; usuń u(x), "
                               "by dopasować prostą ważoną niepewnościami u(y).");
    }
}

TEST(FitBy, ExplainsTooFewPointsAndEveryWeightOnOneX) {
    struct Case {
        FitMethod method;
        std::vector<double> x;
        // Expected explanation(), not message(). The equal-x cases have enough points, four and
        // three, so the count cannot be what stops them.
        std::string message;
    } cases[] = {
        {FitMethod::Weighted,
         {1, 2},
         "Do dopasowania prostej z błędami potrzeba co najmniej trzech punktów, a są tylko 2."},
        {FitMethod::Weighted,
         {3, 3, 3, 3},
         "Wszystkie x są równe, więc nachylenie prostej jest nieokreślone."},
        {FitMethod::OriginWeighted,
         {1},
         "Do dopasowania prostej przez początek układu z błędem potrzeba co najmniej dwóch "
         "punktów, a jest tylko 1."},
        {FitMethod::Origin,
         {0, 0, 0},
         "Wszystkie x są równe 0, więc nachylenie prostej przez początek układu jest "
         "nieokreślone."},
    };
    for (const Case& c : cases) {
        // Fresh sums for each case, since points left from an earlier one would change both the
        // count and the spread of x.
        WeightedSums sums;
        for (const double x : c.x)
            sums.add(x, x + 1, 0.5);
        try {
            fitBy(c.method, sums);
            ADD_FAILURE() << c.message;
        } catch (const platform::EInvalidOp& e) {
            // message() stays the same general text for every cause; only explanation() tells them
            // apart.
            EXPECT_EQ(e.message(), "Invalid floating point operation");
            EXPECT_EQ(e.explanation(), c.message);
        }
    }
}
