// SPDX-License-Identifier: GPL-3.0-or-later
// Loads one point file as "wczytaj" does and prints the time it took, the
// points it found (or its message) and the peak resident memory.
#include "commands/file_commands.h"
#include "platform/exceptions.h"
#include "platform/string_grid.h"
#include "points/point_table.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

struct Box : platform::TextBox {
    std::string text() const override { return value; }
    void setText(const std::string& text) override { value = text; }
    std::string value;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_benchmark FILE\n");
        return 2;
    }
    points::PointStore store;
    points::PointTable table;
    Box ilpunk, pkon, plik;
    std::string outcome;
    const auto start = std::chrono::steady_clock::now();
    try {
        commands::loadPointFile(argv[1], {store, table, ilpunk, pkon, plik});
        outcome = ilpunk.value + " points";
    } catch (const platform::Exception& e) {
        outcome = e.message();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %.2f s, %s, peak %ld MiB\n", argv[1], seconds, outcome.c_str(),
                usage.ru_maxrss / 1024);
}
