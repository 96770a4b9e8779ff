/*
 * Opens, renews and appends to a log that several processes write at once. open holds an exclusive
 * lock while it compares the UTC day the file was made with the current one, then keeps the file
 * or renames an empty one over it. Writers still holding the replaced file notice it in append,
 * which compares descriptor and path before writing and changes over. The function that reads a
 * file's time is one exchangeable object for the whole process.
 */
#include "remote/statview/trace_log_file.h"

#include "platform/clock.h"
#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace statview {

namespace {

FileTimeReader &fileTimeReader()
{
    static FileTimeReader reader = FileBirthOrModificationTime;
    return reader;
}

bool sameUtcDay(std::int64_t a, std::int64_t b)
{
    const auto x = platform::toWallTime(a);
    const auto y = platform::toWallTime(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The file at path is still the one open on fd (nobody has replaced it meanwhile).
bool stillAtPath(int fd, const std::filesystem::path &path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(open, named);
}

int openForAppending(const std::filesystem::path &path)
{
    // O_APPEND puts each write at the current end, also when other processes have written in
    // between. O_NOFOLLOW makes the open fail when the last part of the path is a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Puts an empty file in the place of the one at path; its descriptor, or -1.
int replaceWithEmptyFile(const std::filesystem::path &path)
{
    // The temporary file lies in the same folder, as rename cannot cross file systems. The
    // descriptor stays valid after the rename, since it belongs to the file and not to its name.
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_APPEND | O_CLOEXEC); // mode 0600
    if (fd < 0)
        return -1;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::filesystem::path TraceLogPath() { return platform::stateFolder() / kTraceLogFileName; }

std::optional<std::int64_t> FileBirthOrModificationTime(int fd)
{
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        // stx_mask tells which times the file system has supplied. 5 s and 7,000,000 ns give 5007
        // ms.
        if (sx.stx_mask & STATX_BTIME)
            return std::int64_t{sx.stx_btime.tv_sec} * 1000 + sx.stx_btime.tv_nsec / 1000000;
        if (sx.stx_mask & STATX_MTIME)
            return std::int64_t{sx.stx_mtime.tv_sec} * 1000 + sx.stx_mtime.tv_nsec / 1000000;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return std::int64_t{st.st_mtim.tv_sec} * 1000 + st.st_mtim.tv_nsec / 1000000;
}

ScopedFileTimeReader::ScopedFileTimeReader(FileTimeReader reader) : m_previous(std::move(fileTimeReader()))
{
    fileTimeReader() = std::move(reader);
}

ScopedFileTimeReader::~ScopedFileTimeReader() { fileTimeReader() = std::move(m_previous); }

TraceLogFile::~TraceLogFile() { close(); }

bool TraceLogFile::open(const std::filesystem::path &path, std::int64_t nowEpochMs)
{
    close();
    if (!platform::ensureFolder(path.parent_path()))
        return false;
    // Another process may replace the file between our open and our lock: then we
    // hold the old one and open again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = openForAppending(path);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX) != 0) {
            ::close(fd);
            return false;
        }
        if (!stillAtPath(fd, path)) {
            ::close(fd);
            continue;
        }
        const auto made = fileTimeReader()(fd);
        // A file whose time cannot be read is kept as it is.
        if (!made || sameUtcDay(*made, nowEpochMs)) {
            ::flock(fd, LOCK_UN);
            m_fd = fd;
            m_path = path;
            return true;
        }
        // The rename must come before the close: a process waiting for the lock then finds another
        // file at the path and opens again, instead of replacing the log a second time.
        const int fresh = replaceWithEmptyFile(path);
        ::close(fd); // releases the lock; later openers find the fresh file
        if (fresh < 0)
            return false;
        m_fd = fresh;
        m_path = path;
        return true;
    }
    return false;
}

void TraceLogFile::append(std::string_view line)
{
    if (m_fd < 0)
        return;
    if (!stillAtPath(m_fd, m_path)) {
        // A process of a later day started the log afresh: follow it there.
        const int fd = openForAppending(m_path);
        // If the new file cannot be opened, the old descriptor stays in use.
        if (fd >= 0) {
            ::close(m_fd);
            m_fd = fd;
        }
    }
    std::size_t done = 0;
    // write may take only part of the line, so the rest follows in another turn; an error other
    // than EINTR drops it.
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void TraceLogFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace statview
