#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

long systemWrite(int fd, const char *data, std::size_t size)
{
    return static_cast<long>(::write(fd, data, size));
}

WriteFunction &writeFunction()
{
    static WriteFunction function = systemWrite;
    return function;
}

void setError(std::string *error, const std::string &what, const fs::path &path, int err)
{
    if (error)
        *error = what + " " + path.string() + ": " + std::strerror(err);
}

// The umask without changing it (umask(2) can only be read by setting it, which
// would race with other threads creating files).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

// Follows a chain of symbolic links to the file that really holds the contents.
fs::path finalTarget(const fs::path &path)
{
    fs::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec))
            return p;
        const fs::path link = fs::read_symlink(p, ec);
        if (ec)
            return p;
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return p;
}

bool writeAll(int fd, std::string_view bytes, int &err)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = writeFunction()(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool saveFileAtomically(const fs::path &path, std::string_view bytes, std::string *error,
                        const SaveOptions &options)
{
    const fs::path target = finalTarget(path);
    mode_t mode;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            setError(error, "cannot replace", target, EISDIR);
            return false;
        }
        mode = old.st_mode & 07777;
    } else {
        mode = options.newFileMode ? *options.newFileMode : (0666 & ~currentUmask());
    }

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot create a temporary file for", target, errno);
        return false;
    }
    int err = 0;
    bool ok = ::fchmod(fd, mode) == 0 || (err = errno, false);
    ok = ok && writeAll(fd, bytes, err);
    ok = ok && (::fsync(fd) == 0 || (err = errno, false));
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    ok = ok && (::rename(temp.c_str(), target.c_str()) == 0 || (err = errno, false));
    if (!ok) {
        ::unlink(temp.c_str());
        setError(error, "cannot save", target, err);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

FileContents readWholeFile(const fs::path &path, std::uint64_t limit)
{
    FileContents result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = path.string() + ": " + std::strerror(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = path.string() + ": not a regular file";
        ::close(fd);
        return result;
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        result.status = ReadStatus::TooLarge;
        result.error = path.string() + ": larger than " + std::to_string(limit) + " bytes";
        ::close(fd);
        return result;
    }
    // Read to the end rather than trusting the size: the file may still grow.
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = path.string() + ": " + std::strerror(errno);
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            result.status = ReadStatus::TooLarge;
            result.error = path.string() + ": larger than " + std::to_string(limit) + " bytes";
            ::close(fd);
            return result;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::uint64_t> fileSize(const fs::path &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

ScopedWriteFunction::ScopedWriteFunction(WriteFunction function)
    : m_previous(std::exchange(writeFunction(), std::move(function)))
{
}

ScopedWriteFunction::~ScopedWriteFunction()
{
    writeFunction() = std::move(m_previous);
}

} // namespace platform
