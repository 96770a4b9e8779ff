/*
 * Writes trace text to a log file that is opened at most once per process. Every write passes
 * through writeAll(), which asks tracingOn(); the first caller looks for the marker and creates
 * the log under a lock, later callers only read the stored state. The descriptor stays open, and
 * with it the file lock, until the process ends or resetForTest() closes it.
 */
#include "data/tracelog/tracelog.h"

#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The marker's name is put together at run time, so the literal never sits in
// the program as one piece.
constexpr const char *kMarkerPieces[] = {"##", "Trace", ".###"};

// On means the marker was found, not that a log could be opened; for that g_fd must be 0 or more
// as well.
enum State : int { Untried = 0, Off = 1, On = 2 };

std::atomic<int> g_state{Untried};
constexpr int kDefaultHexLimit = 128;
std::atomic<int> g_hexLimit{kDefaultHexLimit};
std::atomic<const platform::Clock *> g_clock{nullptr};
std::mutex g_openLock; // guards the first write and the reset
int g_fd = -1;

// Looked up at each use, so a clock set later applies from the next stamp on.
const platform::Clock &traceClock()
{
    const platform::Clock *c = g_clock.load();
    return c ? *c : platform::SystemClock::instance();
}

bool markerPresent()
{
    std::string name;
    for (const char *piece : kMarkerPieces)
        name += piece;
    // Only the open counts, the contents are not read. O_NONBLOCK keeps a FIFO of that name from
    // hanging the program.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Creates (or empties) the log; -1 when it cannot be had. The lock comes before
// the truncation so that a live log of another process is never emptied.
int createLog()
{
    const platform::WallTime t = traceClock().utcNow();
    char name[32];
    std::snprintf(name, sizeof name, "S%02d%02d%02d-%02d%02d%02d.Lg", t.year % 100, t.month, t.day,
                  t.hour, t.minute, t.second);
    // There is no O_TRUNC here, since emptying has to wait for the lock. O_NOFOLLOW makes the open
    // fail on a symbolic link.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    // LOCK_NB gives up at once instead of waiting for the other holder. The lock lasts as long as
    // the descriptor is open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Decides once whether the process traces.
bool tracingOn()
{
    const int state = g_state.load(std::memory_order_acquire);
    if (state != Untried)
        return state == On;
    std::lock_guard guard(g_openLock);
    // Another thread may have decided while this one waited for the lock.
    if (g_state.load() != Untried)
        return g_state.load() == On;
    if (!markerPresent()) {
        g_state.store(Off, std::memory_order_release);
        return false;
    }
    // g_fd must be set before the state: the release store pairs with the acquire load above, so
    // whoever sees On also sees the descriptor.
    g_fd = createLog();
    g_state.store(On, std::memory_order_release);
    return true;
}

int writeAll(const char *text, std::size_t size)
{
    if (!tracingOn() || g_fd < 0)
        return 0;
    ssize_t n;
    do {
        // A signal that interrupts the call before anything is written leads to another try.
        n = ::write(g_fd, text, size);
    } while (n < 0 && errno == EINTR);
    return n > 0 ? static_cast<int>(n) : 0;
}

} // namespace

int LogString(const char *text)
{
    if (text == nullptr)
        return 0;
    return writeAll(text, std::strlen(text));
}

int LogTimeStamp()
{
    const platform::WallTime t = traceClock().utcNow();
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d.%03d] ", t.hour, t.minute, t.second,
                  t.millisecond);
    return LogString(stamp);
}

int LogHex(const void *data, int count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    int n = count < g_hexLimit.load() ? count : g_hexLimit.load();
    // A null pointer or a negative count gives the empty dump "{ }".
    if (data == nullptr || n < 0)
        n = 0;
    std::string dump = "{ ";
    // Three characters per byte plus the braces and the blank: 128 bytes give 387 characters.
    dump.reserve(4 + 3 * static_cast<std::size_t>(n));
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (int i = 0; i < n; ++i) {
        dump += kDigits[bytes[i] >> 4];
        dump += kDigits[bytes[i] & 0x0F];
        dump += ' ';
    }
    dump += '}';
    return LogString(dump.c_str());
}

void SetLogHexLimit(int limit)
{
    g_hexLimit.store(limit < 0 ? 0 : limit);
}

void TraceLine(const char *tag, std::string_view text)
{
    // Skips the formatting when tracing is off; the first call still decides.
    if (!tracingOn())
        return;
    const platform::WallTime t = traceClock().utcNow();
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d.%03d] ", t.hour, t.minute, t.second,
                  t.millisecond);
    // Put together first, so that the whole line goes out in one write call.
    std::string line = stamp;
    line += tag ? tag : "";
    line += ": ";
    line += text;
    line += "\r\n";
    writeAll(line.data(), line.size());
}

namespace tracelog {

void setClock(const platform::Clock *c)
{
    g_clock.store(c);
}

void resetForTest()
{
    // Closing the log also gives up its file lock. The clock set by setClock() stays.
    std::lock_guard guard(g_openLock);
    if (g_fd >= 0)
        ::close(g_fd);
    g_fd = -1;
    g_state.store(Untried);
    g_hexLimit.store(kDefaultHexLimit);
}

} // namespace tracelog
