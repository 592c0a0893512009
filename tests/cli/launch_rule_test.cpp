// SPDX-License-Identifier: GPL-3.0-or-later
// The program a user runs sends some arguments straight to the window's
// program: only those that the command line would have sent there too, with
// no usage error to tell.
#include "launch_rule.h"

#include "batch/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::vector<std::string> arguments; // after the program's name
    bool atOnce;
};

const Case cases[] = {
    {{}, true},
    {{"pomiary.dat"}, true},
    {{"plik ze spacją.dat"}, true},
    {{""}, true},
    {{"-"}, false},
    {{"--"}, false},
    {{"--fit"}, false},
    {{"-u"}, false},
    {{"--help"}, false},
    {{"--fit=a.dat"}, false},
    {{"-style"}, false},
    {{"a.dat", "b.dat"}, false},
    {{"--", "a.dat"}, false},
    {{"-style", "fusion"}, false},
    {{"a.dat", "--fit"}, false},
};

TEST(LaunchRule, SendsToTheWindowOnlyWhatTheCommandLineWould) {
    for (const Case& c : cases) {
        std::vector<std::string> words{"regresja"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        const int argc = static_cast<int>(words.size());
        const bool atOnce = cli::windowAtOnce(argc, argv.data());
        EXPECT_EQ(atOnce, c.atOnce) << testing::PrintToString(c.arguments);
        if (atOnce) {
            EXPECT_FALSE(batch::wantsCommandLine(argc, argv.data()))
                << testing::PrintToString(c.arguments);
            EXPECT_FALSE(batch::windowUsageError(argc, argv.data(), batch::UserEnvironment{}))
                << testing::PrintToString(c.arguments);
        }
    }
}

} // namespace
