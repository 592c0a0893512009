// SPDX-License-Identifier: GPL-3.0-or-later
// The batch fit as a script reads it: a file of any length fitted exactly in
// bounded memory, every failure with its reason, every name on one line.
#include "batch/batch_fit.h"
#include "batch/record.h"
#include "batch/user_environment.h"
#include "regression/york_fit.h"

#include "support/reference_rounding.h"
#include "support/temp_folder.h"
#include "support/york_reference.h"

#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace batch;
using testing_support::TempFolder;

namespace {

// The points of the test's files, as text and as the doubles that text reads as.
struct PointText {
    std::string bytes;
    std::vector<double> xs, ys;
};

// Time stamps in seconds with milliseconds and a wavy reading: both columns'
// lowest bits vary from point to point.
PointText loggerFile(int n) {
    PointText t;
    t.bytes.reserve(static_cast<std::size_t>(n) * 32);
    char line[64];
    for (int k = 0; k < n; ++k) {
        std::snprintf(line, sizeof line, "%.3f %.6f\r\n", 1700000000 + k * 0.001,
                      20 + 0.5 * std::sin(k * 0.01) + k * 1e-6);
        t.bytes += line;
        char* end = nullptr;
        t.xs.push_back(std::strtod(line, &end)); // glibc's strtod rounds correctly
        t.ys.push_back(std::strtod(end, nullptr));
    }
    return t;
}

std::map<std::string, std::string> keysOf(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at), tab = text.find('\t', at);
        keys[text.substr(at, tab - at)] = text.substr(tab + 1, end - tab - 1);
        at = end + 1;
    }
    return keys;
}

// The fit of points first..last (from 0) computed plainly: every value an
// integer at the one scale 2^-80, the sums in GMP, the roots to 4000 bits.
std::map<std::string, double> referenceFit(const PointText& t, std::size_t first,
                                           std::size_t last) {
    mpz_class n, SX, SY, SXX, SXY, SYY;
    for (std::size_t k = first; k <= last; ++k) {
        const mpz_class X(std::ldexp(t.xs[k], 80)), Y(std::ldexp(t.ys[k], 80)); // exact
        n += 1;
        SX += X;
        SY += Y;
        SXX += X * X;
        SXY += X * Y;
        SYY += Y * Y;
    }
    const mpz_class Nxx = n * SXX - SX * SX, Nxy = n * SXY - SX * SY, Nyy = n * SYY - SY * SY;
    const mpz_class R = Nyy * Nxx - Nxy * Nxy;
    const auto value = [](const mpz_class& num, const mpz_class& den, int power) {
        mpf_class v(mpq_class(num, den), 4000);
        mpf_div_2exp(v.get_mpf_t(), v.get_mpf_t(), static_cast<mp_bitcnt_t>(power));
        return v;
    };
    const auto root = [&](const mpz_class& num, const mpz_class& den, int power) {
        mpf_class v(mpq_class(num, den), 4000);
        v = sqrt(v);
        mpf_div_2exp(v.get_mpf_t(), v.get_mpf_t(), static_cast<mp_bitcnt_t>(power));
        return v;
    };
    mpf_class r = root(Nxy * Nxy, Nxx * Nyy, 0);
    if (sgn(Nxy) < 0)
        r = -r;
    return {{"A", nearestTo(value(Nxy, Nxx, 0))},
            {"B", nearestTo(value(SY * Nxx - Nxy * SX, n * Nxx, 80))},
            {"sA", nearestTo(root(R, (n - 2) * Nxx * Nxx, 0))},
            {"sB", nearestTo(root(R * SXX, n * (n - 2) * Nxx * Nxx, 80))},
            {"r", nearestTo(r)},
            {"s", nearestTo(root(R, n * (n - 2) * Nxx, 80))}};
}

// The peak memory of the program fitting `file`, in KiB.
long peakKibibytes(const std::string& file, bool uncertainties = false) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        if (uncertainties)
            ::execl(REGRESJA_PROGRAM, "regresja", "--fit", "-u", file.c_str(),
                    static_cast<char*>(nullptr));
        else
            ::execl(REGRESJA_PROGRAM, "regresja", "--fit", file.c_str(),
                    static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file;
    return usage.ru_maxrss;
}

} // namespace

