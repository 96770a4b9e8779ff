#pragma once
// A CIsdnportWnd with a scripted PABX behind it, for running the layers in a real
// host process before a real port is at hand. Calls and pipes come up at once; the
// PABX answers the connect request with its service code, a login with a state
// naming a session reference of its own (or, for the user name "refused", an
// error state with 0x2A), a logout with state OK, and echoes each data block under
// its reference. Isdnport's notifications go to the master window from the host's
// loop, never inside a call, as Isdnport posts and sends them.

#include "platform/message_target.h"
#include "remote/pabxsvc/tests/fake_isdnport.h"

#include <deque>
#include <functional>
#include <memory>

namespace pabxsvc::testing {

class ScriptedPabxPort final {
public:
    ScriptedPabxPort(platform::MessageId capiNotification, std::uint8_t serviceCode);
    ~ScriptedPabxPort();

    remote::CIsdnportWnd &Port();
    // A call from the PABX to the PC, its pipe open: what the manager hands over.
    remote::ConnectionId IncomingCall();
    remote::DataPipeId IncomingPipe();
    // A block from the PABX to the service with this session reference.
    void SendToService(std::uint8_t sessionRef, const std::vector<std::uint8_t> &data);
    // The PABX names a further service on the running transport.
    void NameService(std::uint8_t serviceCode);
    // Told of each data block the PABX got from the PC (behind its session header).
    std::function<void(std::uint8_t sessionRef, const std::vector<std::uint8_t> &data)> onData;
    std::function<void(const std::string &)> onEvent; // "login", "logout", "disconnect"

private:
    struct Event {
        remote::CapiEvent event;
        std::uint16_t info;
        std::uint16_t handle;
        std::vector<std::uint8_t> bytes;
    };
    class Line;
    void Queue(Event event);
    void Deliver();
    void FromPc(const std::vector<std::uint8_t> &block);
    void Answer(const std::vector<std::uint8_t> &session);

    std::unique_ptr<Line> m_line;
    platform::MessageId m_capiNotification;
    std::uint8_t m_serviceCode;
    std::uint8_t m_nextRef = 7;
    std::deque<Event> m_events;
    std::unique_ptr<platform::CallbackTarget> m_kick;
    bool m_kicked = false;
    platform::Handle m_master = 0;
    std::uintptr_t m_parameter = 0;
    friend class Line;
};

} // namespace pabxsvc::testing
