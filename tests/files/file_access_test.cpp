// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/file_commands.h"
#include "files/file_access.h"
#include "files/system_calls.h"
#include "points/point_table.h"

#include "platform/exceptions.h"
#include "platform/string_grid.h"

#include "support/answering_dialogs.h"
#include "support/fakes.h"
#include "support/message_of.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iostream>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace commands;
using namespace files;
namespace fs = std::filesystem;

namespace {

using testing_support::messageOf;

// Runs `body` in a child process (as `user` when given and we are root) and
// returns what it returned, or a line saying how the child ended.
std::string inChild(const std::function<std::string()>& body, uid_t user = 0) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (user != 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(3);
        const std::string answer = body();
        [[maybe_unused]] const ssize_t written = ::write(channel[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child ended with status " + std::to_string(status);
    return answer;
}

constexpr uid_t nobody = 65534;

struct FileAccess : ::testing::Test, testing_support::TempFolder {
    ~FileAccess() override { systemCalls() = realSystemCalls(); }

    struct stat info(const std::string& name) const {
        struct stat s {};
        ::lstat(path(name).c_str(), &s);
        return s;
    }
};

} // namespace

TEST_F(FileAccess, SavesThroughSymbolicLinksIntoWhatTheyPointAt) {
    fs::create_directory(path("inny"));
    write(path("inny/dane.dat"), "old");
    fs::create_symlink("inny/dane.dat", path("link.dat"));
    ASSERT_EQ(messageOf([&] { replaceFile(path("link.dat"), "new"); }), "");
    EXPECT_TRUE(fs::is_symlink(path("link.dat")));
    EXPECT_EQ(read(path("inny/dane.dat")), "new");

    // A link to a link, and a dangling link, which creates its target.
    fs::create_symlink("link.dat", path("link2.dat"));
    fs::create_symlink(path("inny/nowy.dat"), path("wiszacy.dat"));
    ASSERT_EQ(messageOf([&] { replaceFile(path("link2.dat"), "newer"); }), "");
    ASSERT_EQ(messageOf([&] { replaceFile(path("wiszacy.dat"), "created"); }), "");
    EXPECT_EQ(read(path("inny/dane.dat")), "newer");
    EXPECT_EQ(read(path("inny/nowy.dat")), "created");
    EXPECT_TRUE(fs::is_symlink(path("link2.dat")));
    EXPECT_TRUE(fs::is_symlink(path("wiszacy.dat")));
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"inny", "link.dat", "link2.dat", "wiszacy.dat"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(path("inny")), fs::directory_iterator()), 2);
}

namespace {

// Another user than the one running the test: nobody, or for nobody itself
// the first system user.
uid_t anotherUser() {
    return ::geteuid() == nobody ? 1 : nobody;
}

std::string nameOf(uid_t user) {
    const passwd* entry = ::getpwuid(user);
    return entry ? entry->pw_name : std::to_string(user);
}

// The links that the fake system calls say belong to another user, for a
// run without the rights to give a link away.
std::vector<std::string> foreignLinks;
int fstatatWithForeignLinks(int folder, const char* path, struct stat* info, int flags) {
    const int result = realSystemCalls().fstatat(folder, path, info, flags);
    if (result == 0 && S_ISLNK(info->st_mode) &&
        std::find(foreignLinks.begin(), foreignLinks.end(), path) != foreignLinks.end())
        info->st_uid = anotherUser();
    return result;
}

} // namespace

// The file a save writes is found as the kernel would find it: relative
// names from the working folder, ".." after a link from where the link led.
TEST_F(FileAccess, TheSavedFileIsFoundAsTheKernelFindsIt) {
    fs::create_directories(path("pod/glebiej"));
    write(path("pod/x.dat"), "x");
    fs::create_symlink("pod/glebiej", path("do-glebiej"));
    fs::create_symlink("pod/x.dat", path("do-x.dat"));
    fs::create_symlink("../x.dat", path("pod/glebiej/w-gore.dat"));
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const struct {
        const char* given;
        std::string path;
        bool link, exists;
    } cases[] = {
        {"a.dat", path("a.dat"), false, false},
        {"./pod/../a.dat", path("a.dat"), false, false},
        {"do-glebiej/../x.dat", path("pod/x.dat"), false, true},
        {"do-x.dat", path("pod/x.dat"), true, true},
        {"do-glebiej/w-gore.dat", path("pod/x.dat"), true, true},
        {"brak/a.dat", path("brak/a.dat"), false, false},
    };
    for (const auto& c : cases) {
        const SaveTarget t = saveTarget(c.given);
        EXPECT_EQ(t.path, c.path) << c.given;
        EXPECT_EQ(t.link, c.link) << c.given;
        EXPECT_EQ(t.exists, c.exists) << c.given;
    }
    fs::current_path(before);
}