TEST(BatchFit, FitsAMillionPointsExactlyInWholeAndInARange) {
    TempFolder folder;
    const PointText t = loggerFile(1'000'000);
    const std::string file = folder.path("logger.dat");
    TempFolder::write(file, t.bytes);
    struct Case {
        Range range;
        std::size_t first, last, n;
    } cases[] = {{{}, 0, 999'999, 1'000'000}, {{1000, 600'000}, 999, 599'999, 599'001}};
    for (const auto& c : cases) {
        const Result result = fitFile(file, c.range, Format::Keys, '.');
        ASSERT_TRUE(result.ok) << result.text;
        const auto keys = keysOf(result.text);
        EXPECT_EQ(keys.at("n"), std::to_string(c.n));
        for (const auto& [key, expected] : referenceFit(t, c.first, c.last))
            EXPECT_EQ(std::strtod(keys.at(key).c_str(), nullptr), expected)
                << key << " of points " << c.first + 1 << " to " << c.last + 1;
    }
}

TEST(BatchFit, HoldsNoMoreMemoryForALongerFile) {
    TempFolder folder;
    const std::string shorter = folder.path("short.dat"), longer = folder.path("long.dat");
    TempFolder::write(shorter, loggerFile(100'000).bytes);
    TempFolder::write(longer, loggerFile(2'000'000).bytes);
    // Twenty times the points (60 MB of text) within 2 MiB of the same peak.
    EXPECT_LT(peakKibibytes(longer) - peakKibibytes(shorter), 2048);
}

// Each failure: what the window shows before it, its message, and why.
TEST(BatchFit, SaysWhyEachFitFails) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path("folder"));
    const struct {
        const char* what;
        std::string bytes; // none: the name is given as it is
        Range range;
        std::string lines; // after the file's own line
    } cases[] = {
        {"no point",
         "",
         {},
         "error\tInvalid floating point operation.\n"
         "reason\tPlik nie zawiera żadnego punktu.\n"},
        {"one point",
         "1 1\r\n",
         {},
         "error\tInvalid floating point operation.\nreason\tDo dopasowania prostej z błędami "
         "potrzeba co najmniej trzech punktów, a jest tylko 1.\n"},
        {"two points",
         "1 1\r\n2 3\r\n",
         {},
         "error\tInvalid floating point operation.\nreason\tDo dopasowania prostej z błędami "
         "potrzeba co najmniej trzech punktów, a są tylko 2.\n"},
        {"equal x",
         "1 1\r\n1 2\r\n1 3\r\n",
         {},
         "error\tInvalid floating point operation.\n"
         "reason\tWszystkie x są równe, więc nachylenie prostej jest nieokreślone.\n"},
        {"equal y: the window's four results, then its error at r",
         "1 5\r\n2 5\r\n3 5\r\n4 5\r\n",
         {},
         "n\t4\nA\t0\nsA\t0\nB\t5\nsB\t0\nerror\tInvalid floating point operation.\n"
         "reason\tWszystkie y są równe, więc współczynnik korelacji r jest nieokreślony.\n"},
        {"an empty range",
         "1 1\r\n2 3\r\n3 4\r\n4 4\r\n",
         {5, 3},
         "error\tInvalid floating point operation.\nreason\tW zakresie od punktu nr 5 do nr 3 "
         "nie ma żadnego punktu (plik ma 4 punkty).\n"},
        {"a range past the end",
         "1 1\r\n2 3\r\n3 4\r\n4 4\r\n",
         {7},
         "error\tInvalid floating point operation.\nreason\tW zakresie od punktu nr 7 nie ma "
         "żadnego punktu (plik ma 4 punkty).\n"},
        {"a number beyond the doubles",
         "1 2\r\n1e999 3\r\n",
         {},
         "error\tFloating point overflow.\n"
         "reason\tLiczba punktu nr 2 pliku wykracza poza zakres liczb podwójnej precyzji.\n"},
        // x only 1e-310 apart: A and B are shown, sA lies beyond the doubles.
        {"a result beyond the doubles",
         "0 0\r\n1E-310 1\r\n2E-310 1\r\n3E-310 0\r\n",
         {},
         "n\t4\nA\t0\nB\t0.5\nerror\tFloating point overflow.\n"
         "reason\tsA wykracza poza zakres liczb podwójnej precyzji.\n"},
        // x far from 0 and close together: only sB lies beyond the doubles.
        {"sB beyond the doubles",
         "10000000000 0\r\n10000000001 1e300\r\n10000000002 1e300\r\n10000000003 0\r\n",
         {},
         "n\t4\nA\t0\nsA\t3.1622776601683796e+299\nB\t5e+299\nerror\tFloating point overflow.\n"
         "reason\tsB wykracza poza zakres liczb podwójnej precyzji.\n"},
        // Residuals of 1.5e308 each: s lies beyond the doubles, sA and sB are
        // half of it.
        {"s beyond the doubles",
         "-1 1.5e308\r\n-1 -1.5e308\r\n1 1.5e308\r\n1 -1.5e308\r\n",
         {},
         "n\t4\nA\t0\nsA\t1.0606601717798214e+308\nB\t0\nsB\t1.0606601717798214e+308\nr\t0\n"
         "error\tFloating point overflow.\nreason\ts wykracza poza zakres liczb podwójnej "
         "precyzji.\n"},
        {"a line that is no point",
         "1 2\r\n3 x\r\n",
         {},
         "error\tInvalid numeric input.\nreason\tPunkt nr 2 pliku nie jest parą liczb: jego wiersz "
         "ma jedną liczbę albo coś, co nie jest liczbą; separator dziesiętny w pliku punktów "
         "to kropka.\n"},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string file = folder.path("f" + std::to_string(i++) + ".dat");
        TempFolder::write(file, c.bytes);
        const Result result = fitFile(file, c.range, Format::Keys, '.');
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.text, "file\t" + file + "\n" + c.lines) << c.what;
    }
    for (const auto& [name, lines] :
         {std::pair{folder.path("brak.dat"),
                    "error\tFile not found.\nreason\tNie ma pliku „brak.dat”.\n"},
          std::pair{folder.path("folder"),
                    "error\tNie można wczytać „folder”: to nie jest zwykły plik.\n"
                    "reason\tNie można wczytać „folder”: to nie jest zwykły plik\n"}}) {
        const Result result = fitFile(name, {}, Format::Keys, '.');
        EXPECT_EQ(result.text, "file\t" + name + "\n" + lines);
    }
}

