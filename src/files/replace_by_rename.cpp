// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace_by_rename.h"

#include "file_calls.h"
#include "file_messages.h"
#include "file_rights.h"
#include "new_files.h"

#include <cerrno>
#include <string>

namespace files {

bool replaceByRename(const Target& t, int old, std::string_view bytes) {
    const bool regular = t.exists && S_ISREG(t.old.st_mode);
    if (regular && old < 0)
        return false;
    std::string temporary;
    const int fd = openNewFile(t.folder, t.name, temporary);
    const bool named = !temporary.empty();
    if (fd < 0) {
        // A writable file in a folder we may not write is rewritten instead.
        if (errno == EACCES && t.exists)
            return false;
        throw fileError(errno, true);
    }
    Descriptor file(fd);
    try {
        // The bytes before the rights: a write by anyone but root clears the
        // setuid and setgid bits that the rights may give.
        writeAll(file.fd, bytes);
        if (!takeRights(file.fd, t.exists ? &t.old : nullptr) ||
            (regular && !copyAttributes(old, file.fd))) {
            if (named)
                removeIfThere(t.folder, temporary);
            return false;
        }
        check(os().fsync(file.fd));
        if (!named) {
            temporary = uniqueName(t.name);
            linkIn(t.folder, file.fd, temporary);
        }
        file.close();
        if (os().renameat(t.folder, temporary.c_str(), t.folder, t.name.c_str()) != 0)
            throw fileError(errno, true);
    } catch (...) {
        if (!temporary.empty())
            os().unlinkat(t.folder, temporary.c_str(), 0);
        throw;
    }
    return true;
}

} // namespace files
