/*
 * Connects the port's bytes, timer expiries and window requests to the layer-2 engine under one
 * lock. Received bytes go through the parser, which hands text lines to the engine's OnAnswerLine
 * and complete frames back to OnReceived for ProcessFrame. The private helpers run with the lock
 * already held by their caller, so they must not call a locking public method: std::mutex is not
 * recursive.
 */
#include "link/core/link_control.h"

#include "link/core/link_trace.h"

namespace pabxlink {

LinkControl::LinkControl(LinkPortHost &host, LinkDriverCalls &driver)
    : m_host(host), m_driver(driver), m_engine(host, driver)
{
    m_parser.setLineHandler([this](std::string_view line) { return m_engine.OnAnswerLine(line); });
}

bool LinkControl::failStart(const LinkConfig &config)
{
    m_driver.LinkInfo(kNoService);
    LinkTrace(kTraceError, "Open %s failed !", config.port.c_str());
    return false;
}

bool LinkControl::StartLink(const LinkConfig &config)
{
    std::lock_guard guard(m_lock);
    m_config = config;
    if (!m_host.openPort(config))
        return failStart(config);
    m_parser.reset();
    if (config.controlLines != 0)
        return m_host.startTimer(kDsrCheckTimer, kDsrSettleMs);  // the request follows the check
    return m_engine.StartServiceRequest();
}

void LinkControl::onDsrCheck()
{
    // The start failing here ends the program as a failed open would.
    if (!m_host.dsrPresent()) {
        failStart(m_config);
        m_host.endProgram(-1);
    } else if (!m_engine.StartServiceRequest()) {
        m_host.closePort();
        m_host.endProgram(-1);
    }
}

void LinkControl::OnReceived(std::span<const std::uint8_t> bytes)
{
    std::lock_guard guard(m_lock);
    LinkFrameRecord frame;
    if (!m_parser.CheckFrame(frame, bytes))
        return;
    // The first call hands over the new bytes; the calls with an empty span then fetch further
    // frames already received, so two frames in one read give two ProcessFrame calls.
    do {
        m_engine.ProcessFrame(std::move(frame));
    } while (m_parser.CheckFrame(frame, {}));
}

int LinkControl::OnCopyData(std::uint32_t dataWord, std::span<const std::uint8_t> bytes)
{
    std::lock_guard guard(m_lock);
    LinkTrace(kTraceDetail, "VEMU2 Transferdata received,%lx", static_cast<unsigned long>(dataWord));
    // The high half selects the request, and for a block the low byte is its service: 0x00010003
    // queues a block for service 3.
    switch (dataWord >> 16) {
    case kCopyDataBlock:
        if (bytes.empty())
            return 1;
        // The sender learns when the block was refused, so that its send reports it.
        return m_engine.QueueIFrame(static_cast<std::uint8_t>(dataWord & 0xFF), bytes);
    case kCopyDataRepeatRequest:
        // A complete new service request: text mode again, so the answer is evaluated.
        m_parser.reset();
        return m_engine.StartServiceRequest() ? 1 : 0;
    default:
        return 0;
    }
}

void LinkControl::OnTimer(std::uint32_t id)
{
    std::lock_guard guard(m_lock);
    // Another thread may have restarted the timer while this expiry waited for the lock. Without
    // this check the stopTimer below would cancel the restarted timer.
    if (!m_host.timerExpired(id))
        return;
    m_host.stopTimer(id);
    LinkTrace(kTraceDetail, "TimerEvent");
    if (id == kDsrCheckTimer)
        onDsrCheck();
    else
        m_engine.OnL2Timer(id);
}

void LinkControl::OnClose()
{
    std::lock_guard guard(m_lock);
    LinkTrace(kTraceDetail, "WM_CLOSE");
    m_engine.CloseLink();
}

EngineState LinkControl::state() const
{
    std::lock_guard guard(m_lock);
    return m_engine.state();
}

} // namespace pabxlink