// The window's texts of subnormal results are those of the exact values
// (see the fit's own test of these points), not of their doubles.
TEST(BatchFit, WritesSubnormalResultsWithTheExactDigits) {
    TempFolder folder;
    char line[64];
    std::snprintf(line, sizeof line, "0 %.17g\r\n1 0\r\n2 0\r\n", 213 * std::ldexp(1, -1074));
    const std::string file = folder.path("tiny.dat");
    TempFolder::write(file, line);
    const Result result = fitFile(file, {}, Format::Window, '.');
    ASSERT_TRUE(result.ok) << result.text;
    const auto keys = keysOf(result.text);
    EXPECT_EQ(keys.at("A"), "-5.262E-322");
    EXPECT_EQ(keys.at("B"), "8.770E-322");
    EXPECT_EQ(keys.at("sA"), "3.038E-322");
    EXPECT_EQ(keys.at("sB"), "3.922E-322");
}

// No name, however odd, makes a second line or breaks a JSON document.
TEST(Record, KeepsEveryNameOneFieldOfOneLine) {
    const struct {
        std::string name, keys, json;
    } cases[] = {
        {"plain.dat", "plain.dat", "\"file\":\"plain.dat\""},
        {"a\nA\t999\nb.dat", "a\\nA\\t999\\nb.dat", "\"file\":\"a\\nA\\t999\\nb.dat\""},
        {"back\\slash \"quoted\"", "back\\\\slash \"quoted\"",
         "\"file\":\"back\\\\slash \\\"quoted\\\"\""},
        {"unit\x1fsep\r\x7f", "unit\\x1fsep\\r\\x7f", "\"file\":\"unit\\u001fsep\\u000d\x7f\""},
        {"łódź.dat", "łódź.dat", "\"file\":\"łódź.dat\""},
        {"bad\xff.dat", "bad\xff.dat",
         "\"file\":\"bad\xEF\xBF\xBD.dat\",\"file_bytes\":\"626164ff2e646174\""},
        // An overlong "/" and a lone surrogate are no UTF-8 either.
        {"\xC0\xAF\xED\xA0\x80", "\xC0\xAF\xED\xA0\x80",
         "\"file\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\","
         "\"file_bytes\":\"c0afeda080\""},
    };
    for (const auto& c : cases) {
        Record record(c.name);
        record.text("error", "Nie można wczytać „" + c.name + "”");
        EXPECT_EQ(record.render(Format::Keys),
                  "file\t" + c.keys + "\nerror\tNie można wczytać „" + c.keys + "”\n");
        const std::string json = record.render(Format::Json);
        EXPECT_EQ(json.substr(0, c.json.size() + 1), "{" + c.json) << json;
        EXPECT_EQ(json.find('\n'), json.size() - 1);
        EXPECT_TRUE(isUtf8(json)) << json;
    }
}

