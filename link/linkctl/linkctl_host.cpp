/*
 * Serves the link core's requests through the serial port and the control window, turning the
 * port's integer results into true or false. Timers need attachWindow first and are refused once
 * the program is ending.
 */
#include "link/linkctl/linkctl_host.h"

#include "platform/messaging.h"

namespace linkctl {

bool LinkctlHost::openPort(const pabxlink::LinkConfig &config)
{
    return m_port.OpenV24(config.port, config.speed, config.controlLines != 0) == 1;
}

bool LinkctlHost::dsrPresent()
{
    return m_port.CheckDsr();
}

bool LinkctlHost::writeLine(std::span<const std::uint8_t> bytes)
{
    return m_port.SendV24(bytes) == 1;
}

bool LinkctlHost::setLineRate(std::string_view rateText)
{
    return m_port.InitV24(rateText) == 1;
}

void LinkctlHost::closePort()
{
    m_port.CloseV24();
}

bool LinkctlHost::startTimer(std::uint32_t id, int intervalMs)
{
    if (!m_window || m_ending || !m_window->setTimer(id, intervalMs))
        return false;
    // Keeps the due time so that timerExpired can check a timer message: started at 5000 for 500
    // ms, it counts as expired from 5500. A stopped timer has no entry and is not expired.
    m_due[id] = m_clock.monotonicMs() + intervalMs;
    return true;
}

void LinkctlHost::stopTimer(std::uint32_t id)
{
    m_due.erase(id);
    if (m_window)
        m_window->killTimer(id);
}

bool LinkctlHost::timerExpired(std::uint32_t id)
{
    auto it = m_due.find(id);
    return it != m_due.end() && it->second <= m_clock.monotonicMs();
}

void LinkctlHost::endProgram(int exitCode)
{
    m_exitCode = exitCode;
    // Set before the timers are cleared, so startTimer refuses new ones from here on.
    m_ending = true;
    for (const auto &[id, due] : m_due)
        if (m_window)
            m_window->killTimer(id);
    m_due.clear();
    // The loop ends on its own thread; the receive thread stops waiting on the port.
    if (m_window)
        platform::postMessage(m_window->handle(), kMsgEndProgram, 0, 0);
    m_port.interruptWait();
}

} // namespace linkctl
