// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_calls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace files {

// Builds two tables of function pointers, each on the first call of its function: a constant one
// with the operating system's calls and a changeable one that starts as its copy.
const SystemCalls& realSystemCalls() {
    // The entries are matched by position, so their order must be that of the struct's fields.
    static const SystemCalls calls{
        [](int folder, const char* path, int flags, mode_t mode) {
            // openat is variadic, so its address does not fit a four-parameter pointer.
            return ::openat(folder, path, flags, mode);
        },
        ::read,
        ::write,
        ::pwrite,
        ::ftruncate,
        ::fsync,
        ::close,
        ::fstat,
        ::fstatat,
        ::readlink,
        ::linkat,
        ::renameat,
        ::unlinkat,
        ::fchmod,
        ::fchown,
        ::flistxattr,
        ::fgetxattr,
        ::fsetxattr,
        ::fremovexattr,
        ::flock,
        ::fdopendir,
        ::readdir,
        ::closedir,
        ::dup,
        ::faccessat,
        ::lseek,
        ::umask,
    };
    return calls;
}

SystemCalls& systemCalls() {
    static SystemCalls calls = realSystemCalls();
    return calls;
}

} // namespace files
