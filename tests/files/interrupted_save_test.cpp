// SPDX-License-Identifier: GPL-3.0-or-later
// Saves cut short at every system call, by a kill or by an error: the file or
// a valid backup always holds one whole save, and the notice of an
// interrupted save comes exactly when the file holds none.
#include "files/file_access.h"
#include "files/system_calls.h"

#include "support/message_of.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <set>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

using namespace files;
namespace fs = std::filesystem;
using testing_support::messageOf;

namespace {

// Where the counted calls stop: the call numbered `at` (from 1) is the one
// that kills the process or fails.
struct Injection {
    int calls = 0;
    int at = 0;
    bool kill = false;
} injection;

constexpr int killedStatus = 77;

bool stopsHere() {
    return ++injection.calls == injection.at;
}

template <auto member> struct Counted;
template <typename R, typename... A, R (*SystemCalls::*member)(A...)> struct Counted<member> {
    static R call(A... args) {
        if (stopsHere()) {
            if (injection.kill)
                ::_exit(killedStatus);
            if constexpr (std::is_pointer_v<R>) {
                errno = EIO;
                return nullptr;
            } else if constexpr (!std::is_same_v<R, mode_t>) {
                errno = EIO;
                return -1;
            }
        }
        return (realSystemCalls().*member)(args...);
    }
};

// A kill in the middle of a write leaves half of it written.
ssize_t countedWrite(int fd, const void* bytes, size_t size) {
    if (stopsHere() && injection.kill) {
        [[maybe_unused]] const ssize_t half = realSystemCalls().write(fd, bytes, size / 2);
        ::_exit(killedStatus);
    }
    if (injection.calls == injection.at) {
        errno = EIO;
        return -1;
    }
    return realSystemCalls().write(fd, bytes, size);
}
ssize_t countedPwrite(int fd, const void* bytes, size_t size, off_t offset) {
    if (stopsHere() && injection.kill) {
        [[maybe_unused]] const ssize_t half = realSystemCalls().pwrite(fd, bytes, size / 2, offset);
        ::_exit(killedStatus);
    }
    if (injection.calls == injection.at) {
        errno = EIO;
        return -1;
    }
    return realSystemCalls().pwrite(fd, bytes, size, offset);
}
// A failing close still closes, as the kernel's does: a descriptor kept open
// would keep its lock.
int countedClose(int fd) {
    if (stopsHere() && injection.kill)
        ::_exit(killedStatus);
    const int result = realSystemCalls().close(fd);
    if (injection.calls != injection.at)
        return result;
    errno = EIO;
    return -1;
}

int withoutUnnamedFiles(int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return Counted<&SystemCalls::openat>::call(folder, path, flags, mode);
}

void countEveryCall(bool unnamedFiles) {
    SystemCalls& c = systemCalls();
    c.openat = unnamedFiles ? Counted<&SystemCalls::openat>::call : withoutUnnamedFiles;
    c.read = Counted<&SystemCalls::read>::call;
    c.write = countedWrite;
    c.pwrite = countedPwrite;
    c.ftruncate = Counted<&SystemCalls::ftruncate>::call;
    c.fsync = Counted<&SystemCalls::fsync>::call;
    c.close = countedClose;
    c.fstat = Counted<&SystemCalls::fstat>::call;
    c.fstatat = Counted<&SystemCalls::fstatat>::call;
    c.readlink = Counted<&SystemCalls::readlink>::call;
    c.linkat = Counted<&SystemCalls::linkat>::call;
    c.renameat = Counted<&SystemCalls::renameat>::call;
    c.unlinkat = Counted<&SystemCalls::unlinkat>::call;
    c.fchmod = Counted<&SystemCalls::fchmod>::call;
    c.fchown = Counted<&SystemCalls::fchown>::call;
    c.flistxattr = Counted<&SystemCalls::flistxattr>::call;
    c.fgetxattr = Counted<&SystemCalls::fgetxattr>::call;
    c.fsetxattr = Counted<&SystemCalls::fsetxattr>::call;
    c.fremovexattr = Counted<&SystemCalls::fremovexattr>::call;
    c.flock = Counted<&SystemCalls::flock>::call;
    c.fdopendir = Counted<&SystemCalls::fdopendir>::call;
    c.readdir = Counted<&SystemCalls::readdir>::call;
    c.closedir = Counted<&SystemCalls::closedir>::call;
    c.dup = Counted<&SystemCalls::dup>::call;
    c.faccessat = Counted<&SystemCalls::faccessat>::call;
    c.lseek = Counted<&SystemCalls::lseek>::call;
}

std::string lines(int count, const char* point) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += point;
    return bytes;
}

