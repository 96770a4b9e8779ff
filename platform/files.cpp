#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

SaveStepFunction &saveStepFunction()
{
    static SaveStepFunction function;
    return function;
}

void saveStep(SaveStep step)
{
    if (saveStepFunction())
        saveStepFunction()(step);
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

// Follows a chain of symbolic links to the file that really holds the contents; *status
// gets that file's lstat (the stat of the target), and false when it does not exist.
fs::path finalTarget(const fs::path &path, struct stat *status, bool *exists)
{
    fs::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        *exists = ::lstat(p.c_str(), status) == 0;
        if (!*exists || !S_ISLNK(status->st_mode))
            return p;
        std::error_code ec;
        const fs::path link = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    // A link that cannot be followed is judged by what it leads to, as stat(2) does.
    *exists = ::stat(p.c_str(), status) == 0;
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

// Temporary files are named ".<file>.<writer's pid>.<six random characters>", so that the
// next save of the file can tell the leftovers of writers that were killed.
std::string temporaryPrefix(std::string_view name)
{
    std::string prefix;
    prefix.reserve(name.size() + 2);
    prefix += '.';
    prefix += name;
    prefix += '.';
    return prefix;
}

std::string temporaryName(std::string_view prefix, pid_t pid)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::uint64_t kCount = sizeof kChars - 1;
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t draw = generator(); // six characters of one draw (62^6 < 2^64)
    std::string name(prefix);
    name += std::to_string(pid);
    name += '.';
    for (int i = 0; i < 6; ++i, draw /= kCount)
        name += kChars[draw % kCount];
    return name;
}

// The writer's pid in a temporary file's name, or 0 when the name is not one of ours.
pid_t writerOf(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix))
        return 0;
    const std::string_view rest = name.substr(prefix.size());
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 10 || rest.size() != dot + 7)
        return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (rest[i] < '0' || rest[i] > '9')
            return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

