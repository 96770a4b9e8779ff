/*
 * Appends time-stamped lines to an existing trace file when the mask selects their level. The mask
 * starts at 0, so InitLinkTrace has to run before LinkTrace can write anything, and a file created
 * after that is not noticed until init runs again. Both write and LinkTrace end in vwriteMasked,
 * which opens and closes the file for each line, so no descriptor stays open in between.
 */
#include "link/core/link_trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "platform/folders.h"

namespace pabxlink {

std::string LinkTracePath()
{
    return (platform::machineFolder() / "vemu2.log").string();
}

LinkTraceLog::LinkTraceLog(std::string path, std::string programName, const platform::Clock &clock)
    : m_path(std::move(path)), m_program(std::move(programName)), m_clock(clock)
{
}

unsigned LinkTraceLog::init()
{
    m_mask = (::access(m_path.c_str(), F_OK) == 0) ? kLinkTraceMaskOn : 0;
    return m_mask;
}

void LinkTraceLog::write(unsigned level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vwriteMasked(m_mask, level, format, args);
    va_end(args);
}

void LinkTraceLog::vwriteMasked(unsigned mask, unsigned level, const char *format, va_list args) const
{
    if ((level & mask) == 0)
        return;
    char message[1024];
    std::vsnprintf(message, sizeof message, format, args);
    const platform::WallTime t = m_clock.localNow();
    char line[1200];
    int n = std::snprintf(line, sizeof line, "[%02d.%02d.%02d %02d:%02d:%02d] %s: %s\r\n", t.day, t.month,
                          t.year % 100, t.hour, t.minute, t.second, m_program.c_str(), message);
    if (n < 0)
        return;
    // snprintf returns the length the whole line would have had, not what fitted. Without the cut
    // to 1199, write would read past the end of the buffer.
    if (static_cast<std::size_t>(n) >= sizeof line)
        n = sizeof line - 1;
    // Never created here, never through a link. O_APPEND makes the single write land
    // whole at the end even while other processes append.
    int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    ssize_t written = ::write(fd, line, static_cast<std::size_t>(n));
    (void)written;  // a lost trace line is not an error of the link
    ::close(fd);
}

std::string RunningProgramName()
{
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned count; a failure
    // gives an empty name.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string name = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
    auto slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    auto dot = name.rfind('.');
    // Only the last extension goes, so "link.test.bin" becomes "link.test". A dot in first place
    // is kept, or ".tool" would end up empty.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

LinkTraceLog &ProcessLinkTrace()
{
    // Never destroyed: the library's unload trace runs after the process's static objects are gone.
    static LinkTraceLog *const log =
        new LinkTraceLog(LinkTracePath(), RunningProgramName(), platform::SystemClock::instance());
    return *log;
}

void InitLinkTrace()
{
    ProcessLinkTrace().init();
}

void LinkTrace(unsigned level, const char *format, ...)
{
    LinkTraceLog &log = ProcessLinkTrace();
    if ((level & log.mask()) == 0)
        return;
    va_list args;
    va_start(args, format);
    log.vwriteMasked(log.mask(), level, format, args);
    va_end(args);
}

} // namespace pabxlink
