#pragma once
// A stand-in for Pabxsvc's service master, enough to run the layers: its hidden
// window "Master ZYN Zelko" keeps the chain of connections (SVC_LINKUPLAYER3,
// SVC_UNLINKUP), routes Isdnport's "CAPI notification" to the CLayer3 named in its
// parameter, takes accepted calls, and makes a service layer for each SVC_CONNECT
// of a client with the kind of its service index. The layers' tests and the test
// host run on it.

#include "platform/message_target.h"
#include "remote/include/capi_notification.h"
#include "remote/include/service_lists.h"
#include "remote/pabxsvc/layer_context.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace remote {
class CChainLink;
}

namespace pabxsvc {
class CLayer3;
}

namespace pabxsvc::testing {

class TestMaster {
public:
    TestMaster(LayerContext &context, remote::StateList &stateList);
    ~TestMaster();

    platform::Handle Window() const { return m_window->handle(); }
    // What AcceptCall does: a bottom layer for the call, linked into the connections.
    int AcceptCall(remote::ConnectionId connection, remote::DataPipeId pipe, std::uint32_t serviceCode);
    CLayer3 *FindConnection(remote::ConnectionId connection) const;
    std::size_t ConnectionCount() const;
    // SVC_DISCONNECT posted to the master as a kind's window, in order.
    int KindDisconnects() const { return m_kindDisconnects; }
    // SVC_REGISTER of a client window of the sending process, by service index.
    std::function<void(std::uint16_t index, platform::Handle window)> onRegister;
    // Trace of what the master refused (senders of other processes, ...).
    const std::vector<std::string> &Refused() const { return m_refused; }

private:
    platform::LResult OnMessage(const platform::Message &message);
    platform::LResult OnCapiNotification(const platform::Message &message);
    platform::LResult OnServiceCommand(const platform::Message &message);
    void Unlink(CLayer3 *layer);

    LayerContext &m_context;
    remote::StateList &m_stateList;
    remote::CChainLink *m_connections = nullptr;
    std::unique_ptr<platform::CallbackTarget> m_window;
    int m_kindDisconnects = 0;
    std::vector<std::string> m_refused;
};

} // namespace pabxsvc::testing