// The folder's entries are read straight from the open folder, which stays open for the
// steps of the save and the flush after the rename.
void removeLeftoversOfDeadWriters(int folder, std::string_view prefix, pid_t self)
{
    alignas(8) char entries[8192];
    for (;;) {
        const ssize_t n = ::getdents64(folder, entries, sizeof entries);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(entries + at);
            at += entry->d_reclen;
            const pid_t writer = writerOf(entry->d_name, prefix);
            if (writer <= 0 || writer == self)
                continue;
            if (::kill(writer, 0) == 0 || errno != ESRCH)
                continue; // still writing (or not ours to judge)
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
}

// The folder of a save, opened once: every step names its file relative to it.
struct Folder {
    int fd = -1;
    bool readable = false; // else opened only to name files in (no clean-up, no flush)
    explicit Folder(const std::string &path)
    {
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        readable = fd >= 0;
        if (!readable)
            fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~Folder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
};

struct TemporaryFile {
    int fd = -1;
    std::string name; // in the folder; empty while the file has no name
};

// An unnamed file in the folder where the file system has them, so that a writer killed
// before the end leaves nothing; else a named one.
TemporaryFile createTemporary(const Folder &folder, std::string_view prefix, pid_t self)
{
    TemporaryFile temp;
    temp.fd = ::openat(folder.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (temp.fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return temp;
    for (int attempt = 0; attempt < 100 && temp.fd < 0; ++attempt) {
        temp.name = temporaryName(prefix, self);
        temp.fd = ::openat(folder.fd, temp.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (temp.fd < 0 && errno != EEXIST)
            break;
    }
    if (temp.fd < 0)
        temp.name.clear();
    return temp;
}

// Gives an open file a name in the folder, as link(2) would: by the descriptor itself where
// the kernel lets this writer do so (it spares a walk through /proc on every save), else
// through the descriptor's entry in /proc. A refusal is remembered, so that it costs one
// call per run.
int linkDescriptor(int fd, int folder, const std::string &name)
{
    static std::atomic<bool> byDescriptorRefused{false};
    const bool tried = !byDescriptorRefused.load(std::memory_order_relaxed);
    if (tried) {
        if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL)
            return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int result = ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
    if (tried && result == 0)
        byDescriptorRefused.store(true, std::memory_order_relaxed); // a refusal, not a missing folder
    return result;
}

// Links an unnamed temporary file in under a temporary name, just before the rename.
bool nameTemporary(TemporaryFile &temp, const Folder &folder, std::string_view prefix, pid_t self)
{
    if (!temp.name.empty())
        return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(prefix, self);
        if (linkDescriptor(temp.fd, folder.fd, name) == 0) {
            temp.name = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

bool saveFileAtomically(const fs::path &path, std::string_view bytes, std::string *error,
                        const SaveOptions &options)
{
    struct stat old {};
    bool exists = false;
    const fs::path target = finalTarget(path, &old, &exists);
    mode_t mode;
    if (exists) {
        if (!S_ISREG(old.st_mode)) {
            setError(error, "cannot replace", target, EISDIR);
            return false;
        }
        mode = old.st_mode & 07777;
    } else {
        mode = options.newFileMode ? *options.newFileMode : (0666 & ~currentUmask());
    }

    // The folder and the file's name in it, by text: the save's every step names them.
    const std::string &targetText = target.native();
    const std::size_t slash = targetText.rfind('/');
    const std::string name = slash == std::string::npos ? targetText : targetText.substr(slash + 1);
    const std::string folderPath =
        slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : targetText.substr(0, slash);
    const Folder folder(folderPath);
    if (folder.fd < 0) {
        setError(error, "cannot create a temporary file for", target, errno);
        return false;
    }
    const pid_t self = ::getpid();
    const std::string prefix = temporaryPrefix(name);
    if (folder.readable)
        removeLeftoversOfDeadWriters(folder.fd, prefix, self);
    TemporaryFile temp = createTemporary(folder, prefix, self);
    if (temp.fd < 0) {
        setError(error, "cannot create a temporary file for", target, errno);
        return false;
    }
    saveStep(SaveStep::Created);
    int err = 0;
    bool ok = ::fchmod(temp.fd, mode) == 0 || (err = errno, false);
    ok = ok && writeAll(temp.fd, bytes, err);
    if (ok)
        saveStep(SaveStep::Written);
    ok = ok && (::fsync(temp.fd) == 0 || (err = errno, false));
    if (ok)
        saveStep(SaveStep::Flushed);
    ok = ok && (nameTemporary(temp, folder, prefix, self) || (err = errno, false));
    if (ok)
        saveStep(SaveStep::Named);
    if (::close(temp.fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    ok = ok && (::renameat(folder.fd, temp.name.c_str(), folder.fd, name.c_str()) == 0 || (err = errno, false));
    if (!ok) {
        if (!temp.name.empty())
            ::unlinkat(folder.fd, temp.name.c_str(), 0);
        setError(error, "cannot save", target, err);
        return false;
    }
    saveStep(SaveStep::Replaced);
    // The rename itself reaches the disk with the folder.
    if (folder.readable)
        ::fsync(folder.fd);
    return true;
}

FileContents readWholeFile(const fs::path &path, std::uint64_t limit, std::string &&room)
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
    // Read to the end rather than trusting the size: the file may still grow. The bytes
    // go straight into the text, sized for what was seen and one byte more, so that the
    // usual file takes one read and one read of its end, and no copy.
    std::string bytes = std::move(room);
    bytes.assign(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(2 * bytes.size());
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = path.string() + ": " + std::strerror(errno);
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        if (got > limit) {
            result.status = ReadStatus::TooLarge;
            result.error = path.string() + ": larger than " + std::to_string(limit) + " bytes";
            ::close(fd);
            return result;
        }
    }
    bytes.resize(got);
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

ScopedSaveStepFunction::ScopedSaveStepFunction(SaveStepFunction function)
    : m_previous(std::exchange(saveStepFunction(), std::move(function)))
{
}

ScopedSaveStepFunction::~ScopedSaveStepFunction()
{
    saveStepFunction() = std::move(m_previous);
}

} // namespace platform
