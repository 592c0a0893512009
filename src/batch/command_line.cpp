// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "batch_fit.h"

#include "files/file_access.h"
#include "platform/exceptions.h"

#include <getopt.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace batch {

namespace {

// The options, for getopt_long and for telling the command line from the
// window's arguments; -h and -v are their short forms.
enum { Fit = 1000, From, To, FormatOption };
// The leading colon makes getopt_long return ':' for a missing value, apart from '?' for an
// unknown option, so parse can word the two differently. No letter is followed by a colon, so no
// short option takes a value. wantsCommandLine searches this same string.
constexpr char shortOptions[] = ":hvu0";
// The options without a short form have codes from 1000 up, clear of the character codes of the
// others. --help and --help-all share one code, so an abbreviation such as --he is not ambiguous.
// The closing entry of nulls ends the table for getopt_long and for the loop in wantsCommandLine.
const option longOptions[] = {{"fit", no_argument, nullptr, Fit},
                              {"from", required_argument, nullptr, From},
                              {"to", required_argument, nullptr, To},
                              {"format", required_argument, nullptr, FormatOption},
                              {"uncertainties", no_argument, nullptr, 'u'},
                              {"through-origin", no_argument, nullptr, '0'},
                              {"help", no_argument, nullptr, 'h'},
                              {"help-all", no_argument, nullptr, 'h'},
                              {"version", no_argument, nullptr, 'v'},
                              {nullptr, 0, nullptr, 0}};

// A text in the user's language.
struct Words {
    // Callers write the pair in braces, as in say({"...", "..."}), so the order of these two
    // fields decides which language is shown.
    const char* english;
    const char* polish;
};

// Picks one of the two texts by the user's language. It copies the flag, so it does not depend on
// the UserEnvironment living on, and returns a std::string so that callers can join pieces with +.
class Speaker {
public:
    explicit Speaker(const UserEnvironment& user) : polish_(user.polish) {}
    std::string operator()(const Words& w) const { return polish_ ? w.polish : w.english; }
    bool polish() const { return polish_; }

private:
    bool polish_;
};

// Ends with a newline, so that the help body or the "Try" line can follow it directly.
constexpr Words synopsis{
    "Usage: regresja [FILE]\n"
    "       regresja --fit [-u] [-0] [--from N] [--to M] [--format FORMAT] FILE...\n",
    "Użycie: regresja [PLIK]\n"
    "        regresja --fit [-u] [-0] [--from N] [--to M] [--format FORMAT] PLIK...\n"};

constexpr Words helpBody{
    "Straight-line least-squares regression. Without --fit, opens the window,\n"
    "with FILE loaded as \"wczytaj\" would load it.\n"
    "\n"
    "  --fit            fit each FILE without a window and print its results\n"
    "  --from N         first point number of each file (default 1)\n"
    "  --to M           last point number (default: the file's last)\n"
    "  --format FORMAT  keys (KEY<TAB>VALUE, the default), window or json\n"
    "  -u, --uncertainties\n"
    "                   read a third number of a line as u(y), a third and fourth\n"
    "                   as u(x) and u(y), and fail a file whose uncertainties are\n"
    "                   bad; without it they are ignored. A u(y) on every point\n"
    "                   gives the weighted fit (weights 1/u(y)^2): sA and sB are\n"
    "                   then the absolute uncertainties, from the u(y) alone, and\n"
    "                   sA_scaled, sB_scaled those times sqrt(chi2/dof); with no\n"
    "                   u(y) the fit is the ordinary one, and a u(x) beside the\n"
    "                   u(y) gives York's fit for errors in both variables. The\n"
    "                   line \"method\" tells which: ols, wls, york, origin or\n"
    "                   origin-wls; a u(y) on some points only fails the file\n"
    "  -0, --through-origin\n"
    "                   fit the line y = A x through the origin (R2: the\n"
    "                   uncentred R squared)\n"
    "  -h, --help       print this help and end\n"
    "  -v, --version    print the version and end\n"
    "\n"
    "FILE - is standard input; a FILE whose name begins with - follows --.\n"
    "Exit status: 0 when every file fitted, 1 when any failed, 2 for a usage error.\n"
    "More in man regresja.\n",
    "Regresja liniowa metodą najmniejszych kwadratów. Bez --fit otwiera okno\n"
    "z PLIKIEM wczytanym tak, jak wczytuje go przycisk „wczytaj”.\n"
    "\n"
    "  --fit            dopasowuje prostą do każdego PLIKU bez okna i wypisuje wyniki\n"
    "  --from N         numer pierwszego punktu każdego pliku (domyślnie 1)\n"
    "  --to M           numer ostatniego punktu (domyślnie ostatni punkt pliku)\n"
    "  --format FORMAT  keys (KLUCZ<TAB>WARTOŚĆ, domyślnie), window albo json\n"
    "  -u, --uncertainties\n"
    "                   czyta trzecią liczbę wiersza jako u(y), trzecią i czwartą\n"
    "                   jako u(x) i u(y), a plik z błędną niepewnością odrzuca;\n"
    "                   bez tej opcji są pomijane. Gdy każdy punkt ma u(y),\n"
    "                   dopasowanie jest ważone (wagi 1/u(y)^2): sA i sB są wtedy\n"
    "                   niepewnościami bezwzględnymi, z samych u(y), a sA_scaled\n"
    "                   i sB_scaled przeskalowanymi, razy sqrt(chi2/dof); bez u(y)\n"
    "                   dopasowanie jest zwykłe, a u(x) obok u(y) daje dopasowanie\n"
    "                   Yorka z błędami obu zmiennych. Wiersz „method” mówi które:\n"
    "                   ols, wls, york, origin albo origin-wls; u(y) tylko przy\n"
    "                   niektórych punktach odrzuca plik\n"
    "  -0, --through-origin\n"
    "                   dopasowuje prostą y = A x przez początek układu (R2:\n"
    "                   R kwadrat nieodśrodkowany)\n"
    "  -h, --help       wypisuje tę pomoc i kończy pracę\n"
    "  -v, --version    wypisuje wersję i kończy pracę\n"
    "\n"
    "PLIK - to standardowe wejście; PLIK, którego nazwa zaczyna się od -, podaje się po --.\n"
    "Kod wyjścia: 0, gdy dopasowano każdy plik, 1, gdy któregoś się nie udało,\n"
    "2 przy błędnym wywołaniu.\n"
    "Więcej w man regresja.\n"};

// REGRESJA_VERSION has to be a string literal, as it is joined to its neighbours when compiled.
constexpr Words versionText{
    "regresja " REGRESJA_VERSION "\n"
    "Free software under the GNU General Public License, version 3 or later.\n",
    "regresja " REGRESJA_VERSION "\n"
    "Wolne oprogramowanie na licencji GNU General Public License w wersji 3 lub późniejszej.\n"};

void sayOnStandardError(const std::string& text) {
    try {
        files::writeStream(STDERR_FILENO, text);
    } catch (const platform::Exception&) {
        // Nowhere left to tell it; the exit status still does.
    }
}

// Returns 2, the status the help gives for a usage error, so that a caller can return the result
// of this call as its own.
int usageError(const Speaker& say, const std::string& what) {
    sayOnStandardError("regresja: " + what + "\n" + say(synopsis) +
                       say({"Try regresja --help.\n", "Więcej: regresja --help\n"}));
    return 2;
}

// Standard output, gathered into large writes; a write it does not take is
// a failure of the run.
class Output {
public:
    // The length is tested after the text is added: a text longer than 65536 bytes goes out whole
    // in one write, and up to 65535 bytes may stay pending. There is no destructor to write them,
    // so each user must call flush at the end.
    void write(const std::string& text) {
        pending_ += text;
        if (pending_.size() >= 1 << 16)
            flush();
    }
    void flush() {
        // The text is taken out before the write, so that if writeStream throws, the same bytes
        // are not left to be written a second time. The clear is needed because a moved-from
        // string has no specified content.
        const std::string bytes = std::move(pending_);
        pending_.clear();
        files::writeStream(STDOUT_FILENO, bytes);
    }

private:
    std::string pending_;
};

// Tells the loss on standard error, since standard output is what failed, and gives the status 1
// for the caller to return.
int outputLost(const Speaker& say, const platform::EInOutError& e) {
    const std::string reason =
        say.polish() ? files::reasonInPolish(e) : std::strerror(e.errorNumber());
    sayOnStandardError(say({"regresja: standard output lost: ",
                            "regresja: nie można pisać na standardowe wyjście: "}) +
                       reason + "\n");
    return 1;
}

// Prints `text` and ends: 0, or 1 when it cannot be written.
int printAndEnd(const Speaker& say, const std::string& text) {
    try {
        Output out;
        out.write(text);
        // Done inside the try, because a short text is still pending until now and its write can
        // fail only here.
        out.flush();
        return 0;
    } catch (const platform::EInOutError& e) {
        return outputLost(say, e);
    }
}

struct Options {
    // rangeOrFormat notes that --from, --to or --format was given, which the values cannot tell:
    // --from 1 leaves the range equal to its default.
    bool fit = false, help = false, version = false, rangeOrFormat = false;
    bool uncertainties = false, throughOrigin = false;
    Range range;
    Format format = Format::Keys;
    std::vector<std::string> files;
};

// Takes the text only when all of it is a decimal number from 1 up: "12" gives 12, while "12x"
// stops before the end, "0" and "-3" are too small, and an empty or overflowing text sets the
// error. from_chars skips no leading spaces and takes no plus sign.
std::optional<long long> pointNumber(const char* text) {
    long long n = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, n);
    if (error != std::errc() || stop != end || n < 1)
        return std::nullopt;
    return n;
}

