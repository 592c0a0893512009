// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_fit.h"

#include "files/file_access.h"
#include "files/point_file_format.h"
#include "files/spreadsheet_file.h"
#include "platform/error_text.h"
#include "platform/exceptions.h"
#include "point_spool.h"
#include "points/number_text.h"
#include "points/polish_count.h"
#include "regression/fit_choice.h"
#include "regression/fit_failures.h"
#include "regression/least_squares.h"
#include "regression/weighted_fit.h"
#include "regression/york_fit.h"

#include <charconv>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

// Reads the file, handing each point from..to with its number and its
// uncertainties to `add`; the file's count of points, or the failure of
// reading it.
template <typename Add> // (long long, double, double, double, double), called directly
std::optional<Failure> readInto(const std::string& name, Range range, long long& count,
                                files::ExtraColumns extra, const Add& add, int* fields = nullptr) {
    const auto each = [&](double x, double y, double ux, double uy) {
        ++count;
        if (count >= range.from && count <= range.to)
            add(count, x, y, ux, uy);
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
        files::SpreadsheetReader reader(extra, each);
        return read(reader);
    }
    // The numbers a point line holds, known before its first point is added.
    const files::PointFileReader* self = nullptr;
    const auto counted = [&](double x, double y, double ux, double uy) {
        if (fields && self)
            *fields = self->fields();
        each(x, y, ux, uy);
    };
    files::PointFileReader reader(extra, counted);
    self = &reader;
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

// The ordinary fit of the sums, its lines added to `record`.
Result fitOrdinary(Record& record, const regression::LineSums& sums, long long count, Range range,
                   Format format, char separator) {
    const auto failed = [&](const Failure& f) {
        record.text("error", platform::errorDisplayText(f.message));
        record.text("reason", f.reason);
        return Result{record.render(format), false};
    };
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
    // The lines in their order, each with its turn in the window, which
    // shows A, B, sA, sB in turn and stops at the first beyond the double
    // range: the lines hold what the window shows, then its failure.
    const struct {
        const char* key;
        const regression::FitResult& result;
        int turn;
    } lines[] = {{"A", fit.A, 0}, {"sA", fit.sA, 2}, {"B", fit.B, 1}, {"sB", fit.sB, 3}};
    int shown = static_cast<int>(std::size(lines));
    const char* beyond = nullptr; // the first beyond the range, in the window's turn
    for (const auto& line : lines)
        if (line.result.beyondRange && line.turn < shown) {
            shown = line.turn;
            beyond = line.key;
        }
    for (const auto& line : lines)
        if (line.turn < shown)
            value(line.key, line.result);
    if (beyond)
        return failed({platform::EOverflow().message(), regression::beyondRangeReason(beyond)});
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

// The lines of a fit by the uncertainties or through the origin, added to
// `record` after its method: n, A, sA, B, sB, cov, r (weighted) or s
// (unweighted through the origin), dof, chi2, p, sA_scaled, sB_scaled
// (weighted and York's), the absolute uncertainties as sA and sB.
Result writeUncertain(Record& record, const regression::UncertainFit& f, Format format,
                      char separator) {
    const auto failed = [&](const Failure& failure) {
        record.text("error", platform::errorDisplayText(failure.message));
        record.text("reason", failure.reason);
        return Result{record.render(format), false};
    };
    const regression::FitMethod method = f.method;
    const auto value = [&](const char* key, const regression::FitResult& result, bool shown) {
        if (result.beyondRange) {
            failed({platform::EOverflow().message(), regression::beyondRangeReason(key)});
            return false;
        }
        if (format != Format::Window)
            record.number(key, points::shortestText(result.nearest));
        else if (shown)
            record.text(key, regression::shownText(result, separator));
        else
            record.text(key, regression::generalText(result, separator));
        return true;
    };
    record.number("n", std::to_string(f.n));
    const bool line =
        method == regression::FitMethod::Weighted || method == regression::FitMethod::York;
    std::vector<std::pair<const char*, const regression::FitResult*>> shown = {{"A", &f.A},
                                                                               {"sA", &f.sA}};
    if (line) {
        shown.push_back({"B", &f.B});
        shown.push_back({"sB", &f.sB});
        shown.push_back({"cov", &f.cov});
    }
    for (const auto& [key, result] : shown)
        if (!value(key, *result, std::string_view(key) != "cov"))
            return {record.render(format), false};
    if (line && f.r && !value("r", *f.r, false))
        return {record.render(format), false};
    if (f.s && !value("s", *f.s, false))
        return {record.render(format), false};
    if (!line && f.rSquared && !value("R2", *f.rSquared, false))
        return {record.render(format), false};
    record.number("dof", std::to_string(f.dof));
    if (f.chi2)
        for (const auto& [key, result] :
             {std::pair{"chi2", &*f.chi2}, std::pair{"p", &*f.p},
              std::pair{"sA_scaled", &*f.sAScaled}, std::pair{"sB_scaled", &*f.sBScaled}}) {
            if (!line && std::string_view(key) == "sB_scaled")
                continue;
            if (!value(key, *result, false))
                return {record.render(format), false};
        }
    return {record.render(format), true};
}

// A fit by the uncertainties or through the origin of the sums.
Result fitUncertain(Record& record, regression::FitMethod method,
                    const regression::WeightedSums& sums, long long count, Range range,
                    Format format, char separator) {
    const auto failed = [&](const Failure& f) {
        record.text("error", platform::errorDisplayText(f.message));
        record.text("reason", f.reason);
        return Result{record.render(format), false};
    };
    if (sums.n == 0)
        return failed({platform::EInvalidOp().message(), emptyRangeReason(count, range)});
    try {
        return writeUncertain(record, regression::fitBy(method, sums), format, separator);
    } catch (const platform::EInvalidOp& e) {
        return failed({e.message(), e.explanation()});
    }
}

// York's fit of the spooled points.
Result fitYorkPoints(Record& record, const PointSpool& points, long long count, Range range,
                     Format format, char separator) {
    const auto failed = [&](const Failure& f) {
        record.text("error", platform::errorDisplayText(f.message));
        record.text("reason", f.reason);
        return Result{record.render(format), false};
    };
    if (points.count() == 0)
        return failed({platform::EInvalidOp().message(), emptyRangeReason(count, range)});
    try {
        return writeUncertain(record, regression::fitYork(points), format, separator);
    } catch (platform::EInvalidOp& e) {
        e.explain(points.count() < 3 ? regression::tooFewPointsReason(points.count())
                                     : regression::equalXReason());
        return failed({e.message(), e.explanation()});
    } catch (const platform::EInOutError& e) {
        return failed({e.message(), e.explanation()});
    }
}

} // namespace

Result fitFile(const std::string& name, Range range, Format format, char separator,
               bool uncertainties, bool throughOrigin) {
    Record record(name);
    long long count = 0;
    const auto extra =
        uncertainties ? files::ExtraColumns::Uncertainties : files::ExtraColumns::Ignored;
    const auto failed = [&](const Failure& f) {
        record.text("error", platform::errorDisplayText(f.message));
        record.text("reason", f.reason);
        return Result{record.render(format), false};
    };
    regression::LineSums sums;
    if (!uncertainties && !throughOrigin) { // the ordinary fit alone, as ever
        const auto add = [&](long long, double x, double y, double, double) { sums.add(x, y); };
        if (const auto failure = readInto(name, range, count, extra, add))
            return failed(*failure);
        return fitOrdinary(record, sums, count, range, format, separator);
    }
    // The method is known once every point is read: the sums of each fit
    // the points may call for are kept, each only while it may still be.
    // York's goes over its points several times: they are spooled as they
    // are read, so that no file is read twice. Only lines of four numbers
    // (a u(x) column) can call for York's fit, so only they are spooled: a
    // weighted fit of three columns needs no temporary file, and one of four
    // whose temporary file cannot be made goes on without it.
    regression::WeightedSums unit(throughOrigin), weighted(throughOrigin);
    regression::UncertaintyTally tally;
    PointSpool spool;
    std::optional<Failure> unspooled; // why the spool stopped
    int fields = 0;
    const auto add = [&](long long number, double x, double y, double ux, double uy) {
        const bool spooling = !throughOrigin && fields == 4 && !unspooled;
        // A u(y) on any point rules the unweighted fits out.
        if (tally.firstWithUy == 0 && uy == 0) {
            if (throughOrigin)
                unit.add(x, y);
            else
                sums.add(x, y);
        }
        if (uy != 0 && tally.firstWithoutUy == 0) {
            if (ux == 0 && tally.firstWithUx == 0)
                weighted.add(x, y, uy);
            if (spooling) {
                try {
                    spool.add({x, y, ux, uy});
                } catch (const platform::EInOutError& e) {
                    unspooled = Failure{e.message(), e.explanation()};
                }
            }
        }
        tally.add(number, ux, uy);
    };
    if (const auto failure = readInto(name, range, count, extra, add, &fields))
        return failed(*failure);
    regression::FitMethod method{};
    try {
        method = regression::chooseFit(tally, throughOrigin, "punkt nr", true);
    } catch (const platform::EConvertError& e) {
        return failed({e.message(), e.message()});
    }
    record.text("method", regression::methodKey(method));
    switch (method) {
    case regression::FitMethod::Ordinary:
        return fitOrdinary(record, sums, count, range, format, separator);
    case regression::FitMethod::Origin:
        return fitUncertain(record, method, unit, count, range, format, separator);
    case regression::FitMethod::York:
        if (unspooled)
            return failed(*unspooled);
        return fitYorkPoints(record, spool, count, range, format, separator);
    default:
        return fitUncertain(record, method, weighted, count, range, format, separator);
    }
}

} // namespace batch
