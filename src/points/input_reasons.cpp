// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_reasons.h"

#include "conversions.h"
#include "point_table.h"

#include "platform/exceptions.h"

namespace points {

// Adds a Polish reason to a failed number conversion: cellValue and boxInteger call the
// conversions of conversions.h, catch the exception by reference, explain it and throw it on. The
// caller gets the number itself, or the same type of exception as from the bare conversion.
std::string separatorName(char separator) {
    switch (separator) {
    case ',':
        return "przecinek";
    case '.':
        return "kropka";
    default:
        return "„" + std::string(1, separator) + "”";
    }
}

double cellValue(const std::string& text, int col, int row, char separator) {
    const std::string where = "Wiersz " + std::to_string(row) + ", kolumna " +
                              (col == xColumn ? "x" : "y") + ": „" + text + "” ";
    try {
        return StrToFloat(text, separator);
    } catch (platform::EConvertError& e) {
        // The header row holds no point, so naming the expected separator would mislead there; the
        // text points to rows 1 to lastDataRow instead.
        if (row == 0)
            e.explain("Wiersz 0 to nagłówek tabeli, nie punkt; wiersze z punktami mają numery "
                      "od 1 do " +
                      std::to_string(lastDataRow) + ".");
        else
            e.explain(where + "nie jest liczbą; separator dziesiętny to " +
                      separatorName(separator) + ".");
        // A bare throw passes on the object just explained, with its type kept.
        throw;
    } catch (platform::EOverflow& e) {
        e.explain(where + "wykracza poza zakres liczb podwójnej precyzji.");
        throw;
    }
}

std::int32_t boxInteger(const platform::TextBox& box, BoxMeaning meaning) {
    try {
        return StrToInt(box.text());
    } catch (platform::EConvertError& e) {
        e.explain("W " + std::string(meaning.name) +
                  " musi być liczba całkowita: " + std::string(meaning.holds) + ".");
        throw;
    }
}

} // namespace points
