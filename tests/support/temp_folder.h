// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fresh folder for one test, removed with everything in it afterwards,
// with the few helpers that file tests share.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace testing_support {

struct TempFolder {
    // In `base`, /tmp unless a test needs another file system; empty where
    // it cannot be made there.
    explicit TempFolder(const std::string& base = "/tmp") {
        std::string pattern = base + "/regresja-test-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return;
        // Without links on the way, as the program names what it finds.
        folder = std::filesystem::canonical(pattern);
        // Open to every user, so that a child that drops its rights can work here.
        ::chmod(folder.c_str(), 01777);
    }
    ~TempFolder() {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (folder / name).string(); }

    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the folder, hidden ones included, sorted.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
};

} // namespace testing_support
