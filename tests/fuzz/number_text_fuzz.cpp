// SPDX-License-Identifier: GPL-3.0-or-later
// The number texts of any double: each has its shape, and the general text
// and the file field read back to the same text.

#include "shapes.h"

#include "files/point_file_format.h"
#include "points/conversions.h"
#include "points/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double))
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value))
        return 0;
    for (const char separator : {',', '.'}) {
        const std::string text = points::FloatToStr(value, separator);
        if (!fuzz::generalTextShape(text, separator) ||
            points::FloatToStr(points::StrToFloat(text, separator), separator) != text)
            std::abort();
        const std::string exponent =
            points::FloatToStrF(value, points::FloatFormat::Exponent, 4, 11, separator);
        if (!fuzz::exponentTextShape(exponent, separator))
            std::abort();
    }
    const std::string field = files::FloatToFileText(value);
    const auto back = files::ReadFileReal(field[0] == ' ' ? field.substr(1) : field);
    if (field.size() != 23 || !fuzz::fileFieldShape(field) || !back ||
        files::FloatToFileText(*back) != field)
        std::abort();
    return 0;
}