// Contents told apart by their points and lengths; the first is larger than
// one piece of a copy, so that a kill can fall between two of its writes.
const std::string first = lines(14000, "1 1\r\n"), second = lines(20, "2 2\r\n"),
                  third = lines(30, "3 3\r\n");

// On the disk's file system and on tmpfs, which differ in how they give
// unnamed files and keep extended attributes.
struct InterruptedSaves : ::testing::TestWithParam<const char*>, testing_support::TempFolder {
    InterruptedSaves() : TempFolder(GetParam()) {}
    ~InterruptedSaves() override { systemCalls() = realSystemCalls(); }
    void SetUp() override {
        struct statfs info {};
        if (std::string_view(GetParam()) == "/dev/shm" &&
            (::statfs(GetParam(), &info) != 0 || info.f_type != TMPFS_MAGIC))
            GTEST_SKIP() << "/dev/shm is no tmpfs here";
        if (folder.empty())
            GTEST_SKIP() << "no folder can be made in " << GetParam();
    }

    std::string file() const { return path("a.dat"); }

    void start(bool hardLinked, bool newFile = false) {
        for (const std::string& name : listing())
            fs::remove(path(name));
        if (newFile)
            return;
        write(file(), first);
        if (hardLinked)
            fs::create_hard_link(file(), path("b.dat"));
    }

    // A save of `bytes` that goes on over any backup, in a child whose calls
    // are counted and whose call `at` kills it or fails; what it said, or
    // "killed", and whether it got to that call.
    struct Outcome {
        std::string message;
        bool reached;
    };
    Outcome save(const std::string& bytes, int at, bool kill, bool unnamedFiles) {
        int channel[2];
        if (::pipe(channel) != 0)
            return {"no pipe", false};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            injection = {0, at, kill};
            countEveryCall(unnamedFiles);
            const std::string message = messageOf(
                [&] { replaceFile(file(), bytes, [](const std::string&) { return true; }); });
            const std::string report = (injection.calls >= at ? "1" : "0") + message;
            [[maybe_unused]] const ssize_t written =
                ::write(channel[1], report.data(), report.size());
            ::_exit(0);
        }
        ::close(channel[1]);
        std::string report;
        char buffer[4096];
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(got));
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == killedStatus)
            return {"killed", true};
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty())
            return {"the child ended with status " + std::to_string(status), false};
        return {report.substr(1), report[0] == '1'};
    }

    // The file or a backup holds one of `wholes`, and the notice comes
    // exactly when the file holds none of them; true when it came.
    bool checkOneWholeSave(const std::vector<std::string>& wholes) {
        const std::string now = read(file());
        const bool whole = std::find(wholes.begin(), wholes.end(), now) != wholes.end();
        const std::optional<std::string> backup = interruptedSaveBackup(file());
        if (whole) {
            EXPECT_EQ(backup, std::nullopt) << "a notice for a whole file";
        } else if (!backup) {
            ADD_FAILURE() << "a file of " << now.size() << " bytes, no whole save, no notice";
        } else {
            const std::string kept = read(*backup);
            EXPECT_TRUE(std::find(wholes.begin(), wholes.end(), kept) != wholes.end())
                << "a backup of " << kept.size() << " bytes offered";
        }
        return backup.has_value();
    }

    // After anything, a plain save completes and leaves no other name.
    void checkTheNextSaveCleansUp(bool hardLinked) {
        ASSERT_EQ(
            messageOf([&] { replaceFile(file(), third, [](const std::string&) { return true; }); }),
            "");
        EXPECT_TRUE(read(file()) == third);
        EXPECT_EQ(listing(), hardLinked ? (std::vector<std::string>{"a.dat", "b.dat"})
                                        : std::vector<std::string>{"a.dat"});
    }
};

