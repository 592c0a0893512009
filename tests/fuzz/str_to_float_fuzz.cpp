// SPDX-License-Identifier: GPL-3.0-or-later
// StrToFloat under both separators: what it accepts has the grammar's shape
// and gives a finite double; what it refuses names the whole text.

#include "shapes.h"

#include "platform/exceptions.h"
#include "points/conversions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {',', '.'}) {
        try {
            const double value = points::StrToFloat(text, separator);
            if (!fuzz::floatShape(text, separator) || !std::isfinite(value))
                std::abort();
        } catch (const platform::EConvertError& e) {
            if (e.message() != "'" + text + "' is not a valid floating point value")
                std::abort();
            // A short text of the shape is refused only for its exponent digits.
            if (fuzz::floatShape(text, separator) && text.size() <= 30 &&
                !fuzz::surelyMatches(text, ".*[eE][+-]?[0-9]{4,}.*"))
                std::abort();
        } catch (const platform::EOverflow&) {
            if (!fuzz::floatShape(text, separator))
                std::abort();
        }
    }
    return 0;
}
