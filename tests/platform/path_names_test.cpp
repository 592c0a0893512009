// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/path_names.h"

#include <gtest/gtest.h>

#include <string>

using platform::hasExtension;
using platform::splitPath;

// Checks how paths are cut and endings compared, on plain strings. The cut is at the last slash: a
// path without one lies in ".", the root keeps its slash, and a trailing slash leaves an empty
// name.
TEST(PathNames, SplitAPathIntoFolderAndName) {
    const struct {
        std::string path, folder, name;
    } cases[] = {{"a/b/c.dat", "a/b", "c.dat"},
                 {"c.dat", ".", "c.dat"},
                 {"/c.dat", "/", "c.dat"},
                 {"a/", "a", ""},
                 {"/", "/", ""},
                 {"a\nb/c", "a\nb", "c"}};
    for (const auto& c : cases) {
        EXPECT_EQ(splitPath(c.path).folder, c.folder) << c.path;
        EXPECT_EQ(splitPath(c.path).name, c.name) << c.path;
    }
}

TEST(PathNames, TellAnExtensionInAnyLetterCase) {
    EXPECT_TRUE(hasExtension("pomiary.dat", ".dat"));
    EXPECT_TRUE(hasExtension("POMIARY.DAT", ".dat"));
    EXPECT_TRUE(hasExtension("wykres@2X", "@2x"));
    EXPECT_FALSE(hasExtension("pomiary.dat.bak", ".dat"));
    // The name is shorter than the extension, so there is no ending of that length to compare.
    EXPECT_FALSE(hasExtension("dat", ".dat"));
    EXPECT_FALSE(hasExtension("arkusz.csv", ".dat"));
}
