/*
 * Runs one serial port for the link, with usable() as the gate: it is true while the descriptor is
 * open and m_released is clear. OpenV24 clears the flag, purges, sets the rate and sets the
 * control lines as asked; InitV24 later purges again and applies the rate the PABX named. Sending
 * and reading go ahead only while the port is usable. CloseV24 drops the lines, sets the flag and
 * wakes the waiting thread but keeps the descriptor, so OpenV24 refuses until finalClose() has
 * run.
 */
#include "link/linkctl/v24_port.h"

#include <string>

#include "link/core/link_trace.h"
#include "link/core/service_answer.h"

using pabxlink::LinkTrace;
using pabxlink::kTraceDetail;
using pabxlink::kTraceError;
using pabxlink::kTraceEvent;

namespace linkctl {
namespace {
constexpr int kWriteConstantMs = 1000;
constexpr int kWritePerByteMs = 2;
}

bool V24Port::applyRate(std::string_view rate, bool twoStopBitsAtLowRates)
{
    const unsigned baud = pabxlink::RateFromText(rate);
    // A text that is no rate leaves the rate 0, which the port refuses: the old
    // settings stay, as the refusal is traced.
    if (baud == 0) {
        LinkTrace(kTraceError, "Vemu2Com: SetCommState failed, err=%ld",
                  static_cast<long>(platform::SerialError::BadSetting));
        return false;
    }
    platform::LineSettings settings;
    settings.baudRate = baud;
    // At 4800 or below, two stop bits apply only when the caller asks: a rate of 2400 gets two
    // from InitV24 but one from OpenV24, and 9600 gets one from both.
    settings.stopBits = (twoStopBitsAtLowRates && baud <= 4800) ? platform::StopBits::Two : platform::StopBits::One;
    if (!m_port.configure(settings)) {
        LinkTrace(kTraceError, "Vemu2Com: SetCommState failed, err=%ld", static_cast<long>(m_port.error()));
        return false;
    }
    return true;
}

int V24Port::OpenV24(const std::string &port, std::string_view rate, bool controlLines)
{
    if (m_port.isOpen())
        return 0;
    m_released = false;
    if (!m_port.openPort(port)) {
        LinkTrace(kTraceError, "Vemu2com: CreateFile(%s) failed, err=%ld", port.c_str(),
                  static_cast<long>(m_port.error()));
        return 0;
    }
    LinkTrace(kTraceError, "Vemu2com: CreateFile(%s) Handle %lx, err=%ld", port.c_str(),
              static_cast<unsigned long>(m_port.fd()), 0L);
    m_port.purge();
    applyRate(rate, false);
    m_port.setDtr(controlLines);
    m_port.setRts(controlLines);
    LinkTrace(kTraceDetail, "OpenV24 successfull");
    return 1;
}

bool V24Port::CheckDsr()
{
    if (m_port.modemLines().dsr == platform::LineState::On)
        return true;
    LinkTrace(kTraceError, "Vemu2Com: DSR Check failed, err=%ld", 0L);
    CloseV24();
    return false;
}

int V24Port::InitV24(std::string_view rate)
{
    const std::string text(rate);
    LinkTrace(kTraceEvent, "InitV24(%s)", text.c_str());
    if (!usable())
        return 0;
    m_port.purge();
    applyRate(rate, true);
    return 1;
}

int V24Port::CloseV24()
{
    if (usable()) {
        m_port.setRts(false);
        m_port.setDtr(false);
        // Set before the wait is interrupted, so the woken thread already finds usable() false.
        m_released = true;
        m_port.interruptWait();
    }
    LinkTrace(kTraceDetail, "CloseV24 successfull");
    return 1;
}

int V24Port::SendV24(std::span<const std::uint8_t> bytes)
{
    // The trace below reads bytes[0], so an empty span must leave first.
    if (bytes.empty())
        return -1;
    LinkTrace(kTraceDetail, "SendV24 %ld %X", static_cast<long>(bytes.size()), bytes[0]);
    // The limit grows with the block: 100 bytes give 1000 + 2 * 100 = 1200 ms.
    const int timeoutMs = kWriteConstantMs + kWritePerByteMs * static_cast<int>(bytes.size());
    if (usable() && m_port.writeAll(bytes, timeoutMs)) {
        LinkTrace(kTraceDetail, "SendV24 executed");
        return 1;
    }
    LinkTrace(kTraceError, "Vemu2com: WriteFile failed, err=%ld", static_cast<long>(m_port.error()));
    return 0;
}

int V24Port::ReadV24(std::span<std::uint8_t> buffer)
{
    if (!usable())
        return -1;
    ssize_t n = m_port.read(buffer);
    if (n < 0)
        return -1;
    LinkTrace(kTraceDetail, "ReadV24 %i chars", static_cast<int>(n));
    return static_cast<int>(n);
}

} // namespace linkctl
