#include "file_access.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace files {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Closes a descriptor on every way out.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Closes now and reports its failure.
    void close()
    {
        const int result = ::close(fd);
        fd = -1;
        if (result != 0)
            throw fileError(errno);
    }
    int fd;
};

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

platform::EInOutError fileError(int errorNumber, bool creating)
{
    switch (errorNumber) {
    case ENOENT:
        return platform::EInOutError(creating ? "Invalid filename" : "File not found");
    case ENOTDIR:
    case ENAMETOOLONG:
        return platform::EInOutError("Invalid filename");
    case EMFILE:
    case ENFILE:
        return platform::EInOutError("Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return platform::EInOutError("File access denied");
    default:
        return platform::EInOutError("I/O error " + std::to_string(errorNumber));
    }
}

std::string readWholeFile(const std::string& path)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        const int error = errno;
        throw fileError(error, error == ENOENT && !isFolder(folderOf(path)));
    }
    std::string bytes;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        const ssize_t got = ::read(file.fd, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(errno);
        }
        if (got == 0)
            break;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    file.close();
    return bytes;
}

bool fileExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void replaceFile(const std::string& path, std::string_view bytes)
{
    // Renaming over a file needs no right to write it; a read-only file is
    // still refused, as writing into it would be.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        throw fileError(errno);
    const std::string name = ExtractFileName(path);
    std::string temporary = folderOf(path) + "/." + name + ".XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.fd < 0)
        throw fileError(errno, true);
    try {
        struct stat old {};
        const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
        if (::fchmod(file.fd, mode) != 0)
            throw fileError(errno);
        writeAll(file.fd, bytes);
        if (::fsync(file.fd) != 0)
            throw fileError(errno);
        file.close();
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            throw fileError(errno, true);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

std::string ExtractFileName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace files
