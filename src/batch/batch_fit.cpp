// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_fit.h"

#include "files/file_access.h"
#include "files/point_file_format.h"
#include "files/spreadsheet_file.h"
#include "platform/error_text.h"
#include "platform/exceptions.h"
#include "points/number_text.h"
#include "points/polish_count.h"
#include "regression/fit_failures.h"
#include "regression/least_squares.h"

#include <charconv>
#include <optional>
#include <utility>

namespace batch {

namespace {

std::string points(long long n) {
    return points::polishCount(n, "punkt", "punkty", "punktów");
}

// A failure with its plain words.
struct Failure {
    std::string message; // the window's
    std::string reason;
};

// Reads the file, adding the points from..to to `sums`; the file's count of
// points, or the failure of reading it.
std::optional<Failure> readInto(const std::string& name, Range range, regression::LineSums& sums,
                                long long& count, files::ExtraColumns extra) {
    const auto each = [&](double x, double y) {
        ++count;
        if (count >= range.from && count <= range.to)
            sums.add(x, y);
    };
    const auto read = [&](auto& reader) -> std::optional<Failure> {
        const auto feed = [&](std::string_view piece) { return reader.feed(piece); };
        try {
            if (name == "-")
                files::readStream(0, feed);
            else
                files::readFile(name, feed);
            reader.finish();
            return std::nullopt;
        } catch (const platform::Exception& e) {
            // The window's words, where the reading gives them.
            if (!e.explanation().empty())
                return Failure{e.message(), e.explanation()};
            if (dynamic_cast<const platform::EOverflow*>(&e))
                return Failure{e.message(), "Liczba punktu nr " + std::to_string(count + 1) +
                                                " pliku wykracza poza zakres liczb podwójnej "
                                                "precyzji."};
            if (const auto* io = dynamic_cast<const platform::EInOutError*>(&e);
                io && io->errorNumber() != 0)
                return Failure{e.message(),
                               "Nie można odczytać pliku: " + files::reasonInPolish(*io) + "."};
            return Failure{e.message(), e.message()}; // the program's own Polish words
        }
    };
    if (files::isSpreadsheetName(name)) {
        files::SpreadsheetReader reader(each, extra);
        return read(reader);
    }
    files::PointFileReader reader(each, extra);
    return read(reader);
}

std::string emptyRangeReason(long long count, Range range) {
    if (count == 0)
        return "Plik nie zawiera żadnego punktu.";
    return "W zakresie od punktu nr " + std::to_string(range.from) +
           (range.to == LLONG_MAX ? "" : " do nr " + std::to_string(range.to)) +
           " nie ma żadnego punktu (plik ma " + points(count) + ").";
}

// Why a fit of these sums fails (it does: the fit threw EInvalidOp).
Failure whyNot(const regression::LineSums& sums, long long count, Range range) {
    const std::string invalid = platform::EInvalidOp().message();
    switch (regression::whyNoFit(sums)) {
    case regression::NoFit::NoPoints:
        return {invalid, emptyRangeReason(count, range)};
    case regression::NoFit::EqualX:
    case regression::NoFit::TwoPoints:
        break;
    case regression::NoFit::None:
        return {invalid, invalid}; // no other failure throws it
    }
    return {invalid, regression::noFitReason(sums)}; // the window's words
}

} // namespace

Result fitFile(const std::string& name, Range range, Format format, char separator,
               bool uncertainties) {
    Record record(name);
    const auto failed = [&](const Failure& f) {
        record.text("error", platform::errorDisplayText(f.message));
        record.text("reason", f.reason);
        return Result{record.render(format), false};
    };
    regression::LineSums sums;
    long long count = 0;
    const auto extra =
        uncertainties ? files::ExtraColumns::Uncertainties : files::ExtraColumns::Ignored;
    if (const auto failure = readInto(name, range, sums, count, extra))
        return failed(*failure);
    // The window's texts need the digits; the doubles alone need none. Only
    // a fit that fails is asked why, so a good file's sums are worked once.
    std::optional<regression::LineFit> fitted;
    try {
        fitted = regression::fitSums(sums, format == Format::Window);
    } catch (const platform::EInvalidOp&) {
        return failed(whyNot(sums, count, range));
    }
    const regression::LineFit& fit = *fitted;
    record.number("n", std::to_string(fit.n));
    const auto value = [&](const char* key, const regression::FitResult& result) {
        if (format == Format::Window)
            record.text(key, regression::shownText(result, separator));
        else
            record.number(key, points::shortestText(result.nearest));
    };
    // The window shows A, B, sA, sB in turn and stops at the first beyond
    // the double range; the lines keep their own order, A, sA, B, sB.
    const std::pair<const char*, const regression::FitResult*> windowOrder[] = {
        {"A", &fit.A}, {"B", &fit.B}, {"sA", &fit.sA}, {"sB", &fit.sB}};
    int shown = 0;
    while (shown < 4 && !windowOrder[shown].second->beyondRange)
        ++shown;
    for (const int i : {0, 2, 1, 3})
        if (i < shown)
            value(windowOrder[i].first, *windowOrder[i].second);
    if (shown < 4)
        return failed({platform::EOverflow().message(),
                       regression::beyondRangeReason(windowOrder[shown].first)});
    if (!fit.r)
        return failed({platform::EInvalidOp().message(), regression::equalYReason()});
    if (format == Format::Window) {
        record.text("r", regression::correlationText(*fit.r, separator));
        return {record.render(format), true};
    }
    record.number("r", points::shortestText(fit.r->nearest));
    if (fit.s.beyondRange)
        return failed({platform::EOverflow().message(), regression::beyondRangeReason("s")});
    record.number("s", points::shortestText(fit.s.nearest));
    return {record.render(format), true};
}

} // namespace batch