TEST(UserEnvironment, ReadsLanguageAndSeparatorFromTheFirstVariableSet) {
    const struct {
        std::map<std::string, std::string> variables;
        bool polish;
        char separator;
    } cases[] = {
        {{}, false, '.'},
        {{{"LANG", "pl_PL.UTF-8"}}, true, ','},
        {{{"LANG", "pl_PL.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, false, '.'},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "pl_PL"}}, true, '.'},
        {{{"LANG", "pl_PL.UTF-8"}, {"LC_NUMERIC", "en_GB.UTF-8"}}, true, '.'},
        {{{"LC_ALL", ""}, {"LANG", "pl"}}, true, ','},
        {{{"LANG", "de_DE.UTF-8"}}, false, ','},
        {{{"LANG", "de_CH.UTF-8"}}, false, '.'},
        {{{"LANG", "plx_XX"}}, false, '.'},
    };
    for (const auto& c : cases) {
        const UserEnvironment e = userEnvironment([&](const char* name) -> const char* {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(e.polish, c.polish);
        EXPECT_EQ(e.separator, c.separator);
    }
}

// Output into a pipe whose reader has gone: status 1 and one line on
// standard error, whatever the signal's disposition that the program was
// started with.
TEST(CommandLine, AClosedPipeEndsWithStatusOneAndOneLine) {
    TempFolder folder;
    const std::string file = folder.path("dane.dat");
    TempFolder::write(file, loggerFile(100).bytes);
    int out[2], err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    ::close(out[0]); // no reader
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(err[0]);
        ::execl(REGRESJA_PROGRAM, "regresja", "--fit", file.c_str(), file.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(err[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(said.starts_with("regresja: ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.ends_with("\n")) << said;
}

// With the uncertainties read, a file's third and fourth numbers are checked
// and choose the fit (here weighted); without, they are ignored.
TEST(BatchFit, ReadsAndChecksTheUncertaintiesOnlyWhenAsked) {
    TempFolder folder;
    const std::string plain = folder.path("plain.dat");
    TempFolder::write(plain, "1 2\r\n2 4.1\r\n3 5.9\r\n4 8.2\r\n");
    const std::string measured = folder.path("measured.csv");
    TempFolder::write(measured, "x;y;u\n1;2;0,1\n2;4,1;0,1\n3;5,9;0,2\n4;8,2;0,1\n");
    const std::string bad = folder.path("bad.dat");
    TempFolder::write(bad, "1 2 0.1 0.1\r\n2 4.1 -1 0.1\r\n3 5.9\r\n4 8.2\r\n");
    const std::string fitted = fitFile(plain, {}, Format::Keys, '.').text;
    const auto same = [&](const std::string& name, bool uncertainties) {
        const Result result = fitFile(name, {}, Format::Keys, '.', uncertainties);
        EXPECT_TRUE(result.ok) << result.text;
        EXPECT_EQ(result.text.substr(result.text.find('\n')), fitted.substr(fitted.find('\n')));
    };
    const Result weighted = fitFile(measured, {}, Format::Keys, '.', true);
    EXPECT_TRUE(weighted.ok) << weighted.text;
    EXPECT_NE(weighted.text.find("\nmethod\twls\nn\t4\n"), std::string::npos) << weighted.text;
    same(measured, false);
    same(bad, false);
    const Result refused = fitFile(bad, {}, Format::Keys, '.', true);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text,
              "file\t" + bad +
                  "\nerror\tWiersz 2 pliku: niepewność u(x) nie jest liczbą większą od zera ani "
                  "zerem (brak niepewności)\nreason\tWiersz 2 pliku: niepewność u(x) nie jest "
                  "liczbą większą od zera ani zerem (brak niepewności)\n");
}

// The fit the columns call for, and the line through the origin: every
// number the shortest text of the exact result's nearest double (worked out
// outside the program by exact rational arithmetic; NoInt1 of NIST StRD,
// whose certified values they round to).
TEST(BatchFit, FitsByTheUncertaintiesAndThroughTheOrigin) {
    TempFolder folder;
    struct Case {
        const char* what;
        std::string data;
        bool uncertainties, origin;
        std::string lines; // after the file's line
    } cases[] = {
        {"weighted", "1 2.1 0.1\n2 3.9 0.2\n3 6.2 0.1\n4 7.8 0.4\n", true, false,
         "method\twls\nn\t4\nA\t2.0271084337349397\nsA\t0.06676699278312005\nB\t0."
         "05783132530120487\nsB\t0.15209382012587472\ncov\t-0.009156626506024097\nr\t0."
         "9987248038001624\ndof\t2\nchi2\t2.355421686746992\np\t0.30798295348334476\nsA_"
         "scaled\t0.07245713415349293\nsB_scaled\t0.1650558437546383\n"},
        {"NoInt1 through the origin",
         "60 130\n61 131\n62 132\n63 133\n64 134\n65 135\n66 136\n67 137\n68 138\n69 "
         "139\n70 140\n",
         false, true,
         "method\torigin\nn\t11\nA\t2.074380165289256\nsA\t0.01652892561983471\ns\t3."
         "567530340063379\nR2\t0.9993654922986628\ndof\t10\n"},
        {"no u(y): the ordinary fit", "1 2 0 0\n2 4.1 0 0\n3 5.9 0 0\n4 8.2 0 0\n", true, false,
         "method\tols\nn\t4\nA\t2.04\nsA\t0.06480740698407837\nB\t-0.04999999999999982\nsB\t0."
         "17748239349298786\nr\t0.9989922980237592\ns\t0.14491376746189388\n"},
        {"u(y) on some points only", "1 2.1 0.1\n2 3.9 0\n3 6.2 0.1\n", true, false,
         "error\tPunkt nr 2 nie ma niepewności u(y), a punkt nr 1 ją ma: do dopasowania "
         "ważonego u(y) musi mieć każdy punkt zakresu, a do dopasowania bez wag żaden.\nreason\t"
         "Punkt nr 2 nie ma niepewności u(y), a punkt nr 1 ją ma: do dopasowania ważonego u(y) "
         "musi mieć każdy punkt zakresu, a do dopasowania bez wag żaden.\n"},
        {"one point through the origin", "2 3\n", false, true,
         "method\torigin\nerror\tInvalid floating point operation.\nreason\tDo dopasowania "
         "prostej przez początek układu z błędem potrzeba co najmniej dwóch punktów, a jest "
         "tylko 1.\n"},
    };
    for (const Case& c : cases) {
        const std::string name = folder.path("points.dat");
        TempFolder::write(name, c.data);
        const Result result = fitFile(name, {}, Format::Keys, '.', c.uncertainties, c.origin);
        EXPECT_EQ(result.text, "file\t" + name + "\n" + c.lines) << c.what;
        EXPECT_EQ(result.ok, c.lines.find("error") == std::string::npos) << c.what;
    }
}

namespace {

// Pearson's data with York's weights moved by (dx, dy).
testing_support::YorkSet movedPearson(double dx, double dy) {
    testing_support::YorkSet set = testing_support::pearsonYork();
    for (double& x : set.x)
        x += dx;
    for (double& y : set.y)
        y += dy;
    return set;
}

// Those points repeated `copies` times, as a file.
std::string yorkFile(int copies, double dx = 0, double dy = 0) {
    const testing_support::YorkSet set = movedPearson(dx, dy);
    std::string text;
    char line[128];
    for (int copy = 0; copy < copies; ++copy)
        for (std::size_t i = 0; i < set.x.size(); ++i) {
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g\n", set.x[i], set.y[i],
                          set.ux[i], set.uy[i]);
            text += line;
        }
    return text;
}

// The fit of `file` read as standard input.
Result fitAsStandardInput(const std::string& file, bool uncertainties) {
    const int saved = ::dup(STDIN_FILENO);
    const int fd = ::open(file.c_str(), O_RDONLY);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
    Result result = fitFile("-", {}, Format::Keys, '.', uncertainties);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    return result;
}

} // namespace

namespace {

// `count` points on a line, each y off it by its own u(y) times a normal
// deviate, so that χ²/ν is near 1 and p anywhere between 0 and 1; no two
// u(y) the same.
struct UncertainText {
    std::string bytes;
    std::vector<double> xs, ys, us;
};

UncertainText everyUncertaintyItsOwn(int count) {
    UncertainText t;
    std::mt19937_64 random(31);
    const auto uniform = [&] { return (static_cast<double>(random() >> 11) + 0.5) * 0x1p-53; };
    char line[96];
    for (int k = 0; k < count; ++k) {
        const double u = 0.01 + 1e-8 * k;
        const double normal =
            std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307 * uniform());
        std::snprintf(line, sizeof line, "%.3f %.6f %.10f\n", 2 + k * 0.001,
                      5 + 2.5 * k * 0.001 + u * normal, u);
        t.bytes += line;
        char* end = nullptr;
        t.xs.push_back(std::strtod(line, &end));
        t.ys.push_back(std::strtod(end, &end));
        t.us.push_back(std::strtod(end, nullptr));
    }
    return t;
}

} // namespace

// A weighted file of 10^5 points whose every u(y) differs: every value the
// nearest double of the fit worked out at 1000 bits (p from its 50 digits),
// in memory that does not grow with the points.
TEST(BatchFit, FitsAFileWhoseEveryUncertaintyDiffersInBoundedMemory) {
    TempFolder folder;
    const UncertainText t = everyUncertaintyItsOwn(100'000);
    for (std::size_t k = 1; k < t.us.size(); ++k)
        ASSERT_GT(t.us[k], t.us[k - 1]);
    const std::string file = folder.path("procent.dat");
    TempFolder::write(file, t.bytes);
    constexpr int bits = 1000;
    std::vector<mpf_class> w;
    mpf_class S(0, bits), mx(0, bits), my(0, bits);
    for (std::size_t k = 0; k < t.xs.size(); ++k) {
        const mpf_class u(t.us[k], bits);
        w.push_back(mpf_class(1, bits) / (u * u));
        S += w.back();
        mx += w.back() * t.xs[k];
        my += w.back() * t.ys[k];
    }
    mx /= S;
    my /= S;
    mpf_class xx(0, bits), xy(0, bits), yy(0, bits);
    for (std::size_t k = 0; k < t.xs.size(); ++k) {
        const mpf_class dx = mpf_class(t.xs[k], bits) - mx, dy = mpf_class(t.ys[k], bits) - my;
        xx += w[k] * dx * dx;
        xy += w[k] * dx * dy;
        yy += w[k] * dy * dy;
    }
    const long dof = static_cast<long>(t.xs.size()) - 2;
    const mpf_class A = xy / xx, B = my - A * mx, chi2 = yy - A * xy, perDof = chi2 / dof;
    const mpf_class sA = sqrt(mpf_class(1 / xx)), sB = sqrt(mpf_class(1 / S + mx * mx / xx));
    using Wide = boost::multiprecision::cpp_bin_float_50;
    mp_exp_t exponent = 0;
    const std::string digits = chi2.get_str(exponent, 10, 60);
    const Wide p = boost::math::gamma_q(Wide(dof) / 2,
                                        Wide("0." + digits + "e" + std::to_string(exponent)) / 2);
    ASSERT_TRUE(p > 0.01 && p < 0.99) << p; // a p of many digits, neither 0 nor 1
    const std::map<std::string, double> expected = {
        {"A", nearestTo(A)},
        {"B", nearestTo(B)},
        {"sA", nearestTo(sA)},
        {"sB", nearestTo(sB)},
        {"cov", nearestTo(mpf_class(-mx / xx))},
        {"r", nearestTo(mpf_class(xy / sqrt(mpf_class(xx * yy))))},
        {"chi2", nearestTo(chi2)},
        {"p", static_cast<double>(p)},
        {"sA_scaled", nearestTo(mpf_class(sA * sqrt(perDof)))},
        {"sB_scaled", nearestTo(mpf_class(sB * sqrt(perDof)))}};
    const Result result = fitFile(file, {}, Format::Keys, '.', true);
    ASSERT_TRUE(result.ok) << result.text;
    const auto got = keysOf(result.text);
    EXPECT_EQ(got.at("method"), "wls");
    EXPECT_EQ(got.at("n"), "100000");
    EXPECT_EQ(got.at("dof"), std::to_string(dof));
    for (const auto& [key, value] : expected)
        EXPECT_EQ(std::strtod(got.at(key).c_str(), nullptr), value) << key;

    // Ten times the points within 2 MiB of the same peak.
    const std::string shorter = folder.path("krotszy.dat");
    TempFolder::write(shorter, everyUncertaintyItsOwn(10'000).bytes);
    EXPECT_LT(peakKibibytes(file, true) - peakKibibytes(shorter, true), 2048);
}

// York's fit on the command line, by name and from standard input:
// Pearson's data with York's weights, once and repeated 10,000 times (its
// points then mostly in the temporary file), and moved to x near 10^12 and
// y near 3·10^12 and repeated 2,500 times (more points than the exact
// rationals are tried on, each coordinate's first 40 bits the same).
// Repeated, the slope and the intercept stay, the errors shrink by
// sqrt(copies) and S grows by copies: every value the nearest double of the
// result worked out at 400 bits.
TEST(BatchFit, FitsYorksLineByNameAndFromStandardInput) {
    TempFolder folder;
    const struct {
        int copies;
        double dx, dy;
    } cases[] = {{1, 0, 0}, {10'000, 0, 0}, {2'500, 1e12, 3e12}};
    for (const auto& [copies, dx, dy] : cases) {
        const testing_support::YorkSet set = movedPearson(dx, dy);
        const testing_support::Reference r =
            testing_support::referenceYork(set.x, set.y, set.ux, set.uy);
        const std::string file = folder.path("york.dat");
        TempFolder::write(file, yorkFile(copies, dx, dy));
        const long n = 10L * copies, dof = n - 2;
        const mpf_class m(copies, 400), chi2 = r.chi2 * m, perDof = chi2 / dof;
        const mpf_class sA = r.sA / sqrt(m), sB = r.sB / sqrt(m);
        using Wide = boost::multiprecision::cpp_bin_float_50;
        mp_exp_t exponent = 0;
        const std::string s = chi2.get_str(exponent, 10, 60);
        const Wide p = boost::math::gamma_q(Wide(dof) / 2,
                                            Wide("0." + s + "e" + std::to_string(exponent)) / 2);
        const std::map<std::string, double> expected = {
            {"A", nearestTo(r.A)},
            {"B", nearestTo(r.B)},
            {"sA", nearestTo(sA)},
            {"sB", nearestTo(sB)},
            {"cov", nearestTo(mpf_class(r.cov / m))},
            {"chi2", nearestTo(chi2)},
            {"p", static_cast<double>(p)},
            {"sA_scaled", nearestTo(mpf_class(sA * sqrt(perDof)))},
            {"sB_scaled", nearestTo(mpf_class(sB * sqrt(perDof)))}};
        for (const bool standardInput : {false, true}) {
            const Result result = standardInput ? fitAsStandardInput(file, true)
                                                : fitFile(file, {}, Format::Keys, '.', true);
            const std::string what = std::to_string(copies) + (standardInput ? " from -" : "");
            ASSERT_TRUE(result.ok) << what << result.text;
            std::string keys;
            for (std::size_t at = 0; at < result.text.size();) {
                const std::size_t end = result.text.find('\n', at);
                keys += result.text.substr(at, result.text.find('\t', at) - at) + " ";
                at = end + 1;
            }
            EXPECT_EQ(keys, "file method n A sA B sB cov dof chi2 p sA_scaled sB_scaled ") << what;
            const auto got = keysOf(result.text);
            EXPECT_EQ(got.at("method"), "york") << what;
            EXPECT_EQ(got.at("n"), std::to_string(n)) << what;
            EXPECT_EQ(got.at("dof"), std::to_string(dof)) << what;
            for (const auto& [key, value] : expected)
                EXPECT_EQ(std::strtod(got.at(key).c_str(), nullptr), value) << what << ": " << key;
        }
    }
    // The published digits, as the window's texts give them.
    const std::string file = folder.path("pearson.dat");
    TempFolder::write(file, yorkFile(1));
    const auto window = keysOf(fitFile(file, {}, Format::Window, ',', true).text);
    EXPECT_EQ(window.at("A"), "-4,805E-1");
    EXPECT_EQ(window.at("B"), "5,480E+0");
    EXPECT_EQ(window.at("sA"), "5,799E-2");
    EXPECT_EQ(window.at("sB"), "2,950E-1");
}

// York's refusals name the point or the row, or say why there is no line;
// a temporary file that cannot be made is named too.
TEST(BatchFit, SaysWhyYorksFitFails) {
    TempFolder folder;
    const struct {
        const char* what;
        std::string data;
        std::string reason;
    } cases[] = {
        {"a bad u(x)", "1 2 0.1 0.2\n2 3 0.1 0.2\n3 4 -0.1 0.2\n4 5 0.1 0.2\n",
         "Wiersz 3 pliku: niepewność u(x) nie jest liczbą większą od zera ani zerem (brak "
         "niepewności)"},
        {"u(y) missing", "1 2 0.1 0.2\n2 3 0.1 0.2\n3 4 0.1 0\n4 5 0.1 0.2\n",
         "Punkt nr 3 nie ma niepewności u(y), a punkt nr 1 ją ma: do dopasowania ważonego u(y) "
         "musi mieć każdy punkt zakresu, a do dopasowania bez wag żaden."},
        {"two points", "1 2 0.1 0.2\n2 3 0.1 0.2\n",
         "Do dopasowania prostej z błędami potrzeba co najmniej trzech punktów, a są tylko 2."},
        {"equal x", "1 2 0.1 0.2\n1 3 0.1 0.2\n1 4 0.1 0.2\n",
         "Wszystkie x są równe, więc nachylenie prostej jest nieokreślone."},
    };
    for (const auto& c : cases) {
        const std::string file = folder.path("york.dat");
        TempFolder::write(file, c.data);
        const Result result = fitFile(file, {}, Format::Keys, '.', true);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(keysOf(result.text).at("reason"), c.reason) << c.what << "\n" << result.text;
    }
    const std::string file = folder.path("many.dat");
    TempFolder::write(file, yorkFile(4000)); // beyond the block kept in memory
    const char* saved = std::getenv("TMPDIR");
    const std::string before = saved ? saved : "";
    ::setenv("TMPDIR", folder.path("no such folder").c_str(), 1);
    for (const bool standardInput : {true, false}) {
        const Result result = standardInput ? fitAsStandardInput(file, true)
                                            : fitFile(file, {}, Format::Keys, '.', true);
        EXPECT_FALSE(result.ok) << standardInput;
        EXPECT_EQ(keysOf(result.text).at("reason"),
                  "Nie można zapisać punktów do pliku tymczasowego, którego dopasowanie Yorka "
                  "potrzebuje: folder nie istnieje.")
            << result.text;
    }
    saved ? ::setenv("TMPDIR", before.c_str(), 1) : ::unsetenv("TMPDIR");
    // Points symmetric about the origin: an intercept of exactly 0, which
    // only the exact route proves, and that only for a few hundred points.
    std::string symmetric;
    for (int i = 1; i <= regression::exactLimit / 2 + 1; ++i) {
        const std::string x = std::to_string(i), y = std::to_string(2 * i + i % 3);
        symmetric += x + " " + y + " 0.1 0.2\n-" + x + " -" + y + " 0.1 0.2\n";
    }
    const std::string many = folder.path("symmetric.dat");
    TempFolder::write(many, symmetric);
    const Result refused = fitFile(many, {}, Format::Keys, '.', true);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(keysOf(refused.text).at("reason"),
              "Nie udało się dowieść cyfr wyników dopasowania Yorka w arytmetyce 113-bitowej, a "
              "do rachunku dokładnego punktów jest za dużo (ponad 500).")
        << refused.text.substr(0, 400);
    // Lines without a u(x) never call for York's fit: a weighted fit of as
    // many points from standard input takes no temporary file.
    std::string weighted;
    for (int i = 0; i < 40000; ++i)
        weighted += std::to_string(i) + " " + std::to_string(2 * i + i % 7) + " 0." +
                    std::to_string(1 + i % 9) + "\n";
    const std::string three = folder.path("weighted.dat");
    TempFolder::write(three, weighted);
    // Nor does a u(x) column of zeros, whose lines are spooled in case: the
    // spool that cannot be made leaves the weighted fit as it is.
    std::string zeros;
    for (int i = 0; i < 40000; ++i)
        zeros += std::to_string(i) + " " + std::to_string(2 * i + i % 7) + " 0 0." +
                 std::to_string(1 + i % 9) + "\n";
    const std::string four = folder.path("zero ux.dat");
    TempFolder::write(four, zeros);
    const std::string expectedA = keysOf(fitFile(three, {}, Format::Keys, '.', true).text).at("A");
    ::setenv("TMPDIR", folder.path("no such folder").c_str(), 1);
    const Result fitted = fitAsStandardInput(three, true);
    const Result byName = fitFile(four, {}, Format::Keys, '.', true);
    const Result fromInput = fitAsStandardInput(four, true);
    saved ? ::setenv("TMPDIR", before.c_str(), 1) : ::unsetenv("TMPDIR");
    for (const Result* r : {&fitted, &byName, &fromInput}) {
        EXPECT_TRUE(r->ok) << r->text.substr(0, 400);
        EXPECT_EQ(keysOf(r->text).at("method"), "wls");
        EXPECT_EQ(keysOf(r->text).at("A"), expectedA);
    }
}
