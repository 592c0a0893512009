// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "regional_settings.h"

#include "files/file_access.h"
#include "files/file_commands.h"
#include "files/point_file_format.h"
#include "platform/exceptions.h"
#include "points/decimal_separator.h"
#include "regression/batch_fit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace app {

namespace {

// Decides from the raw arguments whether the run needs no window, then parses them, fits each
// named file and prints the results. The table below steers the first decision, which works
// without the parser, so an option declared in the parser must be listed here too or it won't
// bring the program here by itself. Usage errors end the run before a file is read. After that,
// reading and fitting go file by file, and a failed read travels on as a message in place of
// points.
constexpr std::string_view ownOptions[] = {"--fit",     "--from",     "--to", "--format", "--help",
                                           "--version", "--help-all", "-h",   "-v",       "-?"};

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Hands back the exit status 2, so that a caller reports the error and leaves in one return
// statement.
int usageError(const QCommandLineParser& parser, const QString& what) {
    print(stderr, QStringLiteral("regresja: ") + what + QStringLiteral("\n\n") + parser.helpText());
    return 2;
}

// The points of one file ("-": standard input), or the message of its failure.
std::optional<files::FilePoints> readPoints(const std::string& path, std::string& failure) {
    // Only platform::Exception becomes a message; an exception of another type passes through and
    // ends the whole batch. On success the failure text is left untouched.
    try {
        if (path != "-")
            return files::readPoints(path); // a spreadsheet's CSV too, by its name
        // One reader takes the pieces in the order they arrive, and finish() gives the points once
        // the stream has ended.
        files::PointFileReader reader;
        files::readStream(0, [&](std::string_view piece) { return reader.feed(piece); });
        return reader.finish();
    } catch (const platform::Exception& e) {
        failure = e.message();
        return std::nullopt;
    }
}

} // namespace

// An argument matches whole or, for a long option, as "name=value": for "--from=3" the first seven
// characters equal "--from=". The size test keeps the two-character short options from taking a
// value this way, and "--fitting" matches nothing.
bool wantsCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        for (const std::string_view own : ownOptions)
            if (arg == own ||
                (own.size() > 2 && arg.substr(0, own.size() + 1) == std::string(own) + "="))
                return true;
    }
    return false;
}

int runCommandLine(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("regresja"));
    QCoreApplication::setApplicationVersion(QStringLiteral(REGRESJA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Straight-line least-squares regression. Without --fit, opens the window,\n"
                       "with FILE loaded as \"wczytaj\" would load it."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption fit(
        QStringLiteral("fit"),
        QStringLiteral("Fit each FILE without a window and print the results."));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("First point number of each file (default 1)."),
                                  QStringLiteral("N"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("Last point number (default: the file's last)."),
                                QStringLiteral("M"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("keys (KEY<TAB>VALUE, the default), window or json."),
        QStringLiteral("FORMAT"), QStringLiteral("keys"));
    parser.addOptions({fit, from, to, format});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Point files; - reads standard input."),
                                 QStringLiteral("[FILE...]"));

    // parse() only reports a failure, where process() would print and exit by itself, so the
    // message and the exit status stay in this function's hands.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        print(stdout, QStringLiteral("regresja " REGRESJA_VERSION "\n"));
        return 0;
    }
    // Reached by "--to=5 data.txt", for example: "--to" alone brings the program here, but means
    // nothing without a fit.
    if (!parser.isSet(fit))
        return usageError(parser, QStringLiteral("--from, --to and --format go with --fit"));
    if (parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("--fit needs at least one FILE"));

    regression::BatchRange range;
    for (const auto& [option, bound] : {std::pair{&from, &range.from}, std::pair{&to, &range.to}}) {
        if (!parser.isSet(*option))
            continue;
        // Text that is no integer clears ok, and zero or a negative number fails the second test.
        // Whether the first point comes after the last isn't checked here.
        bool ok = false;
        *bound = parser.value(*option).toInt(&ok);
        if (!ok || *bound < 1)
            return usageError(
                parser,
                QStringLiteral("--%1 takes a point number from 1").arg(option->names().first()));
    }
    // Without the option this yields its declared default, "keys". The comparison is
    // case-sensitive, so "JSON" is a usage error.
    const QString formatName = parser.value(format);
    regression::BatchFormat batchFormat = regression::BatchFormat::Keys;
    if (formatName == QLatin1String("window"))
        batchFormat = regression::BatchFormat::Window;
    else if (formatName == QLatin1String("json"))
        batchFormat = regression::BatchFormat::Json;
    else if (formatName != QLatin1String("keys"))
        return usageError(parser, QStringLiteral("unknown format \"%1\"").arg(formatName));
    takeRegionalSettings();

    int status = 0;
    for (const QString& file : parser.positionalArguments()) {
        const std::string path = QFile::encodeName(file).toStdString();
        std::string failure;
        const std::optional<files::FilePoints> points = readPoints(path, failure);
        // Called for an unreadable file as well, with a null pointer and the failure text. One
        // failure sets the status for good, yet the remaining files are still fitted and printed.
        const regression::BatchResult result =
            regression::batchFit(path, points ? &*points : nullptr, failure, range, batchFormat,
                                 points::DecimalSeparator);
        std::fputs(result.text.c_str(), stdout);
        if (!result.ok)
            status = 1;
    }
    return status;
}

} // namespace app
