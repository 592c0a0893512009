// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_fit.h"

#include "least_squares.h"

#include "platform/error_text.h"
#include "platform/exceptions.h"
#include "points/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

namespace regression {

namespace {

// Called without a format or precision, std::to_chars picks the fewest digits that read back to
// the same double, with "." in any locale. It writes no terminating zero, so the string is built
// from the two pointers. The longest result takes 24 characters, as in -2.2250738585072014e-308.
std::string shortest(double value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // The bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 text, compare above
    // 0x20 and are copied unchanged. A signed char would make them negative and send them to the
    // escape branch.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string render(const Fields& fields, BatchFormat format, bool numbersAreText) {
    std::string text;
    if (format == BatchFormat::Json) {
        text = "{";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // The file name comes first and stays a string even when it looks like a number, such
            // as 12; the fitted values are written bare.
            const bool quoted = i == 0 || fields[i].first == "error" || numbersAreText;
            text += (i ? "," : "") + jsonString(fields[i].first) + ":" +
                    (quoted ? jsonString(fields[i].second) : fields[i].second);
        }
        return text + "}\n";
    }
    for (const auto& [key, value] : fields)
        text += key + "\t" + value + "\n";
    return text;
}

} // namespace

BatchResult batchFit(const std::string& name, const files::FilePoints* points,
                     const std::string& failure, BatchRange range, BatchFormat format,
                     char separator) {
    // The name must stay at index 0: render quotes by that position, and the catch block keeps
    // just this entry.
    Fields fields{{"file", name}};
    try {
        // Thrown inside the try so that a failed read takes the same path as a failed fit.
        if (!points)
            throw platform::Exception(failure);
        // Points from..to of the file, as many of them as it has.
        std::vector<double> xs, ys;
        const int count = static_cast<int>(points->xs.size());
        // Turns point numbers from 1 into indices from 0, with an exclusive end. From 3 to 5 in a
        // file of 4 points gives indices 2 and 3, so n is 2. A range that holds no points leaves
        // both vectors empty for fitLine.
        for (int i = std::max(range.from, 1) - 1; i < std::min(range.to, count); ++i) {
            xs.push_back(points->xs[i]);
            ys.push_back(points->ys[i]);
        }
        const int n = static_cast<int>(xs.size());
        const LineFit fit = fitLine(xs, ys);
        const FitResult& r = correlationCoefficient(fit);
        // The same overflow as the window's, for a result beyond the doubles.
        for (const FitResult* result : {&fit.A, &fit.sA, &fit.B, &fit.sB, &fit.s})
            result->value();
        fields.emplace_back("n", std::to_string(n));
        if (format == BatchFormat::Window) {
            fields.emplace_back("A", shownText(fit.A, separator));
            fields.emplace_back("sA", shownText(fit.sA, separator));
            fields.emplace_back("B", shownText(fit.B, separator));
            fields.emplace_back("sB", shownText(fit.sB, separator));
            fields.emplace_back("r", correlationText(r, separator));
        } else {
            fields.emplace_back("A", shortest(fit.A.nearest));
            fields.emplace_back("sA", shortest(fit.sA.nearest));
            fields.emplace_back("B", shortest(fit.B.nearest));
            fields.emplace_back("sB", shortest(fit.sB.nearest));
            fields.emplace_back("r", shortest(r.nearest));
            fields.emplace_back("s", shortest(fit.s.nearest));
        }
        return {render(fields, format, format == BatchFormat::Window), true};
    } catch (const platform::Exception& e) {
        // The exception may come after n or some results were added; dropping them leaves the name
        // followed by the error.
        fields.resize(1);
        fields.emplace_back("error", platform::errorDisplayText(e.message()));
        return {render(fields, format, true), false};
    }
}

} // namespace regression