// The options, or the usage error's words.
std::optional<std::string> parse(int argc, char** argv, const Speaker& say, Options& o) {
    opterr = 0; // our own words, in the user's language
    optind = 0; // a fresh scan, also when called again
    for (;;) {
        const int c = getopt_long(argc, argv, shortOptions, longOptions, nullptr);
        if (c == -1)
            break;
        const std::string given = argv[optind - 1];
        switch (c) {
        case Fit:
            o.fit = true;
            break;
        case From:
        case To: {
            // Each bound is checked alone. With --from 9 --to 3 no point number satisfies both, so
            // readInto adds no point. An option given twice keeps its last value.
            const auto n = pointNumber(optarg);
            if (!n)
                return std::string(c == From ? "--from" : "--to") +
                       say({" takes a point number from 1", " przyjmuje numer punktu od 1"});
            (c == From ? o.range.from : o.range.to) = *n;
            o.rangeOrFormat = true;
            break;
        }
        case FormatOption: {
            // Only a view of the argument, which lives in argv; the comparison is exact, so "JSON"
            // is refused.
            const std::string_view name = optarg;
            if (name == "keys")
                o.format = Format::Keys;
            else if (name == "window")
                o.format = Format::Window;
            else if (name == "json")
                o.format = Format::Json;
            else
                return say({"unknown format \"", "nieznany format „"}) + std::string(name) +
                       say({"\" (keys, window or json)", "” (keys, window albo json)"});
            o.rangeOrFormat = true;
            break;
        }
        case 'u':
            o.uncertainties = true;
            break;
        case '0':
            o.throughOrigin = true;
            break;
        case 'h':
            o.help = true;
            break;
        case 'v':
            o.version = true;
            break;
        case ':':
            return say({"the option ", "opcja "}) + given +
                   say({" needs a value", " wymaga wartości"});
        // Here comes '?', which getopt_long also gives for an ambiguous abbreviation: --f could be
        // fit, from or format.
        default:
            return say({"unknown option ", "nieznana opcja "}) + given;
        }
    }
    // By default GNU getopt_long moves the arguments that are no options behind the options while
    // scanning, so a FILE written before --from is found here too. A lone "-" counts as such an
    // argument and stays in the list as standard input.
    for (int i = optind; i < argc; ++i)
        o.files.emplace_back(argv[i]);
    return std::nullopt;
}

