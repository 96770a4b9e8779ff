#pragma once
// CMaster: the one service master of Pabxsvc behind the library's exports. Its
// hidden window "Master ZYN Zelko" is where client programs register for a service
// kind and ask for outgoing connections, where the layers report their bottom
// layer, and where Isdnport notifies every connection Pabxsvc runs. It owns the
// seven service kinds and the chain of connections.

#include "platform/message_target.h"
#include "remote/include/capi_notification.h"
#include "remote/pabxsvc/layer_context.h"
#include "remote/pabxsvc/svc_master.h"

#include <array>
#include <memory>

namespace remote {
class CChainLink;
class CIsdnportWnd;
class OfferList;
class ServiceList;
class StateList;
}

namespace pabxsvc {

class CLayer3;
class CSvcApp;

class CMaster {
public:
    static constexpr std::size_t kKinds = 7;
    static constexpr std::size_t kListAreaSize = 4096;

    CMaster(CSvcApp &app, RouteDialogs *routeDialogs);
    // Ends every connection (DisConnect, then the layers), then the kinds.
    ~CMaster();
    CMaster(const CMaster &) = delete;
    CMaster &operator=(const CMaster &) = delete;

    // 0; 28 without a manager window; 32 when the master window cannot be made.
    int Open(platform::Handle manager, remote::CIsdnportWnd *port, remote::ServiceList *serviceList,
             remote::StateList *stateList);
    int Close();
    int CheckCallAcceptance(remote::OfferList *list, const char *called, const char *calling,
                            std::uint32_t serviceCode);
    int AcceptCall(remote::ConnectionId connection, remote::DataPipeId pipe, std::uint32_t serviceCode);
    int CheckInCallNumbers(const char *numbers, std::size_t size);
    platform::LResult CapiNotify(const platform::Message &message);
    platform::LResult OnSvcNotify(const platform::Message &message);

    platform::Handle Window() const { return m_window ? m_window->handle() : 0; }
    LayerContext &Context() { return m_context; }
    CSvcMaster *Kind(std::size_t index) const { return index < m_kinds.size() ? m_kinds[index].get() : nullptr; }
    std::size_t ConnectionCount() const;
    void SetConfigDialog(const CSvcMaster::ConfigDialog &dialog);

private:
    CLayer3 *ConnectionOf(std::uint32_t layerId) const;
    void Unlink(CLayer3 *layer);
    void Forward(const platform::Message &message, platform::LParam lParam) const;
    platform::LResult Refuse(std::uint16_t command) const;
    platform::LResult ListConnections(const platform::Message &message, CSvcMaster &kind);

    CSvcApp &m_app;
    LayerContext m_context;
    platform::Handle m_manager = 0;
    remote::ServiceList *m_serviceList = nullptr;
    remote::StateList *m_stateList = nullptr;
    remote::CChainLink *m_connections = nullptr;
    std::unique_ptr<platform::CallbackTarget> m_window;
    std::array<std::unique_ptr<CSvcMaster>, kKinds> m_kinds;
};

} // namespace pabxsvc
