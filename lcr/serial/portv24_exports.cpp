// libportv24.so's five functions (portv24_api.h). Ports are numbered from 1 and live in a table
// of this process; every call comes from the caller's loop thread.
#include "lcr/serial/portv24_api.h"
#include "lcr/serial/portv24_port.h"
#include "lcr/serial/sio_helpers.h"
#include "platform/registered_messages.h"

#include <map>
#include <memory>

namespace {

// Created on first use. The table owns the ports, so erasing an entry destroys the port object,
// whose destructor closes the line.
std::map<std::int32_t, std::unique_ptr<portv24::PortV24Port>> &Ports()
{
    static std::map<std::int32_t, std::unique_ptr<portv24::PortV24Port>> ports;
    return ports;
}

// The pointer stays valid until that port's entry is erased.
portv24::PortV24Port *Find(std::int32_t port)
{
    const auto it = Ports().find(port);
    return it == Ports().end() ? nullptr : it->second.get();
}

std::int32_t OpenPort(std::int32_t *port, std::uint32_t *messageId, int portNumber, std::uint32_t rate,
                      platform::Handle window)
{
    if (!port || !messageId || !window)
        return -1;
    static std::int32_t next = 0;
    // Taken before the open is tried, so a failed open uses up a number: if the first call fails,
    // the next success gets 2. Closed numbers are not handed out again by the count, so an old id
    // does not reach a newer port.
    const std::int32_t id = ++next;
    const platform::MessageId message = platform::registerMessage(portv24::kNotificationMessage);
    auto opened = std::make_unique<portv24::PortV24Port>(id, window, message);
    // The ready message is posted inside Open and already carries the id, which is why id and
    // message are settled first. The caller's two outputs are written only on success.
    if (!opened->Open(portNumber, rate))
        return -1;
    Ports()[id] = std::move(opened);
    *port = id;
    *messageId = message;
    return 0;
}

} // namespace

#define PORTV24_EXPORT extern "C" __attribute__((visibility("default")))

PORTV24_EXPORT std::int32_t PortV24_Open(std::int32_t *port, std::uint32_t *messageId, std::uint32_t portNumber,
                                         std::uint32_t rateCode, platform::Handle window, std::uint32_t)
{
    // An unknown code becomes rate 0, which the port's Open refuses; a port number too large for
    // int turns negative and is refused too.
    return OpenPort(port, messageId, int(portNumber), portv24::RateOfCode(rateCode), window);
}

PORTV24_EXPORT std::int32_t PortV24_OpenEx(std::int32_t *port, std::uint32_t *messageId, const char *portName,
                                           std::uint32_t baudRate, platform::Handle window, std::uint32_t)
{
    // A null name becomes port 0 and fails in the same way as an unreadable one.
    return OpenPort(port, messageId, portName ? serial_libs::PortNumber(portName) : 0, baudRate, window);
}

PORTV24_EXPORT std::int32_t PortV24_Close(std::int32_t port)
{
    // The erase count is 0 for an unknown id, so closing the same port twice gives -1 the second
    // time.
    return Ports().erase(port) ? 0 : -1;
}

PORTV24_EXPORT std::int32_t PortV24_Read(std::int32_t port, std::uint8_t *buffer, std::uint32_t size)
{
    portv24::PortV24Port *p = Find(port);
    return p ? p->Read(buffer, size) : -1;
}

PORTV24_EXPORT std::int32_t PortV24_Write(std::int32_t port, const std::uint8_t *bytes, std::uint32_t length)
{
    portv24::PortV24Port *p = Find(port);
    return p ? p->Write(bytes, length) : -1;
}