// The toolkit's own options, which the window's program takes (with one
// dash or two, a value after "=" or as the next argument; the debugger's
// only after "="): whether the next argument is its value; none for
// anything else.
std::optional<bool> toolkitOption(std::string_view arg) {
    static constexpr std::pair<std::string_view, bool> options[] = {
        {"platform", true},        {"platformpluginpath", true},
        {"platformtheme", true},   {"plugin", true},
        {"qwindowgeometry", true}, {"qwindowicon", true},
        {"qwindowtitle", true},    {"session", true},
        {"display", true},         {"geometry", true},
        {"style", true},           {"stylesheet", true},
        {"qmljsdebugger", false},  {"reverse", false},
        {"widgetcount", false},    {"nograb", false},
        {"dograb", false},
    };
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    // Without a "=" find gives npos and the whole text is the name; "-style=x" and "--style" both
    // give "style".
    const std::string_view name = arg.substr(0, arg.find('='));
    for (const auto& [known, takesValue] : options)
        if (name == known)
            return takesValue;
    return std::nullopt;
}

} // namespace

// Looks at the arguments without getopt, so argv keeps its order. One match anywhere before "--"
// is enough, and values are not skipped. Long names must be written in full here, and a short
// option must stand alone.
bool wantsCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            return false;
        // The colon is excluded because shortOptions begins with one, and "-:" would otherwise
        // match.
        if (arg.size() == 2 && arg[0] == '-' && arg[1] != ':' &&
            std::string_view(shortOptions).find(arg[1]) != std::string_view::npos)
            return true;
        for (const option* o = longOptions; o->name; ++o) {
            const std::string own = std::string("--") + o->name;
            // The "=" is part of the comparison so that a longer name does not match: for "--to=5"
            // the first five characters are "--to=", while "--tool" gives "--too". substr simply
            // stops at the end of a shorter argument.
            if (arg == own || arg.substr(0, own.size() + 1) == own + "=")
                return true;
        }
    }
    return false;
}

