#pragma once
// One open port of libportv24.so: the serial download program's port class (CSio) for the line,
// a message target of its own on the caller's loop for the port's kMsgCommNotify, the deframer,
// and the notifications to the caller's window.

#include "download/serial/csio.h"
#include "lcr/serial/portv24_framing.h"
#include "platform/message_target.h"

#include <functional>
#include <memory>
#include <string>

namespace portv24 {

class PortV24Port {
public:
    using PortFactory = std::function<std::unique_ptr<CSio>()>;
    PortV24Port(std::int32_t id, platform::Handle window, platform::MessageId messageId, PortFactory factory = {});
    ~PortV24Port();

    // True when "COMn" opened with the settings; the ready event is then posted.
    bool Open(int portNumber, std::uint32_t baudRate);
    std::int32_t Read(std::uint8_t *buffer, std::uint32_t size);
    std::int32_t Write(const std::uint8_t *bytes, std::uint32_t length);

private:
    void OnCommNotify();

    std::int32_t m_id;
    platform::Handle m_window;
    platform::MessageId m_messageId;
    std::unique_ptr<CSio> m_port;
    Deframer m_deframer;
    std::unique_ptr<platform::CallbackTarget> m_target;
};

} // namespace portv24
