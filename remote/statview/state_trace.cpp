/*
 * Turns a trace call into one line for the State Viewer or standard error, and for the log file. A
 * call first compares levels without locking; what passes is formatted and handed to write, which
 * takes the lock, runs setUp the first time and builds the line. deliverToViewer holds the
 * viewer's mutex from the append until the viewer has answered or the wait ends. A failure in
 * setUp leaves level 0, so later calls stop at the first comparison.
 */
#include "remote/statview/state_trace.h"

#include "platform/messaging.h"
#include "remote/statview/shared_messages.h"
#include "remote/statview/viewer_area.h"

#include <cstdarg>
#include <unistd.h>

namespace statview {

namespace {

// The debugger output of this platform.
void writeToStandardError(std::string_view line)
{
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

StateTracer::StateTracer(ModuleTraits traits, const platform::Clock &clock)
    : m_traits(std::move(traits)), m_clock(clock)
{
}

StateTracer::~StateTracer() = default;

void StateTracer::SetPrompter(ui::Prompter *prompter)
{
    std::lock_guard guard(m_lock);
    m_area.SetPrompter(prompter);
}

std::uint64_t StateTracer::LinesWithoutRoom() const
{
    std::lock_guard guard(const_cast<std::recursive_mutex &>(m_lock));
    return m_linesWithoutRoom;
}

void StateTracer::StateTrace(unsigned level, const char *format, ...)
{
    if (level > m_configuredLevel.load(std::memory_order_relaxed)) // kNotSetUp lets every level through
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    write(level, text);
}

void StateTracer::StateTraceHex(unsigned level, const char *text, const std::uint8_t *bytes, std::size_t count)
{
    if (level > m_configuredLevel.load(std::memory_order_relaxed)) // kNotSetUp lets every level through
        return;
    // A null text becomes "" and null bytes count as none, whatever count says.
    write(level, HexText(text ? text : "", bytes, bytes ? count : 0));
}

void StateTracer::setUp()
{
    const TraceSettings settings = m_traits.readSettings ? m_traits.readSettings() : TraceSettings{};
    // A configured 65535 or more becomes 65534, since 65535 would read as "not set up" and run
    // setUp again on each line.
    const std::uint32_t level = std::min<std::uint32_t>(settings.level, kNotSetUp - 1);
    if (level == 0) {
        m_configuredLevel = 0;
        return;
    }
    m_timeStamp = settings.timeStamp != 0;
    // The viewer comes before the log, so a failure here makes no log file. Without a viewer
    // m_viewer stays 0 and later lines never look for one.
    if (const platform::Handle viewer = platform::findTarget(std::nullopt, kViewerTitle)) {
        if (!openViewer(viewer)) {
            m_configuredLevel = 0;
            return;
        }
    }
    if (settings.writeLogFile && !m_log.open(TraceLogPath(), m_clock.epochMs())) {
        m_configuredLevel = 0;
        return;
    }
    // Stored last: until then other threads still see kNotSetUp and wait for the lock in write.
    m_configuredLevel = level;
}

bool StateTracer::openViewer(platform::Handle viewer)
{
    if (!m_area.Open(0, kDefaultAreaName, 0, kViewerAreaSize))
        return false;
    if (!m_viewerMutex.isOpen() && !m_viewerMutex.open(kViewerMutexName)) {
        m_area.Close();
        return false;
    }
    if (m_traits.emptyAreaOnOpen) {
        const auto locked = m_viewerMutex.lock(kViewerWaitMs);
        // Abandoned means the last holder died, but the mutex is ours now and must be unlocked.
        // After a timeout the old text stays and opening still succeeds.
        if (locked == platform::LockResult::Locked || locked == platform::LockResult::Abandoned) {
            static_cast<char *>(m_area.m_pView)[0] = 0;
            m_viewerMutex.unlock();
        }
    }
    m_viewer = viewer;
    return true;
}

void StateTracer::write(unsigned level, std::string_view text)
{
    std::lock_guard guard(m_lock);
    if (m_configuredLevel == kNotSetUp)
        setUp();
    // Needed again because the callers let every level through before setUp had read the real one.
    if (level > m_configuredLevel)
        return;
    platform::WallTime stamp;
    if (m_timeStamp)
        stamp = m_clock.utcNow();
    const std::string line = BuildLine(m_traits.style, level, m_timeStamp ? &stamp : nullptr, text);
    if (!deliverToViewer(line))
        writeToStandardError(line);
    m_log.append(line);
}

bool StateTracer::deliverToViewer(std::string_view line)
{
    if (m_viewer == 0)
        return false;
    if (m_silentViewer != 0) {
        // Only a viewer started in the silent one's place is used again.
        platform::Handle viewer = 0;
        for (platform::Handle candidate : platform::findTargets(std::nullopt, kViewerTitle))
            if (candidate != m_silentViewer) {
                viewer = candidate;
                break;
            }
        if (viewer == 0)
            return false;
        if (!openViewer(viewer)) {
            m_silentViewer = viewer; // told once; not tried again
            return false;
        }
        m_silentViewer = 0;
    }
    const auto locked = m_viewerMutex.lock(kViewerWaitMs);
    if (locked != platform::LockResult::Locked && locked != platform::LockResult::Abandoned) {
        m_silentViewer = m_viewer;
        return false;
    }
    // The notification goes out even when the line did not fit, so that the viewer can empty the
    // full area.
    if (!AppendToArea(static_cast<char *>(m_area.m_pView), kViewerAreaSize, line))
        ++m_linesWithoutRoom;
    const auto answer = platform::sendMessage(m_viewer, SharedMessages().stateViewerNotification, 0, 0, kViewerWaitMs);
    m_viewerMutex.unlock();
    // The line counts as delivered because it is already in the area; only the next line looks for
    // another viewer.
    if (!answer.delivered())
        m_silentViewer = m_viewer;
    return true;
}

} // namespace statview
