#pragma once
// The client program's half of one service session with Pabxsvc: the named objects
// of the session, the per-connection messages to the service layer's window, and
// the blocks that arrive. The client service library wraps one per connection.
//
// Outgoing connection (the client asks):
//   svcclient::ServiceSession session;
//   int result = session.Connect(master, serviceIndex, connectionWindow,
//                                {"", "0301", "user", "secret", "/usr/bin/chargelog"});
//   // 0: wait for SVC_CONNECTED at connectionWindow
// Accepted call (SVC_CONNECT_IND with the layer's window in lParam):
//   session.Accept(layerWindow, connectionWindow, true, {"user", "secret", "app"});
// Then in the window's handler, for every "ZYN service notification":
//   if (auto n = session.OnNotification(message)) { if (n->code == SVC_DATARECEIVED) ... }
//   while (auto block = session.TakeReceived()) ...
//
// OnNotification only copies: it calls nothing back, so the service layer that
// waits for its answer is never kept waiting on the client.

#include "platform/message.h"
#include "remote/include/session_objects.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace svcclient {

struct ConnectRequest {
    std::string callingNumber;
    std::string calledNumber;
    std::string userName;
    std::string password;
    std::string application;
};

struct Credentials {
    std::string userName;
    std::string password;
    std::string application;
};

struct ReceivedBlock {
    std::uint16_t id = 0;
    std::vector<std::uint8_t> bytes;
};

struct Notification {
    std::uint16_t code = 0;  // SVC_CONNECTED, SVC_DATASENT, ...
    std::uint16_t value = 0; // the high 16 bits: a reason, an info word, a length
    platform::LParam lParam = 0;
};

class ServiceSession {
public:
    // A result of Connect and Send when the service layer or the master was not
    // reached, or the session's objects could not be made.
    static constexpr int kNotReached = -1;
    static constexpr int kTimeoutMs = 1000;

    ServiceSession();
    ~ServiceSession();
    ServiceSession(const ServiceSession &) = delete;
    ServiceSession &operator=(const ServiceSession &) = delete;

    // Makes the session's objects named by connectionWindow, hands the request over
    // and asks the master with SVC_CONNECT; the master's result (0, 20, 25, 38), or
    // kNotReached when the window the layer wrote back is not of the master's process.
    int Connect(platform::Handle master, std::uint16_t serviceIndex, platform::Handle connectionWindow,
                const ConnectRequest &request);
    // Opens the objects of an accepted call, reads its numbers and answers with
    // SVC_CONNECT_RESP; false when the objects are not there.
    bool Accept(platform::Handle layerWindow, platform::Handle connectionWindow, bool accept,
                const Credentials &credentials);
    // The two halves of Accept: the objects of the call offered with SVC_CONNECT_IND and its
    // numbers; then the answer.
    bool Attach(platform::Handle layerWindow);
    bool Respond(platform::Handle connectionWindow, bool accept, const Credentials &credentials);
    // The numbers of an accepted call: calling, called.
    const std::string &CallingNumber() const { return m_calling; }
    const std::string &CalledNumber() const { return m_called; }

    // Puts the block into "fmSend" and sends SVC_SENDDATA: the layer's result (0 sent,
    // 36 refused), or kNotReached.
    int Send(std::span<const std::uint8_t> block, std::uint16_t dataId);
    // SVC_DISCONNECT_IND: immediately releases the connection when no service is left.
    void Disconnect(bool immediately);
    void Close();

    // A notification of this session's layer, after copying a waiting block; none
    // for other messages or other senders.
    std::optional<Notification> OnNotification(const platform::Message &message);
    std::optional<ReceivedBlock> TakeReceived();
    std::size_t BlocksWaiting() const { return m_received.size(); }

    platform::Handle LayerWindow() const { return m_layerWindow; }
    bool IsOpen() const { return m_objects.isOpen(); }

private:
    bool WriteStrings(const std::vector<std::string> &strings);
    std::optional<ReceivedBlock> CopyWaitingBlock(platform::LParam lParam);

    remote::SessionObjects m_objects;
    platform::MessageId m_message = 0;
    platform::Handle m_layerWindow = 0;
    pid_t m_layerProcess = 0;
    std::string m_calling;
    std::string m_called;
    std::deque<ReceivedBlock> m_received;
};

} // namespace svcclient
