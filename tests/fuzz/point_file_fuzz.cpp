// SPDX-License-Identifier: GPL-3.0-or-later
// The load of a whole point file: a file that fails changes nothing; one
// that loads fills store, table and boxes consistently, and saving what it
// loaded gives a file that loads to the same fields. Read in pieces, as a
// disk hands it over, a file loads exactly as read whole.

#include "commands/file_commands.h"
#include "files/point_file_format.h"
#include "platform/exceptions.h"
#include "platform/string_grid.h"
#include "points/conversions.h"
#include "points/point_table.h"
#include "support/point_file_bytes.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Decodes each input several ways and compares the results as text, then loads the same bytes into
// a prefilled state that stands in for the program's store, table and boxes. A load that throws
// must leave that state equal to an untouched one, and a load that succeeds must survive saving
// and reading again. A broken rule ends in abort, which the fuzzer or the replay sees as a crash.
// An exception of a kind not caught here escapes and ends the run too.
struct Box : platform::TextBox {
    explicit Box(std::string v) : value(std::move(v)) {}
    std::string text() const override { return value; }
    void setText(const std::string& text) override { value = text; }
    std::string value;
};

// Starts with recognisable old values, such as x 0.5, 1.5 and cells "old1", "old2", so that a load
// that fails halfway leaves a visible difference. The two count boxes start unequal, "100" and
// "4", so finding them equal after a load proves that at least one was rewritten.
struct State {
    State() {
        for (int i = 0; i < points::PointStore::capacity; ++i) {
            store.xs[i] = i + 0.5;
            store.ys[i] = -i;
        }
        for (int r = 1; r < 100; ++r)
            table.setCell(1, r, "old" + std::to_string(r));
    }
    bool operator==(const State& o) const {
        for (int r = 0; r < 100; ++r)
            for (int c = 0; c < 3; ++c)
                if (table.cell(c, r) != o.table.cell(c, r))
                    return false;
        return store.xs == o.store.xs && store.ys == o.store.ys && ilpunk.value == o.ilpunk.value &&
               pkon.value == o.pkon.value && plik.value == o.plik.value;
    }
    points::PointStore store;
    points::PointTable table;
    Box ilpunk{"100"}, pkon{"4"}, plik{""};
};

// The points or the failure's message.
template <typename Read> std::string outcome(Read read) {
    try {
        const files::FilePoints points = read();
        std::string text;
        // The uncertainty lists are indexed by the number of x values, so the reader must fill
        // them to at least that length even when it was not asked for uncertainties.
        for (std::size_t i = 0; i < points.xs.size(); ++i)
            text += files::FloatToFileText(points.xs[i]) + files::FloatToFileText(points.ys[i]) +
                    files::FloatToFileText(points.uxs[i]) + files::FloatToFileText(points.uys[i]);
        return text;
    } catch (const platform::Exception& e) {
        // The mark keeps failures apart from points: a field begins with a blank or a minus, so no
        // list of points can start with "!", and a file without points gives an empty text.
        return "!" + e.message();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Between 1 and 13 bytes, taken from the input's own length so that a replayed input is cut
    // the same way: 27 bytes give pieces of 2.
    const std::size_t piece = 1 + size % 13;
    const std::string whole = outcome([&] { return testing_support::readPointFile(bytes); });
    const std::string inPieces = outcome([&] {
        files::PointFileReader reader;
        // A false from feed ends the feeding early, but finish is still called and gives the
        // result. The last piece may be shorter, since substr stops at the end.
        for (std::size_t at = 0; at < bytes.size() && reader.feed(bytes.substr(at, piece));
             at += piece) {
        }
        return reader.finish();
    });
    if (whole != inPieces)
        std::abort();
    // With the uncertainties too, whole and in pieces alike.
    const auto withUncertainties = [&](std::size_t size) {
        return outcome([&] {
            files::PointFileReader reader({}, files::ExtraColumns::Uncertainties);
            for (std::size_t at = 0; at < bytes.size() && reader.feed(bytes.substr(at, size));
                 at += size) {
            }
            files::FilePoints points = reader.finish();
            // Written as a negated comparison so that a NaN fails it as well as a negative value;
            // "less than 0" would let NaN through.
            for (std::size_t i = 0; i < points.xs.size(); ++i)
                if (!(points.uxs[i] >= 0 && points.uys[i] >= 0))
                    std::abort();
            return points;
        });
    };
    // A step one longer than the input hands everything over in a single feed, which makes the
    // first call the whole reading.
    if (withUncertainties(bytes.size() + 1) != withUncertainties(piece))
        std::abort();

    State state;
    const State before;
    try {
        testing_support::loadPointBytes(
            bytes, "f.dat", {state.store, state.table, state.ilpunk, state.pkon, state.plik});
    } catch (const platform::EInOutError&) {
        if (!(state == before))
            std::abort();
        return 0;
    } catch (const platform::EOverflow&) {
        if (!(state == before))
            std::abort();
        return 0;
    }
    // The count is read back from the box as the user would see it; a text there that is no
    // integer throws out of the target and ends the run.
    const int count = points::StrToInt(state.ilpunk.value);
    if (count < 0 || count > files::maxFilePoints || state.pkon.value != state.ilpunk.value ||
        state.plik.value != "f.dat")
        std::abort();
    // The comparison is between field texts, not doubles, because a field keeps 15 significant
    // digits: 0.30000000000000004 is saved as 3.00000000000000E-0001 and comes back as 0.3,
    // another double with the same field.
    const std::string saved = files::pointFileText(state.store, count);
    const files::FilePoints again = testing_support::readPointFile(saved);
    // Must come before the loop, which indexes the reread lists up to count.
    if (static_cast<int>(again.xs.size()) != count)
        std::abort();
    for (int i = 0; i < count; ++i)
        if (files::FloatToFileText(again.xs[i]) != files::FloatToFileText(state.store.xs[i]) ||
            files::FloatToFileText(again.ys[i]) != files::FloatToFileText(state.store.ys[i]))
            std::abort();
    return 0;
}
