// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/controls.h"

#include <cstdint>
#include <string>
#include <string_view>

// Why a text of the table or of a box is not the number it must be: the
// conversions' failures explained by where they happened, in Polish.
namespace points {

// The separator's Polish name: "przecinek", "kropka", or the character
// itself in quotes.
std::string separatorName(char separator);

// StrToFloat of the cell (col, row) of the table; a failure also says which
// row and column, what is wrong, and the separator expected.
double cellValue(const std::string& text, int col, int row, char separator);

// A box that must hold a whole number: its name as the window shows it and
// what the number is for.
struct BoxMeaning {
    std::string_view name;
    std::string_view holds;
};
inline constexpr BoxMeaning firstRowBox{"polu „Xp=”", "numer pierwszego wiersza dopasowania"};
inline constexpr BoxMeaning lastRowBox{"polu „Xk=”", "numer ostatniego wiersza dopasowania"};
inline constexpr BoxMeaning savedCountBox{"polu liczby punktów nad tabelą", "ile punktów zapisać"};
inline constexpr BoxMeaning searchedCountBox{"polu liczby punktów nad tabelą",
                                             "wśród ilu punktów szukać wskazanego"};

// StrToInt of the box's text; a failure also says which box must hold a
// whole number, and what for.
std::int32_t boxInteger(const platform::TextBox& box, BoxMeaning meaning);

} // namespace points
