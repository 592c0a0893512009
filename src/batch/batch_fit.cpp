// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_fit.h"

#include "files/file_access.h"
#include "files/point_file_format.h"
#include "files/spreadsheet_file.h"
#include "platform/error_text.h"
#include "platform/exceptions.h"
#include "points/number_text.h"
#include "points/polish_count.h"
#include "regression/least_squares.h"

#include <cerrno>
#include <charconv>
#include <optional>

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
                                long long& count) {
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
        } catch (const platform::EOverflow& e) {
            return Failure{e.message(), "liczba punktu nr " + std::to_string(count + 1) +
                                            " wykracza poza zakres liczb podwójnej precyzji"};
        } catch (const platform::EInOutError& e) {
            if (e.errorNumber() == ENOENT)
                return Failure{e.message(), "nie ma takiego pliku"};
            if (e.errorNumber() != 0)
                return Failure{e.message(),
                               "nie można odczytać pliku: " + files::reasonInPolish(e)};
            if (e.message() == "Invalid numeric input")
                return Failure{e.message(), "punkt nr " + std::to_string(count + 1) +
                                                " nie jest parą liczb (wiersz z jedną liczbą "
                                                "albo coś, co nie jest liczbą)"};
            return Failure{e.message(), e.message()}; // the program's own Polish words
        } catch (const platform::Exception& e) {
            return Failure{e.message(), e.message()};
        }
    };
    if (files::isSpreadsheetName(name)) {
        files::SpreadsheetReader reader(each);
        return read(reader);
    }
    files::PointFileReader reader(each);
    return read(reader);
}

std::string emptyRangeReason(long long count, Range range) {
    if (count == 0)
        return "plik nie zawiera żadnego punktu";
    return "w zakresie od punktu nr " + std::to_string(range.from) +
           (range.to == LLONG_MAX ? "" : " do nr " + std::to_string(range.to)) +
           " nie ma żadnego punktu (plik ma " + points(count) + ")";
}

std::optional<Failure> whyNot(const regression::LineSums& sums, long long count, Range range) {
    const std::string invalid = platform::EInvalidOp().message();
    switch (regression::whyNoFit(sums)) {
    case regression::NoFit::None:
        return std::nullopt;
    case regression::NoFit::NoPoints:
        return Failure{invalid, emptyRangeReason(count, range)};
    case regression::NoFit::EqualX:
        if (sums.count() >= 3)
            return Failure{invalid,
                           "wszystkie x są równe, więc nachylenie prostej jest nieokreślone"};
        [[fallthrough]];
    case regression::NoFit::TwoPoints:
        break;
    }
    return Failure{invalid, "do dopasowania prostej z błędami potrzeba co najmniej trzech punktów, "
                            "a jest " +
                                points(sums.count())};
}

} // namespace

Result fitFile(const std::string& name, Range range, Format format, char separator) {
    Record record(name);
    const auto failed = [&](const Failure& f) {
        record.text("error", platform::errorDisplayText(f.message));
        record.text("reason", f.reason);
        return Result{record.render(format), false};
    };
    regression::LineSums sums;
    long long count = 0;
    if (const auto failure = readInto(name, range, sums, count))
        return failed(*failure);
    if (const auto failure = whyNot(sums, count, range))
        return failed(*failure);

    // The window's texts need the digits; the doubles alone need none.
    const regression::LineFit fit = regression::fitSums(sums, format == Format::Window);
    record.number("n", std::to_string(fit.n));
    const auto value = [&](const char* key, const regression::FitResult& result) {
        if (format == Format::Window)
            record.text(key, regression::shownText(result, separator));
        else
            record.number(key, points::shortestText(result.nearest));
    };
    // The window shows A, B, sA, sB in turn and stops at the first beyond
    // the double range; the lines keep their own order.
    const regression::FitResult* shown[] = {&fit.A, &fit.B, &fit.sA, &fit.sB};
    const char* names[] = {"A", "B", "sA", "sB"};
    int shownCount = 0;
    while (shownCount < 4 && !shown[shownCount]->beyondRange)
        ++shownCount;
    const auto isShown = [&](int i) { return i < shownCount; };
    if (isShown(0))
        value("A", fit.A);
    if (isShown(2))
        value("sA", fit.sA);
    if (isShown(1))
        value("B", fit.B);
    if (isShown(3))
        value("sB", fit.sB);
    if (shownCount < 4)
        return failed(
            {platform::EOverflow().message(),
             std::string(names[shownCount]) + " wykracza poza zakres liczb podwójnej precyzji"});
    if (!fit.r)
        return failed({platform::EInvalidOp().message(),
                       "wszystkie y są równe, więc współczynnik korelacji r jest nieokreślony"});
    if (format == Format::Window) {
        record.text("r", regression::correlationText(*fit.r, separator));
        return {record.render(format), true};
    }
    record.number("r", points::shortestText(fit.r->nearest));
    if (fit.s.beyondRange)
        return failed(
            {platform::EOverflow().message(), "s wykracza poza zakres liczb podwójnej precyzji"});
    record.number("s", points::shortestText(fit.s.nearest));
    return {record.render(format), true};
}

} // namespace batch
