/*
 * Takes a machine-wide exclusive flock by polling an open lock file until it succeeds or the time
 * is up. The descriptor kept in m_fd is the whole state: 0 or more means the lock is held, -1
 * means it is not. The file in the machine folder is tried first, and the one in the runtime
 * folder serves when the first can be neither opened nor created.
 */
#include "link/linkcfg/dialog_lock.h"

#include "platform/folders.h"
#include "platform/runtime_dir.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace linkcfg {

namespace {
constexpr auto kRetryStep = std::chrono::milliseconds(10);
constexpr const char *kLockName = "Vemu2ConfigMutex";

// A lock file every user can open (a shared lock needs no write access).
int openLockFile(const std::string &file)
{
    // Read-only comes first because a file that another user created with mode 0644 refuses write
    // access, while flock works on a read-only descriptor. ENOENT alone leads on to creating it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

std::string ownRuntimeLockPath()
{
    // Without a runtime directory the path is empty, which acquire takes as having no second file
    // to try.
    const auto dir = platform::runtimeDirectory();
    return dir ? *dir + "/" + kLockName : std::string();
}
} // namespace

std::string DialogLock::path()
{
    return (platform::machineFolder() / kLockName).string();
}

DialogLock::~DialogLock()
{
    release();
}

bool DialogLock::acquire(int timeoutMs)
{
    // A second acquire on the same object succeeds at once and opens nothing, so one release
    // undoes any number of them.
    if (m_fd >= 0)
        return true;
    platform::ensureFolder(platform::machineFolder(), 0755);
    int fd = openLockFile(path());
    if (fd < 0) {
        const std::string own = ownRuntimeLockPath();
        fd = own.empty() ? -1 : openLockFile(own);
    }
    if (fd < 0)
        return false;
    // The steady clock keeps the wait unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return true;
        }
        // The deadline is checked after an attempt, so a timeout of 0 still tries once. With 500
        // ms and 10 ms steps there are at most about 50 tries. An errno other than "held
        // elsewhere" or "interrupted" ends the wait early.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kRetryStep);
    }
    ::close(fd);
    return false;
}

void DialogLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace linkcfg
