// SPDX-License-Identifier: GPL-3.0-or-later
#include "rewrite_without_backup.h"

#include "rewrite_in_place.h"

#include <string>
#include <unistd.h>

namespace files {

void rewriteWithoutBackup(Descriptor& file, std::string_view bytes) {
    check(static_cast<int>(os().lseek(file.fd, 0, SEEK_SET)));
    const std::string old = readWhole(file.fd);
    // The lambda holds `old` by reference, so the old bytes must stay alive until rewrite has
    // returned or thrown.
    rewrite(file, bytes, [&] { putBack(file.fd, old); });
}

} // namespace files
