// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

// The operating-system calls of the point file code, reached through one
// table so that a test can make any of them fail (or stop) exactly where a
// full disk, a signal or a kill would.
namespace files {

struct SystemCalls {
    int (*openat)(int folder, const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* bytes, size_t size);
    ssize_t (*pwrite)(int fd, const void* bytes, size_t size, off_t offset);
    int (*ftruncate)(int fd, off_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* info);
    int (*fstatat)(int folder, const char* path, struct stat* info, int flags);
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*unlinkat)(int folder, const char* path, int flags);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    ssize_t (*flistxattr)(int fd, char* names, size_t size);
    ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
    int (*fremovexattr)(int fd, const char* name);
    int (*flock)(int fd, int operation);
    DIR* (*fdopendir)(int fd);
    struct dirent* (*readdir)(DIR* folder);
    int (*closedir)(DIR* folder);
    int (*dup)(int fd);
    int (*faccessat)(int folder, const char* path, int mode, int flags);
    off_t (*lseek)(int fd, off_t offset, int whence);
    mode_t (*umask)(mode_t mask);
};

// The table in use; the real calls unless a test has replaced some.
SystemCalls& systemCalls();

// The real calls.
const SystemCalls& realSystemCalls();

} // namespace files
