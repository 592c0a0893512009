// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file.h"

#include "file_access.h"
#include "file_calls.h"
#include "file_messages.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

std::optional<std::string> readSettingsFile(const std::string& path) {
    // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from waiting for a
    // writer; what was opened is looked at before a byte is read.
    Descriptor file(os().openat(AT_FDCWD, path.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    struct stat info {};
    if (file.fd < 0 || os().fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || static_cast<std::uint64_t>(info.st_size) > settingsLimit)
        return std::nullopt;
    std::string bytes;
    std::vector<char> buffer(settingsLimit + 1);
    try {
        // Bounded also where the file grows while it is read.
        while (bytes.size() <= settingsLimit) {
            const std::size_t got =
                readSome(file.fd, buffer.data(), settingsLimit + 1 - bytes.size());
            if (got == 0)
                break;
            bytes.append(buffer.data(), got);
        }
    } catch (const platform::EInOutError&) {
        return std::nullopt;
    }
    if (bytes.size() > settingsLimit)
        return std::nullopt;
    return bytes;
}

void writeSettingsFile(const std::string& path, std::string_view bytes) {
    // Its folders, as far as they are missing.
    const std::string folder = folderOf(path);
    for (std::size_t at = 1; at <= folder.size(); ++at)
        if (at == folder.size() || folder[at] == '/')
            if (::mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
                throw settingNotStored(path, reasonInPolish(fileError(errno, true)), errno);
    struct stat info {};
    if (os().fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()))
        throw settingNotStored(path,
                               S_ISREG(info.st_mode) ? settingOfAnotherUser : settingNotRegular, 0);
    try {
        replaceFile(path, bytes);
    } catch (const UnconfirmedSave& e) {
        throw settingUnconfirmed(path, e);
    } catch (const platform::EInOutError& e) {
        throw settingNotStored(path, reasonInPolish(e), e.errorNumber());
    }
}

} // namespace files