// In a folder where anyone may make names (like /tmp), another user's link is
// never followed: not to a file only we may write, not to a name in a folder
// only we may write, not to that user's own file. The link's own owner, or
// the folder's, may lead a save anywhere, and so may anyone in another folder.
TEST_F(FileAccess, AnotherUsersLinkInASharedFolderLeadsNoSaveAnywhere) {
    const bool root = ::geteuid() == 0;
    fs::create_directory(path("chroniony"));
    ::chmod(path("chroniony").c_str(), 0755);
    write(path("chroniony/wyniki.dat"), "ours");
    write(path("jego.dat"), "theirs");
    if (root) {
        ASSERT_EQ(::chown(path("jego.dat").c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(info("").st_mode & 07777, 01777u); // the test's folder: shared and sticky
    const std::pair<const char*, std::string> links[] = {
        {"wyniki.dat", path("chroniony/wyniki.dat")},
        {"nowy.dat", path("chroniony/nowy.dat")},
        {"jego-link.dat", path("jego.dat")},
    };
    foreignLinks.clear();
    for (const auto& [name, to] : links) {
        fs::create_symlink(to, path(name));
        if (root) {
            ASSERT_EQ(::lchown(path(name).c_str(), nobody, nobody), 0);
        } else {
            foreignLinks.push_back(path(name));
        }
    }
    systemCalls().fstatat = fstatatWithForeignLinks;
    for (const auto& [name, to] : links) {
        SCOPED_TRACE(name);
        const std::string refusal = "Nie można zapisać przez dowiązanie symboliczne „" +
                                    path(name) + "”: należy do użytkownika " +
                                    nameOf(anotherUser()) +
                                    ", a leży w folderze, w którym każdy może tworzyć pliki";
        EXPECT_EQ(messageOf([&] { replaceFile(path(name), "root's data"); }), refusal);
        EXPECT_EQ(messageOf([&] { questionBeforeSave(path(name)); }), refusal);
    }
    // A link on the way, to a folder, is no different.
    fs::create_symlink(path("chroniony"), path("katalog"));
    if (root) {
        ASSERT_EQ(::lchown(path("katalog").c_str(), nobody, nobody), 0);
    } else {
        foreignLinks.push_back(path("katalog"));
    }
    for (const char* name : {"katalog/wyniki.dat", "katalog/nowy.dat"})
        EXPECT_EQ(messageOf([&] { replaceFile(path(name), "root's data"); }),
                  "Nie można zapisać przez dowiązanie symboliczne „" + path("katalog") +
                      "”: należy do użytkownika " + nameOf(anotherUser()) +
                      ", a leży w folderze, w którym każdy może tworzyć pliki")
            << name;
    EXPECT_EQ(read(path("chroniony/wyniki.dat")), "ours");
    EXPECT_FALSE(fs::exists(path("chroniony/nowy.dat")));
    EXPECT_EQ(read(path("jego.dat")), "theirs");

    // The same link in a folder of the link's owner, shared and sticky too,
    // or in one where only its owner makes names, is followed.
    for (const mode_t mode : {01777, 0755}) {
        fs::create_directory(path("jego"));
        if (root) {
            ASSERT_EQ(::chown(path("jego").c_str(), nobody, nobody), 0);
        } else if (mode == 01777) {
            continue; // the folder cannot be another user's
        }
        ::chmod(path("jego").c_str(), mode);
        fs::create_symlink(path("chroniony/wyniki.dat"), path("jego/link.dat"));
        if (root) {
            ASSERT_EQ(::lchown(path("jego/link.dat").c_str(), nobody, nobody), 0);
        } else {
            foreignLinks.push_back(path("jego/link.dat"));
        }
        EXPECT_EQ(messageOf([&] { replaceFile(path("jego/link.dat"), "followed"); }), "")
            << std::oct << mode;
        EXPECT_EQ(read(path("chroniony/wyniki.dat")), "followed");
        fs::remove_all(path("jego"));
    }
}

// Only a regular file is ever replaced: a link to a device, a FIFO, a socket
// or a folder stops the save, and so does any of them under the name itself.
TEST_F(FileAccess, OnlyARegularFileIsReplaced) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path("sock").copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<std::string> specials{"fifo", "folder", "sock"};
    if (::mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        specials.push_back(
            "null"); // a device of our own: a failing save replaces it, not /dev/null
    else
        std::cout << "no device made (needs root): " << std::strerror(errno) << "\n";
    for (const std::string& special : specials) {
        SCOPED_TRACE(special);
        const mode_t type = info(special).st_mode & S_IFMT;
        fs::create_symlink(special, path(special + ".dat"));
        for (const std::string& name : {special, special + ".dat"}) {
            EXPECT_EQ(messageOf([&] { replaceFile(path(name), "data"); }),
                      "Nie można zapisać „" + path(special) + "”: to nie jest zwykły plik");
            EXPECT_EQ(messageOf([&] { questionBeforeSave(path(name)); }),
                      "Nie można zapisać „" + path(special) + "”: to nie jest zwykły plik");
        }
        EXPECT_EQ(info(special).st_mode & S_IFMT, type);
    }
    ::close(sock);
}

TEST_F(FileAccess, AReplacedFileKeepsItsLinksModeOwnerAndGroup) {
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        mode_t mode;
        uid_t owner; // the saver's own unless root
        gid_t group;
        bool hardLinked;
    } cases[] = {
        {"another owner and group", 0604, nobody, nobody, false},
        {"another owner and group, hard-linked", 0604, nobody, nobody, true},
        {"the saver's owner, another group", 0640, ::geteuid(), nobody, false},
        // Only the rename's new file is given a mode: in place, the kernel
        // itself clears setuid and setgid on a write by anyone but root.
        {"setuid, setgid and sticky", 07754, ::geteuid(), ::getegid(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!root && (c.owner != ::geteuid() || c.group != ::getegid()))
            continue; // only root may give a file away
        fs::remove_all(path("a.dat"));
        fs::remove_all(path("b.dat"));
        write(path("a.dat"), "old bytes, longer than the new ones");
        if (c.hardLinked)
            fs::create_hard_link(path("a.dat"), path("b.dat"));
        ASSERT_EQ(::chown(path("a.dat").c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(path("a.dat").c_str(), c.mode), 0);
        ASSERT_EQ(info("a.dat").st_mode & 07777, c.mode);
        const ino_t inode = info("a.dat").st_ino;

        ASSERT_EQ(messageOf([&] { replaceFile(path("a.dat"), "new"); }), "");
        EXPECT_EQ(read(path("a.dat")), "new");
        const struct stat after = info("a.dat");
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        if (c.hardLinked) {
            EXPECT_EQ(read(path("b.dat")), "new");
            EXPECT_EQ(after.st_nlink, 2u);
            EXPECT_EQ(after.st_ino, inode);
        } else {
            EXPECT_NE(after.st_ino, inode); // replaced by a rename, as it should be
        }
        EXPECT_EQ(listing().size(), c.hardLinked ? 2u : 1u);
    }
    // A new file gets the mode of a newly created one.
    const mode_t mask = ::umask(022);
    ASSERT_EQ(messageOf([&] { replaceFile(path("c.dat"), "x"); }), "");
    ::umask(mask);
    EXPECT_EQ(info("c.dat").st_mode & 07777, 0644u);
}

// A new file's mode comes from the umask, read from the kernel's status
// line without setting it (which would race with other threads' files);
// only where that line cannot be read is it set and put back.
int umaskCalls = 0;
mode_t countedUmask(mode_t mask) {
    ++umaskCalls;
    return realSystemCalls().umask(mask);
}
int openWithoutStatus(int folder, const char* path, int flags, mode_t mode) {
    if (std::string_view(path) == "/proc/self/status") {
        errno = ENOENT;
        return -1;
    }
    return realSystemCalls().openat(folder, path, flags, mode);
}

TEST_F(FileAccess, ANewFilesModeComesFromTheUmaskLeftAsItIs) {
    const mode_t old = ::umask(027);
    umaskCalls = 0;
    systemCalls().umask = countedUmask;
    ASSERT_EQ(messageOf([&] { replaceFile(path("a.dat"), "x"); }), "");
    EXPECT_EQ(info("a.dat").st_mode & 07777, 0640u);
    EXPECT_EQ(umaskCalls, 0);
    systemCalls().openat = openWithoutStatus;
    ASSERT_EQ(messageOf([&] { replaceFile(path("b.dat"), "x"); }), "");
    EXPECT_EQ(info("b.dat").st_mode & 07777, 0640u);
    EXPECT_EQ(umaskCalls, 2); // read by setting it, then put back
    EXPECT_EQ(::umask(old), 027u);
}

// The new bytes are on the disk before the name points at them, and the
// folder's entry after: fsync of the file, the rename, fsync of the folder.
// In place, the backup is synced and its name too before the file's bytes
// are written over.
std::vector<std::string> syncEvents;
int recordedFsync(int fd) {
    struct stat s {};
    ::fstat(fd, &s);
    syncEvents.push_back(S_ISDIR(s.st_mode) ? "fsync folder" : "fsync file");
    return realSystemCalls().fsync(fd);
}
int recordedRename(int fromFolder, const char* from, int toFolder, const char* to) {
    syncEvents.push_back("rename");
    return realSystemCalls().renameat(fromFolder, from, toFolder, to);
}
ssize_t recordedPwrite(int fd, const void* bytes, size_t size, off_t offset) {
    syncEvents.push_back("write over");
    return realSystemCalls().pwrite(fd, bytes, size, offset);
}

TEST_F(FileAccess, SyncsTheFileBeforeTheRenameAndTheFolderAfter) {
    const struct {
        const char* what;
        bool hardLinked;
        std::vector<std::string> order; // each after the one before it
    } cases[] = {
        {"by a rename", false, {"fsync file", "rename", "fsync folder"}},
        {"in place, after a backup",
         true,
         {"fsync file", "fsync folder", "write over", "fsync file", "fsync folder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path("a.dat"));
        fs::remove_all(path("b.dat"));
        write(path("a.dat"), "old");
        if (c.hardLinked)
            fs::create_hard_link(path("a.dat"), path("b.dat"));
        syncEvents.clear();
        systemCalls().fsync = recordedFsync;
        systemCalls().renameat = recordedRename;
        systemCalls().pwrite = recordedPwrite;
        ASSERT_EQ(messageOf([&] { replaceFile(path("a.dat"), "new"); }), "");
        systemCalls() = realSystemCalls();
        auto at = syncEvents.begin();
        for (const std::string& event : c.order) {
            at = std::find(at, syncEvents.end(), event);
            ASSERT_TRUE(at != syncEvents.end()) << event << " missing or too early";
            ++at;
        }
        EXPECT_EQ(read(path("a.dat")), "new");
    }
}

TEST_F(FileAccess, AUserWithoutRightsIsRefusedAndAnothersFileStaysTheirs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another owner";
    // Root's file that everybody may write, in a folder where nobody may
    // rename over it: saved by another user, it stays root's.
    write(path("wspolny.dat"), "old");
    ::chmod(path("wspolny.dat").c_str(), 0666);
    write(path("tylko.dat"), "old");
    ::chmod(path("tylko.dat").c_str(), 0644);
    write(path("tajny.dat"), "secret");
    ::chmod(path("tajny.dat").c_str(), 0600);
    const std::string answers = inChild(
        [&] {
            return messageOf([&] { replaceFile(path("wspolny.dat"), "new"); }) + "|" +
                   messageOf([&] { replaceFile(path("tylko.dat"), "new"); }) + "|" + messageOf([&] {
                       readFile(path("tajny.dat"), [](std::string_view) { return true; });
                   });
        },
        nobody);
    EXPECT_EQ(answers, "|File access denied|File access denied");
    EXPECT_EQ(read(path("wspolny.dat")), "new");
    EXPECT_EQ(info("wspolny.dat").st_uid, 0u);
    EXPECT_EQ(info("wspolny.dat").st_mode & 07777, 0666u);
    EXPECT_EQ(read(path("tylko.dat")), "old");
    EXPECT_EQ(listing(), (std::vector<std::string>{"tajny.dat", "tylko.dat", "wspolny.dat"}));
}

TEST_F(FileAccess, SavesAnyNameTheFileSystemTakes) {
    std::string polish;
    for (int i = 0; i < 125; ++i)
        polish += "ą";
    for (const std::string& name : {std::string(255, 'a'), polish + "a.dat"}) {
        ASSERT_EQ(name.size(), 255u);
        EXPECT_EQ(messageOf([&] { replaceFile(path(name), "x"); }), "") << name;
        EXPECT_EQ(read(path(name)), "x");
    }
    EXPECT_EQ(messageOf([&] { replaceFile(path(std::string(256, 'a')), "x"); }),
              "Invalid filename");

    // A path one byte short of the limit.
    std::string deep = folder.string();
    while (deep.size() + 201 < PATH_MAX - 20)
        deep += "/" + std::string(200, 'd');
    fs::create_directories(deep);
    const std::string longest = deep + "/" + std::string(PATH_MAX - 1 - deep.size() - 1, 'p');
    ASSERT_EQ(longest.size(), PATH_MAX - 1u);
    EXPECT_EQ(messageOf([&] { replaceFile(longest, "deep"); }), "");
    EXPECT_EQ(read(longest), "deep");
}

namespace {

int stopSignal = -1;

// Stands in for fsync: tells the test that the save has reached its sync and
// waits there to be killed.
int stopAtSync(int) {
    [[maybe_unused]] const ssize_t written = ::write(stopSignal, "s", 1);
    for (;;)
        ::pause();
}

int openWithoutUnnamedFiles(int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return realSystemCalls().openat(folder, path, flags, mode);
}

} // namespace

TEST_F(FileAccess, AKillDuringASaveLeavesTheOldBytesAndNoLastingDebris) {
    for (const bool unnamedFiles : {true, false}) {
        for (const bool hardLinked : {false, true}) {
            SCOPED_TRACE(std::string(unnamedFiles ? "unnamed" : "named") + " temporary, " +
                         (hardLinked ? "hard-linked" : "one name"));
            fs::remove_all(path("a.dat"));
            fs::remove_all(path("b.dat"));
            write(path("a.dat"), "old");
            if (hardLinked)
                fs::create_hard_link(path("a.dat"), path("b.dat"));
            const std::vector<std::string> before = listing();
            int channel[2];
            ASSERT_EQ(::pipe(channel), 0);
            const pid_t child = ::fork();
            if (child == 0) {
                stopSignal = channel[1];
                if (!unnamedFiles)
                    systemCalls().openat = openWithoutUnnamedFiles;
                systemCalls().fsync = stopAtSync;
                replaceFile(path("a.dat"), "new");
                ::_exit(0);
            }
            ::close(channel[1]);
            pollfd wait{channel[0], POLLIN, 0};
            ASSERT_EQ(::poll(&wait, 1, 20000), 1) << "the save never reached its sync";
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            ::close(channel[0]);
            ASSERT_TRUE(WIFSIGNALED(status));

            EXPECT_EQ(read(path("a.dat")), "old");
            const std::vector<std::string> after = listing();
            // An unnamed file leaves nothing, also as an in-place rewrite's
            // backup, which gets its name only once it is whole; a named one
            // leaves one telling name.
            EXPECT_EQ(after.size(), before.size() + (unnamedFiles ? 0 : 1));
            for (const std::string& name : after)
                if (std::find(before.begin(), before.end(), name) == before.end()) {
                    EXPECT_EQ(name.rfind(".regresja-", 0), 0u) << name;
                }

            // The next save of the file clears it away.
            ASSERT_EQ(messageOf([&] { replaceFile(path("a.dat"), "new"); }), "");
            EXPECT_EQ(read(path("a.dat")), "new");
            EXPECT_EQ(listing(), before);
        }
    }
}

namespace {

template <int error> int failWith() {
    errno = error;
    return -1;
}

int failingFsync(int) {
    return failWith<EIO>();
}
int failingRename(int, const char*, int, const char*) {
    return failWith<EXDEV>();
}
int failingLink(int, const char*, int, const char*, int) {
    return failWith<ENOSPC>();
}
int failingFchmod(int, mode_t) {
    return failWith<EIO>();
}
int failingTruncate(int, off_t) {
    return failWith<EIO>();
}
ssize_t failingWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}
ssize_t failingPwrite(int, const void*, size_t, off_t) {
    errno = EIO;
    return -1;
}

int interruptions = 0;
ssize_t interruptedWrite(int fd, const void* bytes, size_t size) {
    if (interruptions++ < 3) {
        errno = EINTR;
        return -1;
    }
    return realSystemCalls().write(fd, bytes, size > 2 ? 2 : size); // short writes too
}

} // namespace

TEST_F(FileAccess, EveryFailingCallLeavesTheOldFileAsItWas) {
    const struct {
        const char* what;
        bool hardLinked;
        void (*fail)(SystemCalls&);
        std::string message;
    } cases[] = {
        {"write", false, [](SystemCalls& c) { c.write = failingWrite; }, "I/O error 28"},
        {"fsync", false, [](SystemCalls& c) { c.fsync = failingFsync; }, "I/O error 5"},
        {"fchmod", false, [](SystemCalls& c) { c.fchmod = failingFchmod; }, "I/O error 5"},
        {"link", false, [](SystemCalls& c) { c.linkat = failingLink; }, "I/O error 28"},
        {"rename", false, [](SystemCalls& c) { c.renameat = failingRename; }, "I/O error 18"},
        {"rename, named temporary", false,
         [](SystemCalls& c) {
             c.openat = openWithoutUnnamedFiles;
             c.renameat = failingRename;
         },
         "I/O error 18"},
        {"backup write", true, [](SystemCalls& c) { c.write = failingWrite; }, "I/O error 28"},
        {"rewrite", true, [](SystemCalls& c) { c.pwrite = failingPwrite; }, "I/O error 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path("a.dat"));
        fs::remove_all(path("b.dat"));
        write(path("a.dat"), "old bytes");
        ::chmod(path("a.dat").c_str(), 0640);
        if (c.hardLinked)
            fs::create_hard_link(path("a.dat"), path("b.dat"));
        const std::vector<std::string> before = listing();
        c.fail(systemCalls());
        EXPECT_EQ(messageOf([&] { replaceFile(path("a.dat"), "new"); }), c.message);
        systemCalls() = realSystemCalls();
        EXPECT_EQ(read(path("a.dat")), "old bytes");
        EXPECT_EQ(info("a.dat").st_mode & 07777, 0640u);
        EXPECT_EQ(listing(), before);
    }

    // Where even putting the old bytes back fails, they stay in the backup.
    systemCalls().ftruncate = failingTruncate;
    EXPECT_EQ(messageOf([&] { replaceFile(path("a.dat"), "new"); }), "I/O error 5");
    systemCalls() = realSystemCalls();
    const std::vector<std::string> left = listing();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].rfind(".regresja-kopia-", 0), 0u);
    EXPECT_EQ(read(path(left[0])), "old bytes");

    // A signal in the middle of a write, and short writes, only slow it down.
    write(path("a.dat"), "old");
    systemCalls().write = interruptedWrite;
    EXPECT_EQ(messageOf([&] { replaceFile(path("a.dat"), "new bytes"); }), "");
    systemCalls() = realSystemCalls();
    EXPECT_EQ(read(path("a.dat")), "new bytes");
}

TEST_F(FileAccess, ReadsOnlyRegularFilesAndNeverWaits) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = path("sock");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string& special :
         {path("fifo"), path("folder"), path("sock"), std::string("/dev/zero")}) {
        int pieces = 0;
        EXPECT_EQ(
            messageOf([&] { readFile(special, [&](std::string_view) { return ++pieces, true; }); }),
            "Nie można wczytać „" + ExtractFileName(special) + "”: to nie jest zwykły plik");
        EXPECT_EQ(pieces, 0);
    }
    ::close(sock);
}

namespace {
int reads = 0;
ssize_t countedRead(int fd, void* buffer, size_t size) {
    ++reads;
    return realSystemCalls().read(fd, buffer, size);
}
// A file that grows by a line after its length was looked at.
ssize_t readGrowing(int fd, void* buffer, size_t size) {
    if (reads++ == 0) {
        const int writer =
            ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_APPEND);
        [[maybe_unused]] const ssize_t written = ::write(writer, "5 6\r\n", 5);
        ::close(writer);
    }
    return realSystemCalls().read(fd, buffer, size);
}
} // namespace

// A regular file is read up to the length it had when opened and no further
// read is made for an end already reached; what has no length (a kernel's
// file) or has grown since is read to its end.
TEST_F(FileAccess, ReadsAFileToItsEndWithoutAReadThatFindsNothing) {
    const std::string big(300'000, ' ');
    const struct {
        std::string path;
        std::string content; // empty: whatever the kernel's file holds
        int reads;
    } cases[] = {
        {path("maly.dat"), "1 2\r\n3 4\r\n", 1},
        {path("duzy.dat"), big, 2},
        {path("pusty.dat"), "", 1},
        {"/proc/self/status", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.path.starts_with("/proc"))
            write(c.path, c.content);
        reads = 0;
        systemCalls().read = countedRead;
        std::string got;
        readFile(c.path, [&](std::string_view piece) { return got.append(piece), true; });
        systemCalls() = realSystemCalls();
        EXPECT_EQ(reads, c.reads);
        if (c.path.starts_with("/proc"))
            EXPECT_NE(got.find("\nUmask:"), std::string::npos);
        else
            EXPECT_EQ(got, c.content);
    }
    write(path("rosnie.dat"), "1 2\r\n3 4\r\n");
    reads = 0;
    systemCalls().read = readGrowing;
    std::string got;
    readFile(path("rosnie.dat"), [&](std::string_view piece) { return got.append(piece), true; });
    systemCalls() = realSystemCalls();
    EXPECT_EQ(got, "1 2\r\n3 4\r\n5 6\r\n");
}

TEST_F(FileAccess, ALoadHoldsBoundedMemoryWhateverTheFilesSize) {
    // 256 MiB of nothing after one point: a sparse file.
    write(path("wielki.dat"), "1 2\r\n");
    ASSERT_EQ(::truncate(path("wielki.dat").c_str(), 256L << 20), 0);
    const std::string answer = inChild([&] {
        points::PointStore store;
        points::PointTable table;
        testing_support::FakeTextBox ilpunk, pkon, plik;
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const std::string message = messageOf([&] {
            loadPointFile(path("wielki.dat"), {store, table, ilpunk, pkon, plik});
        });
        ::getrusage(RUSAGE_SELF, &after);
        return message + "|" + ilpunk.value + "|" +
               std::to_string((after.ru_maxrss - before.ru_maxrss) / 1024);
    });
    const auto bar = answer.rfind('|');
    ASSERT_NE(bar, std::string::npos) << answer;
    EXPECT_EQ(answer.substr(0, bar), "|1");
    EXPECT_LT(std::stol(answer.substr(bar + 1)), 8) << "MiB more at the peak";
}

namespace {

// An access control list as the kernel stores it (version 2, then tag,
// permissions and id a line): user::rw-, user:nobody:rw-, group::r--,
// mask::rw-, other::r--. With it the mode's group bits are the mask's, so
// a save that kept only the mode would let the group write.
std::string accessList() {
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    const struct {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    } entries[] = {
        {0x01, 6, 0xffffffff}, {0x02, 6, nobody},     {0x04, 4, 0xffffffff},
        {0x10, 6, 0xffffffff}, {0x20, 4, 0xffffffff},
    };
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.id, 4);
    }
    return bytes;
}

std::string attributeOf(const std::string& file, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

} // namespace

TEST_F(FileAccess, AReplacedFileKeepsItsAccessListAndAttributesAndNoRightWidens) {
    const std::string file = path("a.dat");
    write(file, "old");
    const std::string list = accessList();
    if (::setxattr(file.c_str(), "user.note", "hello", 5, 0) != 0 ||
        ::setxattr(file.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes or access lists: "
                     << std::strerror(errno);
    const mode_t mode = info("a.dat").st_mode & 07777;
    ASSERT_EQ(mode, 0664u); // the group bits are the mask's
    const auto kept = [&](const char* who) {
        EXPECT_EQ(read(file), std::string("new by ") + who);
        EXPECT_EQ(attributeOf(file, "user.note"), "hello") << who;
        EXPECT_EQ(attributeOf(file, "system.posix_acl_access"), list) << who;
        EXPECT_EQ(info("a.dat").st_mode & 07777, mode) << who;
    };
    // The owner's save: a new file takes the old one's rights.
    ASSERT_EQ(messageOf([&] { replaceFile(file, "new by the owner"); }), "");
    kept("the owner");
    EXPECT_EQ(listing(), std::vector<std::string>{"a.dat"});
    // Where an attribute cannot be copied, the file is rewritten instead.
    systemCalls().fsetxattr = [](int, const char*, const void*, size_t, int) {
        return failWith<EPERM>();
    };
    const ino_t inode = info("a.dat").st_ino;
    ASSERT_EQ(messageOf([&] { replaceFile(file, "new by a file system without them"); }), "");
    EXPECT_EQ(info("a.dat").st_ino, inode);
    EXPECT_EQ(attributeOf(file, "system.posix_acl_access"), list);
    systemCalls() = realSystemCalls();
    // Another user whom the list lets write.
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(
        inChild([&] { return messageOf([&] { replaceFile(file, "new by nobody"); }); }, nobody),
        "");
    kept("nobody");
    EXPECT_EQ(info("a.dat").st_uid, 0u);
}

// A folder's default access list is given to every file made in it, the
// save's new file too; where the old file had none, the new one keeps none,
// so that no one gets a right the old file did not give.
TEST_F(FileAccess, AnAccessListTheNewFileTookFromItsFolderIsRemoved) {
    fs::create_directory(path("wspolny"));
    const std::string file = path("wspolny/a.dat");
    write(file, "old");
    ::chmod(file.c_str(), 0644);
    const std::string list = accessList();
    if (::setxattr(path("wspolny").c_str(), "system.posix_acl_default", list.data(), list.size(),
                   0) != 0)
        GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(errno);
    write(path("wspolny/probe.dat"), "");
    ASSERT_EQ(attributeOf(path("wspolny/probe.dat"), "system.posix_acl_access"), list);
    fs::remove(path("wspolny/probe.dat"));
    ASSERT_EQ(attributeOf(file, "system.posix_acl_access"), "(none)");

    ASSERT_EQ(messageOf([&] { replaceFile(file, "new"); }), "");
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(attributeOf(file, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(info("wspolny/a.dat").st_mode & 07777, 0644u);
}

namespace {

// Stands in for flock: while the save waits for its lock on the old file,
// another save renames its own file over the name (once).
std::string renamedFrom, renamedTo;
std::vector<ino_t> lockedInodes;
int flockWhileRenamed(int fd, int operation) {
    struct stat s {};
    ::fstat(fd, &s);
    if (S_ISREG(s.st_mode) && (operation & LOCK_EX)) {
        lockedInodes.push_back(s.st_ino);
        if (!renamedFrom.empty()) {
            ::rename(renamedFrom.c_str(), renamedTo.c_str());
            renamedFrom.clear();
        }
    }
    return realSystemCalls().flock(fd, operation);
}

// Stands in for openat: where the system has no unnamed files, another
// file takes the save's chosen name just before it is created (once).
std::string takenBy;
bool takeTheName = false;
int openWhereTheNameIsTaken(int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if ((flags & O_CREAT) && takeTheName &&
        std::string_view(path).starts_with(".regresja-zapis-")) {
        takeTheName = false;
        const int other = realSystemCalls().openat(folder, path, O_WRONLY | O_CREAT, 0600);
        [[maybe_unused]] const ssize_t written = ::write(other, takenBy.data(), takenBy.size());
        ::close(other);
        takenBy = path;
    }
    return realSystemCalls().openat(folder, path, flags, mode);
}

} // namespace

// A save that waited for the lock while another renamed its file over the
// name locks that file, the one it replaces.
TEST_F(FileAccess, TheLockIsTakenOnTheFileTheNameHoldsOnceLocked) {
    write(path("a.dat"), "old");
    write(path("inny.dat"), "another save's");
    const ino_t old = info("a.dat").st_ino, other = info("inny.dat").st_ino;
    renamedFrom = path("inny.dat");
    renamedTo = path("a.dat");
    lockedInodes.clear();
    systemCalls().flock = flockWhileRenamed;
    ASSERT_EQ(messageOf([&] { replaceFile(path("a.dat"), "new"); }), "");
    systemCalls() = realSystemCalls();
    EXPECT_EQ(read(path("a.dat")), "new");
    EXPECT_EQ(lockedInodes, (std::vector<ino_t>{old, other}));
    EXPECT_EQ(listing(), std::vector<std::string>{"a.dat"});
}

// A named new file, or backup, is created only where no file has its name;
// where one took it first, another name is drawn and that file is left alone.
TEST_F(FileAccess, ANamedTemporaryFileNeverOpensAFileThatTookItsName) {
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "in place, its backup" : "by a rename, its new file");
        for (const std::string& name : listing())
            fs::remove(path(name));
        write(path("a.dat"), "old");
        if (hardLinked)
            fs::create_hard_link(path("a.dat"), path("b.dat"));
        takenBy = "someone else's";
        takeTheName = true;
        systemCalls().openat = openWhereTheNameIsTaken;
        ASSERT_EQ(messageOf([&] { replaceFile(path("a.dat"), "new"); }), "");
        systemCalls() = realSystemCalls();
        EXPECT_EQ(read(path("a.dat")), "new");
        ASSERT_TRUE(takenBy.starts_with(".regresja-zapis-")) << takenBy;
        EXPECT_EQ(read(path(takenBy)), "someone else's");
        EXPECT_EQ(listing().size(), hardLinked ? 3u : 2u);
    }
}

TEST_F(FileAccess, SavesOfOneFileAtOnceLeaveOneWholeSave) {
    // Two saves of 60 lines each, told apart by their letter.
    const auto content = [](char letter) {
        std::string bytes;
        for (int line = 0; line < 60; ++line)
            bytes += std::string(23, letter) + "  " + std::string(23, letter) + "\r\n";
        return bytes;
    };
    const std::string a = content('a'), b = content('b');
    const struct {
        const char* what;
        bool hardLinked, unnamedFiles;
    } cases[] = {
        {"one name", false, true},
        {"hard-linked", true, true},
        {"without unnamed files", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path("a.dat"));
        fs::remove_all(path("b.dat"));
        write(path("a.dat"), "old");
        if (c.hardLinked)
            fs::create_hard_link(path("a.dat"), path("b.dat"));
        if (!c.unnamedFiles)
            systemCalls().openat = openWithoutUnnamedFiles;
        for (int round = 0; round < 100; ++round) {
            int start[2];
            ASSERT_EQ(::pipe(start), 0);
            pid_t savers[2];
            for (int i = 0; i < 2; ++i) {
                savers[i] = ::fork();
                if (savers[i] == 0) {
                    char go;
                    [[maybe_unused]] const ssize_t got = ::read(start[0], &go, 1);
                    const std::string message =
                        messageOf([&] { replaceFile(path("a.dat"), i ? b : a); });
                    ::_exit(message.empty() ? 0 : 1);
                }
            }
            // Both start together.
            ASSERT_EQ(::write(start[1], "gg", 2), 2);
            ::close(start[0]);
            ::close(start[1]);
            for (const pid_t saver : savers) {
                int status = 0;
                ::waitpid(saver, &status, 0);
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
            }
            const std::string now = read(path("a.dat"));
            ASSERT_TRUE(now == a || now == b)
                << "round " << round << ": " << now.size() << " bytes";
            if (c.hardLinked) {
                ASSERT_EQ(read(path("b.dat")), now);
            }
        }
        EXPECT_EQ(listing().size(), c.hardLinked ? 2u : 1u);
        systemCalls() = realSystemCalls();
    }
}

// FAT, exFAT and some network shares keep no modes or owners: changing them
// fails, which is no failure where nothing would change.
TEST_F(FileAccess, SavesWhereTheFileSystemKeepsNoModesOrOwners) {
    for (const int error : {ENOSYS, EPERM, EOPNOTSUPP}) {
        SCOPED_TRACE(std::strerror(error));
        fs::remove_all(path("nowy.dat"));
        static int answer;
        answer = error;
        systemCalls().fchmod = [](int, mode_t) {
            errno = answer;
            return -1;
        };
        systemCalls().fchown = [](int, uid_t, gid_t) {
            errno = answer;
            return -1;
        };
        write(path("stary.dat"), "old");
        ::chmod(path("stary.dat").c_str(), 0600);
        // A new file: the folder's defaults are its mode. An existing one
        // gets the same mode from the file system as the old one had.
        systemCalls().fstat = [](int fd, struct stat* info) {
            const int result = ::fstat(fd, info);
            info->st_mode = (info->st_mode & ~07777) | 0600;
            return result;
        };
        EXPECT_EQ(messageOf([&] { replaceFile(path("stary.dat"), "new"); }), "");
        EXPECT_EQ(read(path("stary.dat")), "new");
        if (error != EPERM) {
            EXPECT_EQ(messageOf([&] { replaceFile(path("nowy.dat"), "created"); }), "");
            EXPECT_EQ(read(path("nowy.dat")), "created");
        }
        systemCalls() = realSystemCalls();
    }
}

namespace {

// Stands in for ftruncate: the rewrite has written its new bytes over the
// old ones; it tells the test and waits there to be killed.
int stopAtTruncate(int, off_t) {
    [[maybe_unused]] const ssize_t written = ::write(stopSignal, "t", 1);
    for (;;)
        ::pause();
}

// A save of `file`, in a child (as `user` where not 0), killed once it
// reaches the call that `stopAt` replaces with a stop; true when it got there.
bool killedAt(const std::function<void(SystemCalls&)>& stopAt, const std::string& file,
              const std::string& bytes, uid_t user = 0) {
    int channel[2];
    if (::pipe(channel) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        if (user != 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(3);
        stopSignal = channel[1];
        stopAt(systemCalls());
        replaceFile(file, bytes);
        ::_exit(0);
    }
    ::close(channel[1]);
    pollfd wait{channel[0], POLLIN, 0};
    const bool reached = ::poll(&wait, 1, 20000) == 1;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);
    return reached;
}

// A rewrite of `file` (given another hard link first) killed between its
// writing and its cut; true when it got there.
bool cutShortRewrite(const std::string& file, const std::string& bytes, uid_t user = 0) {
    return killedAt([](SystemCalls& c) { c.ftruncate = stopAtTruncate; }, file, bytes, user);
}

std::string lines(int count, const char* point) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += point;
    return bytes;
}

} // namespace

namespace {

int resumeSignal = -1;

// Stands in for ftruncate: the rewrite has written its new bytes over the
// old ones; it tells the test and waits for its word to go on.
int pauseAtTruncate(int fd, off_t size) {
    [[maybe_unused]] const ssize_t written = ::write(stopSignal, "t", 1);
    char go;
    [[maybe_unused]] const ssize_t got = ::read(resumeSignal, &go, 1);
    return realSystemCalls().ftruncate(fd, size);
}

// Whether the kernel lists a request for a lock on the inode that waits.
bool aLockWaitsOn(ino_t inode) {
    std::ifstream locks("/proc/locks");
    const std::string mark = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("-> FLOCK") != std::string::npos && line.find(mark) != std::string::npos)
            return true;
    return false;
}

} // namespace

// A load while a save of ours rewrites the file in place waits for it, and
// reads the whole new content, never the new lines over the old ones.
TEST_F(FileAccess, ALoadWaitsForARewriteInPlace) {
    const std::string file = path("a.dat");
    write(file, lines(60, "1 1\r\n"));
    fs::create_hard_link(file, path("b.dat"));
    int stopped[2], resume[2], loaded[2];
    ASSERT_EQ(::pipe(stopped), 0);
    ASSERT_EQ(::pipe(resume), 0);
    ASSERT_EQ(::pipe(loaded), 0);
    const pid_t saver = ::fork();
    if (saver == 0) {
        stopSignal = stopped[1];
        resumeSignal = resume[0];
        systemCalls().ftruncate = pauseAtTruncate;
        ::_exit(messageOf([&] { replaceFile(file, lines(20, "2 2\r\n")); }).empty() ? 0 : 1);
    }
    pollfd wait{stopped[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 20000), 1) << "the rewrite never reached its cut";
    ASSERT_EQ(read(file).size(), 60u * 5) << "the new lines over the old ones";
    const pid_t loader = ::fork();
    if (loader == 0) {
        std::string content;
        const std::string message = messageOf([&] {
            readFile(file, [&](std::string_view piece) { return content.append(piece), true; });
        });
        const std::string answer = message + "|" + content;
        [[maybe_unused]] const ssize_t written = ::write(loaded[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(loaded[1]);
    // The load either waits for the lock, or has read what it read.
    pollfd done{loaded[0], POLLIN, 0};
    bool waits = false;
    for (int turn = 0; turn < 2000 && !waits; ++turn)
        waits = ::poll(&done, 1, 10) == 0 && aLockWaitsOn(info("a.dat").st_ino);
    EXPECT_TRUE(waits) << "the load did not wait for the rewrite";
    ASSERT_EQ(::write(resume[1], "g", 1), 1);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::read(loaded[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    ::waitpid(saver, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::waitpid(loader, &status, 0);
    for (const int fd : {stopped[0], stopped[1], resume[0], resume[1], loaded[0]})
        ::close(fd);
    EXPECT_TRUE(answer == "|" + lines(20, "2 2\r\n")) << answer.size() << " bytes loaded";
}

// A rewrite in place killed between its writing and its cut: the file holds
// the new lines and then the rest of the old ones. The next load tells of the
// backup and can load it; the next save asks before it goes on.
TEST_F(FileAccess, ARewriteCutShortIsToldAtTheNextLoadAndSave) {
    const std::string file = path("a.dat");
    write(file, lines(30, "1 1\r\n") + lines(30, "2 2\r\n"));
    fs::create_hard_link(file, path("b.dat"));
    ASSERT_TRUE(cutShortRewrite(file, lines(30, "3 3\r\n"))) << "the rewrite never reached its cut";
    const std::string cut = lines(30, "3 3\r\n") + lines(30, "2 2\r\n");
    ASSERT_EQ(read(file), cut);

    const auto load = [&](bool backup) {
        points::PointStore store;
        points::PointTable table;
        testing_support::FakeTextBox ilpunk, pkon, plik;
        testing_support::AnsweringQuestion question;
        question.yes = backup;
        EXPECT_EQ(messageOf([&] {
                      loadPointFile(file, {store, table, ilpunk, pkon, plik, &question});
                  }),
                  "");
        EXPECT_EQ(question.asked.size(), 1u);
        EXPECT_EQ(question.asked.at(0).rfind("Ostatni zapis pliku „a.dat” został przerwany", 0),
                  0u);
        EXPECT_EQ(plik.value, "a.dat");
        return table.cell(1, 1) + " " + table.cell(1, 31) + " " + ilpunk.value;
    };
    EXPECT_EQ(load(true), "1 2 60");  // the content from before the save
    EXPECT_EQ(load(false), "3 2 60"); // the file as it is

    // A save asks first; "no" changes nothing.
    std::vector<std::string> asked;
    const auto answer = [&](bool yes) {
        return [&asked, yes](const std::string& name) {
            asked.push_back(name);
            return yes;
        };
    };
    const std::vector<std::string> before = listing();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(messageOf([&] { EXPECT_FALSE(replaceFile(file, "5 5\r\n", answer(false))); }), "");
    EXPECT_EQ(asked, std::vector<std::string>{"a.dat"});
    EXPECT_EQ(read(file), cut);
    EXPECT_EQ(listing(), before);
    // "Yes": the save completes and only then is the backup gone.
    EXPECT_EQ(messageOf([&] { EXPECT_TRUE(replaceFile(file, "5 5\r\n", answer(true))); }), "");
    EXPECT_EQ(read(file), "5 5\r\n");
    EXPECT_EQ(read(path("b.dat")), "5 5\r\n");
    EXPECT_EQ(listing(), (std::vector<std::string>{"a.dat", "b.dat"}));
}

// A rewrite cut short whose file has since lost its other names: the save
// that goes on over its backup replaces the file by a rename, which no kill
// can cut short, and the backup goes once the new file is in place.
TEST_F(FileAccess, AFileLeftWithOneNameAfterACutShortRewriteIsRenamedOver) {
    const std::string file = path("a.dat");
    write(file, lines(30, "1 1\r\n"));
    fs::create_hard_link(file, path("b.dat"));
    ASSERT_TRUE(cutShortRewrite(file, lines(10, "2 2\r\n")));
    fs::remove(path("b.dat"));
    ASSERT_TRUE(interruptedSaveBackup(file));
    const ino_t before = info("a.dat").st_ino;
    std::vector<std::string> asked;
    EXPECT_EQ(messageOf([&] {
                  replaceFile(file, "3 3\r\n", [&](const std::string& name) {
                      asked.push_back(name);
                      return true;
                  });
              }),
              "");
    EXPECT_EQ(asked, std::vector<std::string>{"a.dat"});
    EXPECT_EQ(read(file), "3 3\r\n");
    EXPECT_NE(info("a.dat").st_ino, before) << "rewritten in place, not renamed over";
    EXPECT_EQ(listing(), std::vector<std::string>{"a.dat"});
    EXPECT_EQ(interruptedSaveBackup(file), std::nullopt);
}

// The notice follows the file, not the name: a rewrite cut short through one
// name is told at a load of any other name of the file, in another folder
// too, and a save through that name goes on over the same backup and clears
// it, so that no name is told of it afterwards.
TEST_F(FileAccess, TheNoticeFollowsTheFileToEachOfItsNames) {
    fs::create_directory(path("jeden"));
    fs::create_directory(path("drugi"));
    const std::string first = path("jeden/a.dat"), beside = path("jeden/c.dat"),
                      other = path("drugi/b.dat");
    write(first, lines(30, "1 1\r\n"));
    if (::setxattr(first.c_str(), "user.proba", "1", 1, 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);
    ::removexattr(first.c_str(), "user.proba");
    fs::create_hard_link(first, beside);
    fs::create_hard_link(first, other);
    ASSERT_TRUE(cutShortRewrite(first, lines(10, "2 2\r\n")));
    const std::optional<std::string> backup = interruptedSaveBackup(first);
    ASSERT_TRUE(backup);
    EXPECT_EQ(read(*backup), lines(30, "1 1\r\n"));
    EXPECT_EQ(interruptedSaveBackup(beside), backup);
    EXPECT_EQ(interruptedSaveBackup(other), backup);

    std::vector<std::string> asked;
    EXPECT_EQ(messageOf([&] {
                  replaceFile(other, "3 3\r\n", [&](const std::string& name) {
                      asked.push_back(name);
                      return true;
                  });
              }),
              "");
    EXPECT_EQ(asked, std::vector<std::string>{"b.dat"});
    EXPECT_EQ(read(first), "3 3\r\n");
    for (const std::string& name : {first, beside, other})
        EXPECT_EQ(interruptedSaveBackup(name), std::nullopt) << name;
    EXPECT_FALSE(fs::exists(*backup));
    EXPECT_EQ(attributeOf(first, "user.regresja.kopia"), "(none)");
    EXPECT_EQ(std::distance(fs::directory_iterator(path("jeden")), fs::directory_iterator()), 2);
}

// The backup's name held by another user's file: never trusted, never
// offered at a load, and the save says so and changes nothing.
TEST_F(FileAccess, ABackupNameHeldByAnotherUserStopsTheSave) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const std::string file = path("a.dat");
    write(file, "1 1\r\n2 2\r\n");
    fs::create_hard_link(file, path("b.dat"));
    ASSERT_TRUE(cutShortRewrite(file, "3 3\r\n"));
    std::string backup;
    for (const std::string& name : listing())
        if (name.rfind(".regresja-kopia-", 0) == 0)
            backup = path(name);
    ASSERT_FALSE(backup.empty());
    ASSERT_EQ(::chown(backup.c_str(), nobody, nobody), 0);
    EXPECT_EQ(interruptedSaveBackup(file), std::nullopt);
    const std::string before = read(file);
    EXPECT_EQ(
        messageOf([&] { replaceFile(file, "5 5\r\n", [](const std::string&) { return true; }); }),
        "Nie można zapisać pliku „a.dat”: obok niego leży plik „" +
            fs::path(backup).filename().string() +
            "” użytkownika nobody, nazwany jak jego kopia zapasowa; zapis będzie możliwy po "
            "usunięciu tego pliku");
    EXPECT_EQ(read(file), before);
}

namespace {

std::string backupIn(const testing_support::TempFolder& folder) {
    for (const std::string& name : folder.listing())
        if (name.starts_with(".regresja-kopia-"))
            return folder.path(name);
    return "";
}

} // namespace

// A backup is trusted when the user who saves made it, or the file's owner.
// Root's backup of another user's file is that user's, so that both trust
// it; another user's backup of root's file is trusted by its maker, and
// root is told which file to remove, which its maker can.
TEST_F(FileAccess, ABackupIsTrustedWhenTheSaverOrTheFilesOwnerMadeIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to save as a second user";
    const std::string file = path("a.dat");
    const auto goOn = [](const std::string&) { return true; };
    for (const bool rootSaves : {true, false}) {
        SCOPED_TRACE(rootSaves ? "root cuts short nobody's save" : "nobody cuts short root's");
        fs::remove_all(file);
        fs::remove_all(path("b.dat"));
        write(file, "1 1\r\n2 2\r\n");
        ::chmod(file.c_str(), 0666);
        const uid_t owner = rootSaves ? nobody : 0, maker = rootSaves ? 0 : nobody;
        ASSERT_EQ(::chown(file.c_str(), owner, owner), 0);
        fs::create_hard_link(file, path("b.dat"));
        ASSERT_TRUE(cutShortRewrite(file, "3 3\r\n", maker));
        const std::string backup = backupIn(*this);
        ASSERT_FALSE(backup.empty());
        const auto offered = [&] { return interruptedSaveBackup(file).value_or("none"); };
        EXPECT_EQ(inChild(offered, maker), backup);
        if (rootSaves) {
            EXPECT_EQ(info(fs::path(backup).filename()).st_uid, nobody);
            EXPECT_EQ(inChild(offered, owner), backup);
            EXPECT_EQ(inChild([&] { return read(backup); }, owner), "1 1\r\n2 2\r\n");
        } else {
            EXPECT_EQ(offered(), "none");
            EXPECT_EQ(messageOf([&] { replaceFile(file, "4 4\r\n", goOn); }),
                      "Nie można zapisać pliku „a.dat”: obok niego leży plik „" +
                          fs::path(backup).filename().string() +
                          "” użytkownika nobody, nazwany jak jego kopia zapasowa; zapis będzie "
                          "możliwy po usunięciu tego pliku");
            EXPECT_EQ(read(file), "3 3\r\n2 2\r\n");
            EXPECT_EQ(inChild([&] { return std::to_string(::unlink(backup.c_str())); }, maker),
                      "0");
        }
        // The owner's save goes on, and leaves only the file's names.
        EXPECT_EQ(
            inChild([&] { return messageOf([&] { replaceFile(file, "5 5\r\n", goOn); }); }, owner),
            "");
        EXPECT_EQ(read(path("b.dat")), "5 5\r\n");
        EXPECT_EQ(listing(), (std::vector<std::string>{"a.dat", "b.dat"}));
    }
}

// Only a whole backup that marks this file is one: a file under its name
// with another link (planted by anyone who may write the folder), cut short,
// changed, writable by others, or marking another file is never offered, and
// a save does not ask about it.
TEST_F(FileAccess, OnlyAWholeBackupOfThisFileIsOffered) {
    const std::string file = path("a.dat");
    write(file, "1 1\r\n2 2\r\n");
    fs::create_hard_link(file, path("b.dat"));
    write(path("inny.dat"), "9 9\r\n8 8\r\n");
    ASSERT_TRUE(cutShortRewrite(file, "3 3\r\n"));
    const std::string backup = backupIn(*this);
    ASSERT_FALSE(backup.empty());
    const std::string kept = read(backup);
    ASSERT_EQ(kept, "1 1\r\n2 2\r\n");
    const std::string name = fs::path(backup).filename().string();
    const std::string otherInode = name.substr(0, 33) + (name[33] == '0' ? '1' : '0') +
                                   name.substr(34); // a digit of the inode changed
    const struct {
        const char* what;
        std::function<void()> tamper;
    } cases[] = {
        {"another link to it", [&] { fs::create_hard_link(backup, path("zapas")); }},
        {"another file of the user's linked under its name",
         [&] {
             fs::remove(backup);
             fs::create_hard_link(path("inny.dat"), backup);
         }},
        {"cut short", [&] { fs::resize_file(backup, kept.size() / 2); }},
        {"changed", [&] { write(backup, "1 1\r\n2 3\r\n"); }},
        {"writable by others", [&] { ::chmod(backup.c_str(), 0620); }},
        {"marking another file", [&] { fs::rename(backup, path(otherInode)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(interruptedSaveBackup(file), backup); // offered before
        c.tamper();
        EXPECT_EQ(interruptedSaveBackup(file), std::nullopt);
        fs::remove(path("zapas"));
        fs::remove(path(otherInode));
        fs::remove(backup);
        write(backup, kept);
        ::chmod(backup.c_str(), 0600);
    }
    fs::create_hard_link(backup, path("zapas"));
    bool asked = false;
    EXPECT_EQ(messageOf([&] {
                  replaceFile(file, "5 5\r\n", [&](const std::string&) { return asked = true; });
              }),
              "");
    EXPECT_FALSE(asked);
    EXPECT_EQ(read(path("inny.dat")), "9 9\r\n8 8\r\n");
    EXPECT_EQ(read(path("b.dat")), "5 5\r\n");
}

// A writable file in a folder its user may not write: rewritten in place,
// the old bytes kept in memory and put back when the rewrite fails; a sync
// that fails once the new bytes are in place is told as such.
TEST_F(FileAccess, AFileInAFolderWeMayNotWriteIsRewrittenInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to lock a user out of a folder";
    fs::create_directory(path("zamkniety"));
    ::chmod(path("zamkniety").c_str(), 0755);
    const std::string file = path("zamkniety/a.dat");
    write(file, "1 1\r\n");
    ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    const std::string answer = inChild(
        [&] {
            const std::string saved = messageOf([&] { replaceFile(file, "2 2\r\n"); });
            const std::string first = read(file);
            systemCalls().pwrite = failingPwrite;
            const std::string failed = messageOf([&] { replaceFile(file, "3 3\r\n"); });
            const std::string second = read(file);
            systemCalls() = realSystemCalls();
            systemCalls().fsync = [](int) { return failWith<EIO>(); };
            const std::string unsynced = messageOf([&] { replaceFile(file, "4 4\r\n"); });
            return saved + "|" + first + "|" + failed + "|" + second + "|" + unsynced + "|" +
                   read(file);
        },
        nobody);
    EXPECT_EQ(answer, "|2 2\r\n|I/O error 5|2 2\r\n|zapisano, ale nie potwierdzono zapisu na "
                      "dysku: błąd wejścia-wyjścia|4 4\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(path("zamkniety")), fs::directory_iterator()),
              1);
}

// The stored setting is read only from a small regular file of the user's:
// never through a link, from a FIFO (which would wait for a writer), a
// device, a folder, another user's file or one above the limit.
TEST_F(FileAccess, TheSettingIsReadOnlyFromASmallRegularFileOfTheUsers) {
    const std::string setting = "[wykres]\ntytul=Spr\xc4\x99\xc5\xbcyna\n";
    write(path("wlasny.conf"), setting);
    write(path("najwiekszy.conf"), std::string(settingsLimit, ';'));
    write(path("za-duzy.conf"), std::string(settingsLimit + 1, ';'));
    fs::create_symlink(path("wlasny.conf"), path("link.conf"));
    fs::create_symlink("/dev/zero", path("zero.conf"));
    ASSERT_EQ(::mkfifo(path("fifo.conf").c_str(), 0600), 0);
    fs::create_directory(path("folder.conf"));
    const struct {
        const char* name;
        std::optional<std::string> read;
    } cases[] = {
        {"wlasny.conf", setting},       {"najwiekszy.conf", std::string(settingsLimit, ';')},
        {"za-duzy.conf", std::nullopt}, {"link.conf", std::nullopt},
        {"zero.conf", std::nullopt},    {"fifo.conf", std::nullopt},
        {"folder.conf", std::nullopt},  {"brak.conf", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(readSettingsFile(path(c.name)) == c.read) << c.name;
    if (::geteuid() != 0) {
        std::cout << "another user's setting not tried (needs root)\n";
        return;
    }
    ASSERT_EQ(::chown(path("wlasny.conf").c_str(), nobody, nobody), 0);
    EXPECT_EQ(readSettingsFile(path("wlasny.conf")), std::nullopt);
}

// The setting is written whole, creating its folders, and never through a
// link or over anything but a regular file of the user's.
TEST_F(FileAccess, TheSettingIsWrittenOnlyAsARegularFileOfTheUsers) {
    const std::string deep = path("config/regresja/regresja.conf");
    EXPECT_EQ(messageOf([&] { writeSettingsFile(deep, "a=1\n"); }), "");
    EXPECT_EQ(read(deep), "a=1\n");
    EXPECT_EQ(info("config/regresja").st_mode & 07777, 0700u);
    EXPECT_EQ(messageOf([&] { writeSettingsFile(deep, "a=2\n"); }), "");
    EXPECT_EQ(read(deep), "a=2\n");

    write(path("cel.conf"), "target");
    fs::create_symlink(path("cel.conf"), path("link.conf"));
    ASSERT_EQ(::mkfifo(path("fifo.conf").c_str(), 0600), 0);
    fs::create_directory(path("folder.conf"));
    for (const char* name : {"link.conf", "fifo.conf", "folder.conf"}) {
        const mode_t type = info(name).st_mode & S_IFMT;
        EXPECT_EQ(messageOf([&] { writeSettingsFile(path(name), "a=3\n"); }),
                  "Nie można zapamiętać ustawień w pliku „" + path(name) +
                      "”: to nie jest zwykły plik")
            << name;
        EXPECT_EQ(info(name).st_mode & S_IFMT, type) << name;
    }
    EXPECT_EQ(read(path("cel.conf")), "target");
    if (::geteuid() != 0) {
        std::cout << "another user's setting and a closed folder not tried (needs root)\n";
        return;
    }
    write(path("cudzy.conf"), "theirs");
    ASSERT_EQ(::chown(path("cudzy.conf").c_str(), nobody, nobody), 0);
    EXPECT_EQ(messageOf([&] { writeSettingsFile(path("cudzy.conf"), "a=4\n"); }),
              "Nie można zapamiętać ustawień w pliku „" + path("cudzy.conf") +
                  "”: ten plik należy do innego użytkownika");
    EXPECT_EQ(read(path("cudzy.conf")), "theirs");
    fs::create_directory(path("zamkniety"));
    ::chmod(path("zamkniety").c_str(), 0755);
    EXPECT_EQ(inChild(
                  [&] {
                      return messageOf(
                          [&] { writeSettingsFile(path("zamkniety/regresja.conf"), "a=5\n"); });
                  },
                  nobody),
              "Nie można zapamiętać ustawień w pliku „" + path("zamkniety/regresja.conf") +
                  "”: brak uprawnień");
}

namespace {

// A save of `file` killed at its first sync; true when it got there.
bool killedAtSync(const std::string& file, const std::string& bytes) {
    return killedAt([](SystemCalls& c) { c.fsync = stopAtSync; }, file, bytes);
}

// Runs a command line through the shell; true when it succeeded.
bool shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A real stick's file systems, mounted through FUSE where the machine can.
struct StickFileSystem {
    const char* what;
    const char* tools; // what must be installed
    const char* make;  // IMAGE stands for the image, MOUNT for the folder
    const char* mount;
    const char* unmount;
    bool loopDevice; // mounted from a loop device, which only root can set up
};

const StickFileSystem stickFileSystems[] = {
    {"FAT", "mkfs.vfat fusefat", "mkfs.vfat IMAGE", "fusefat -o rw+ IMAGE MOUNT",
     "fusermount -u MOUNT", false},
    // exfat-fuse run by root asks for a block device: a loop device.
    {"exFAT", "mkfs.exfat mount.exfat-fuse losetup", "mkfs.exfat IMAGE",
     "mount.exfat-fuse $(losetup -f --show IMAGE) MOUNT",
     "fusermount -u MOUNT; losetup -j IMAGE -O NAME -n | xargs -r losetup -d", true},
};

// Named in the test's name by what it is.
void PrintTo(const StickFileSystem& s, std::ostream* out) {
    *out << s.what;
}

struct OnAStick : FileAccess, ::testing::WithParamInterface<StickFileSystem> {};

} // namespace

// A save creates and replaces a file there, and the file loads back; where
// the machine lacks what the mount needs, the test is skipped saying what.
TEST_P(OnAStick, SavesAndLoads) {
    const StickFileSystem& s = GetParam();
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "/dev/fuse cannot be used here: " << std::strerror(errno);
    if (!shell(std::string("for t in ") + s.tools + "; do command -v $t || exit 1; done"))
        GTEST_SKIP() << "one of " << s.tools
                     << " is missing (Debian fusefat, exfat-fuse, dosfstools, exfatprogs)";
    if (s.loopDevice && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up a loop device";
    if (s.loopDevice && !shell("losetup -f"))
        GTEST_SKIP() << "no loop device is free here";
    const std::string image = path(std::string(s.what) + ".img"),
                      mount = path(std::string(s.what) + "-mnt");
    const auto command = [&](std::string line) {
        for (const auto& [word, value] : {std::pair{"IMAGE", image}, std::pair{"MOUNT", mount}})
            for (std::size_t at; (at = line.find(word)) != std::string::npos;)
                line.replace(at, std::string(word).size(), value);
        return line;
    };
    fs::create_directory(mount);
    write(image, "");
    ASSERT_EQ(::truncate(image.c_str(), 8 << 20), 0);
    ASSERT_TRUE(shell(command(s.make)));
    if (!shell(command(s.mount))) {
        shell(command(s.unmount));
        GTEST_SKIP() << "the image cannot be mounted here";
    }
    const std::string file = mount + "/punkty.dat";
    EXPECT_EQ(messageOf([&] { replaceFile(file, "1 2\r\n"); }), "");
    EXPECT_EQ(messageOf([&] { replaceFile(file, "3 4\r\n5 6\r\n"); }), "");
    std::optional<FilePoints> points;
    EXPECT_EQ(messageOf([&] { points = readPoints(file); }), "");
    if (points) {
        EXPECT_EQ(points->xs, (std::vector<double>{3, 5}));
        EXPECT_EQ(points->ys, (std::vector<double>{4, 6}));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(mount), fs::directory_iterator()), 1);
    // Saves killed while they write, of the file and of a new name: the
    // next save of each name removes what they left.
    for (const std::string& name : {file, mount + "/nowy.dat"}) {
        EXPECT_TRUE(killedAtSync(name, "7 8\r\n")) << name;
        EXPECT_EQ(messageOf([&] { replaceFile(name, "9 9\r\n"); }), "") << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(mount), fs::directory_iterator()), 2);
    EXPECT_TRUE(shell(command(s.unmount)));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, OnAStick, ::testing::ValuesIn(stickFileSystems),
                         [](const auto& info) { return std::string(info.param.what); });
