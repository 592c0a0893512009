// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error_text.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

using namespace platform;

// Pins the texts of errors and the program's title to exact strings. A message gets a full stop
// only if its last character has a higher code than the full stop itself: "/" is the next code up
// and gets one, while "-", ")", a quote and a blank lie below it and do not. An empty message
// stays empty.
TEST(ErrorDisplayText, AppendsFullStopOnlyAfterCharactersAboveTheFullStop) {
    struct Case {
        std::string message, shown;
    } cases[] = {
        {"'x' is not a valid floating point value", "'x' is not a valid floating point value."},
        {"List index out of bounds (-1)", "List index out of bounds (-1)"},
        {"Floating point overflow", "Floating point overflow."},
        {"", ""},
        {"ends with a full stop.", "ends with a full stop."},
        {"ends with a blank ", "ends with a blank "},
        {"ends with a dash-", "ends with a dash-"},
        {"ends with a slash/", "ends with a slash/."},
        {"ends with a digit 7", "ends with a digit 7."},
        {"ends with a quote'", "ends with a quote'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorDisplayText(c.message), c.shown) << c.message;
}

// The refused text is quoted unchanged, with its blanks, so "  7 " keeps all three.
TEST(ErrorMessages, AreTheRunTimesTexts) {
    EXPECT_EQ(EConvertError::invalidFloat("  7 ").message(),
              "'  7 ' is not a valid floating point value");
    EXPECT_EQ(EConvertError::invalidInteger("5.0").message(), "'5.0' is not a valid integer value");
    EXPECT_EQ(EListError::indexOutOfBounds(-2).message(), "List index out of bounds (-2)");
    EXPECT_EQ(EOverflow().message(), "Floating point overflow");
    EXPECT_EQ(EZeroDivide().message(), "Floating point division by zero");
    EXPECT_EQ(EInvalidOp().message(), "Invalid floating point operation");
}

// The folder is dropped first, then everything from the first full stop on, so "Regresja.v2.bin"
// loses both endings. The first letter keeps its case, which is why "regresja" stays small while
// "MYTOOL" becomes "Mytool".
TEST(ApplicationTitle, IsTheProgramNameUpToItsFirstFullStopWithLaterLettersLowered) {
    EXPECT_EQ(applicationTitle("/opt/x/MYTOOL.EXE"), "Mytool");
    EXPECT_EQ(applicationTitle("/usr/bin/regresja"), "regresja");
    EXPECT_EQ(applicationTitle("Regresja.v2.bin"), "Regresja");
    EXPECT_EQ(applicationTitle("ReGrEsJa"), "Regresja");
}
