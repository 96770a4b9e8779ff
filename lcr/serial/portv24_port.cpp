/*
 * Runs one framed serial port. CSio notifies a private message target, OnCommNotify feeds the
 * received bytes to the deframer, and the caller's window gets one event for each completed
 * message, which Read then hands out. Write frames a message and sends it whole.
 */
#include "lcr/serial/portv24_port.h"

#include "lcr/serial/portv24_api.h"
#include "lcr/serial/sio_helpers.h"
#include "platform/messaging.h"

#include <algorithm>
#include <array>

namespace portv24 {

std::uint32_t RateOfCode(std::uint32_t code)
{
    static constexpr std::uint32_t kRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return code < std::size(kRates) ? kRates[code] : 0;
}

PortV24Port::PortV24Port(std::int32_t id, platform::Handle window, platform::MessageId messageId,
                         PortFactory factory)
    : m_id(id), m_window(window), m_messageId(messageId)
{
    m_port = factory ? factory() : std::make_unique<CSio>();
    // The callback holds this object's address, so the object must not move while the target
    // lives. Other notifications, such as an empty transmit queue, are ignored.
    m_target = std::make_unique<platform::CallbackTarget>("PortV24", "", [this](const platform::Message &m) {
        if (m.id == platform::kMsgCommNotify && m.lParam == 1)
            OnCommNotify();
        return platform::LResult(0);
    });
}

PortV24Port::~PortV24Port()
{
    // Closed here while m_target still exists, because the port notifies that target's handle.
    m_port->Close();
}

bool PortV24Port::Open(int portNumber, std::uint32_t baudRate)
{
    if (portNumber < 1 || portNumber > 255 || baudRate == 0)
        return false;
    m_port->SetPort(portNumber);
    if (!m_port->Settings(std::to_string(baudRate) + ",8N1") || !m_port->Open(m_target->handle()))
        return false;
    platform::postMessage(m_window, m_messageId, platform::WParam(m_id), kEventReady);
    return true;
}

void PortV24Port::OnCommNotify()
{
    std::array<std::uint8_t, 1024> chunk{};
    const std::size_t before = m_deframer.Waiting();
    // Reads until nothing is left; one chunk may complete several messages or none. If Waiting
    // goes from 1 to 3, two events are posted.
    for (int n; (n = m_port->Read(chunk)) > 0;)
        m_deframer.Take(std::span(chunk.data(), std::size_t(n)));
    for (std::size_t i = before; i < m_deframer.Waiting(); ++i)
        platform::postMessage(m_window, m_messageId, platform::WParam(m_id), kEventData);
}

std::int32_t PortV24Port::Read(std::uint8_t *buffer, std::uint32_t size)
{
    const auto message = m_deframer.Next();
    if (!message)
        return 0;
    if (buffer)
        std::copy_n(message->begin(), std::min<std::size_t>(message->size(), size), buffer);
    // Returns the full length even when the copy was cut: a 10-byte message read with size 4
    // copies 4 bytes, returns 10, and the rest is gone from the queue.
    return std::int32_t(message->size());
}

std::int32_t PortV24Port::Write(const std::uint8_t *bytes, std::uint32_t length)
{
    if (!bytes)
        return -1;
    const auto frame = Frame(std::span(bytes, length));
    if (!frame)
        return -1;
    // Success reports the message length, not the frame's: 5 bytes travel as 8 and return 5.
    return serial_libs::WriteWhole(*m_port, *frame) == int(frame->size()) ? std::int32_t(length) : -1;
}

} // namespace portv24
