/*
 * Moves bytes from the serial port to the link control on a thread of its own, until a stop, the
 * end of the link or a port failure ends the loop.
 */
#include "link/linkctl/receive_thread.h"

#include <cstdint>
#include <system_error>

#include "link/core/link_trace.h"

using pabxlink::LinkTrace;
using pabxlink::kTraceDetail;

namespace linkctl {

bool ReceiveThread::start()
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void ReceiveThread::stop()
{
    // The flag must be set before the wake-up, or the loop could find it still false and wait
    // again.
    m_stop = true;
    m_port.interruptWait();
    // A second stop, such as the destructor's after main's, finds nothing to join.
    if (m_thread.joinable())
        m_thread.join();
}

void ReceiveThread::run()
{
    std::uint8_t buffer[4096];
    while (!m_stop && !m_control.terminating() && m_port.usable()) {
        LinkTrace(kTraceDetail, "Wait for Comm Event");
        const platform::WaitResult event = m_port.waitForInput();
        LinkTrace(kTraceDetail, "Comm Event");
        if (event == platform::WaitResult::Interrupted)
            continue;
        if (event != platform::WaitResult::Ready)
            break;  // the port has gone: the engine's timers take the link down
        const int n = m_port.ReadV24(buffer);
        if (n < 0)
            break;
        // Zero bytes is no error; the loop just waits again.
        if (n > 0)
            m_control.OnReceived(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
    }
    LinkTrace(kTraceDetail, "Exit CommWatch Thread");
}

} // namespace linkctl