// Returns the message instead of printing it. An unknown option is reported as soon as it is met,
// before the names are counted; no name at all is accepted.
std::optional<std::string> windowUsageError(int argc, char** argv, const UserEnvironment& user) {
    const Speaker say(user);
    const auto error = [&](const std::string& what) {
        return "regresja: " + what + "\n" + say(synopsis) +
               say({"Try regresja --help.\n", "Więcej: regresja --help\n"});
    };
    int names = 0;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Tested before the options, so that "-" and anything after "--" count as names.
        if (optionsEnd || arg == "-" || !arg.starts_with("-")) {
            ++names;
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        const std::optional<bool> takesValue = toolkitOption(arg);
        if (!takesValue)
            return error(say({"unknown option ", "nieznana opcja "}) + std::string(arg));
        // For "-style fusion data.txt" this steps over "fusion" and one name is counted. If the
        // value is absent, the index passes argc and the loop ends.
        if (*takesValue && arg.find('=') == std::string_view::npos)
            ++i; // its value, no FILE
    }
    if (names <= 1)
        return std::nullopt;
    return error(
        say({"only one FILE opens in the window", "w oknie otwiera się tylko jeden PLIK"}));
}

int runCommandLine(int argc, char** argv, const UserEnvironment& user) {
    // A closed pipe is a failed write, said in one line with status 1, not a
    // silent death by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    const Speaker say(user);
    Options o;
    if (const auto error = parse(argc, argv, say, o))
        return usageError(say, *error);
    // Help, then version, come before the checks below, so --help is answered even beside options
    // that need --fit.
    if (o.help)
        return printAndEnd(say, say(synopsis) + say(helpBody));
    if (o.version)
        return printAndEnd(say, say(versionText));
    // Of the checks without --fit the first that holds gives the message: these three options come
    // first, and when -u and -0 are both given, -u is named.
    if (!o.fit && o.rangeOrFormat)
        return usageError(say, say({"--from, --to and --format go with --fit",
                                    "--from, --to i --format działają tylko z --fit"}));
    if (!o.fit && o.throughOrigin && !o.uncertainties)
        return usageError(say, say({"--through-origin goes with --fit",
                                    "--through-origin działa tylko z --fit"}));
    if (!o.fit)
        return usageError(
            say, say({"--uncertainties goes with --fit", "--uncertainties działa tylko z --fit"}));
    if (o.files.empty())
        return usageError(
            say, say({"--fit needs at least one FILE", "--fit wymaga co najmniej jednego PLIKU"}));
    // Once 1 it stays so, but the remaining files are still fitted.
    int status = 0;
    try {
        Output out;
        for (const std::string& file : o.files) {
            const Result result =
                fitFile(file, o.range, o.format, user.separator, o.uncertainties, o.throughOrigin);
            // Written for a failed file too, as its text carries the error and reason lines.
            out.write(result.text);
            if (!result.ok)
                status = 1;
        }
        out.flush();
    } catch (const platform::EInOutError& e) {
        // Reached for output that cannot be written, which ends the run with the remaining files
        // unread. A file that cannot be read does not come here: readInto turns that exception
        // into a failed Result.
        return outputLost(say, e);
    }
    return status;
}

} // namespace batch