struct Way {
    const char* what;
    bool hardLinked, unnamedFiles, newFile;
};
constexpr Way ways[] = {
    {"rewritten in place", true, true, false},
    {"rewritten in place, named temporary files", true, false, false},
    {"renamed over", false, true, false},
    {"renamed over, named temporary files", false, false, false},
    {"a new file", false, true, true},
    {"a new file, named temporary files", false, false, true},
};

} // namespace

TEST_P(InterruptedSaves, AKillAtAnyCallLeavesOneWholeSaveAndANoticeOnlyWhenCutShort) {
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        int notices = 0, at = 1;
        for (;; ++at) {
            SCOPED_TRACE("killed at call " + std::to_string(at));
            start(w.hardLinked, w.newFile);
            const Outcome o = save(second, at, true, w.unnamedFiles);
            if (!o.reached) {
                ASSERT_EQ(o.message, "");
                break;
            }
            ASSERT_EQ(o.message, "killed");
            // No file at all is a whole one for a new name.
            if (!checkOneWholeSave({w.newFile ? "" : first, second})) {
                checkTheNextSaveCleansUp(w.hardLinked);
                continue;
            }
            ++notices;
            // From that cut, a second save that goes on over the backup,
            // killed at any call: still one whole save somewhere, and the
            // notice where none is in the file.
            for (int again = 1;; ++again) {
                SCOPED_TRACE("then killed at call " + std::to_string(again));
                start(w.hardLinked);
                ASSERT_EQ(save(second, at, true, w.unnamedFiles).message, "killed");
                const Outcome next = save(third, again, true, w.unnamedFiles);
                if (!next.reached)
                    break;
                checkOneWholeSave({first, second, third});
            }
            checkOneWholeSave({first, second, third});
            checkTheNextSaveCleansUp(w.hardLinked);
        }
        EXPECT_GT(at, 20) << "too few calls counted";
        // Only a rewrite in place can be cut short with its file not whole.
        if (w.hardLinked) {
            EXPECT_GT(notices, 0);
        } else {
            EXPECT_EQ(notices, 0);
        }
        start(w.hardLinked, w.newFile);
        ASSERT_EQ(save(second, at - 1, true, w.unnamedFiles).message, "killed");
        checkTheNextSaveCleansUp(w.hardLinked);
    }
}

// An error at any call: the save fails with the old file as it was, or it
// says it saved and could not confirm it, the new bytes in place; either way
// no notice follows.
TEST_P(InterruptedSaves, AnErrorAtAnyCallLeavesTheOldFileOrTellsTheNewOneUnconfirmed) {
    const std::string unconfirmed = "zapisano, ale nie potwierdzono zapisu na dysku: ";
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        std::set<std::string> messages;
        int at = 1;
        for (;; ++at) {
            SCOPED_TRACE("failed at call " + std::to_string(at));
            start(w.hardLinked, w.newFile);
            const Outcome o = save(second, at, false, w.unnamedFiles);
            if (!o.reached) {
                ASSERT_EQ(o.message, "");
                break;
            }
            messages.insert(o.message.substr(0, unconfirmed.size()));
            const std::string now = read(file());
            if (o.message.empty() || o.message.starts_with(unconfirmed)) {
                EXPECT_EQ(now.size(), second.size()) << o.message;
            } else {
                EXPECT_EQ(now.size(), w.newFile ? 0 : first.size()) << o.message;
            }
            EXPECT_EQ(interruptedSaveBackup(file()), std::nullopt) << o.message;
            if (w.hardLinked) {
                EXPECT_TRUE(read(path("b.dat")) == now) << "the other name lost";
            }
            checkTheNextSaveCleansUp(w.hardLinked);
        }
        EXPECT_TRUE(messages.contains(unconfirmed)) << "no failure came after the bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, InterruptedSaves, ::testing::Values("/tmp", "/dev/shm"),
                         [](const auto& info) {
                             return std::string(info.param) == "/tmp" ? "Disk" : "Tmpfs";
                         });
