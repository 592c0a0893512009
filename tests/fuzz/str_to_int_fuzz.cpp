// SPDX-License-Identifier: GPL-3.0-or-later
// StrToInt: what it accepts has the grammar's shape and its value reads back
// from IntToStr; what it refuses names the whole text.

#include "shapes.h"

#include "platform/exceptions.h"
#include "points/conversions.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::int32_t value = points::StrToInt(text);
        if (!fuzz::integerShape(text) || points::StrToInt(points::IntToStr(value)) != value)
            std::abort();
    } catch (const platform::EConvertError& e) {
        if (e.message() != "'" + text + "' is not a valid integer value")
            std::abort();
        // A short decimal of the shape is refused only beyond 32 bits.
        if (fuzz::surelyMatches(text, " *[+-]?[0-9]{1,9}"))
            std::abort();
    }
    return 0;
}
