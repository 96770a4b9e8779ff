#pragma once
// What the layers of one Pabxsvc share: its tracer, its texts, the master window
// (which receives Isdnport's notifications for every connection and hears of each
// connection's bottom layer), the master's chain of connections, the service kinds
// in index order, and the table of live layers. The master builds it when it opens;
// a test builds one per case.

#include "platform/message.h"
#include "platform/strings.h"
#include "remote/pabxsvc/layer_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace statview {
class StateTracer;
}
namespace remote {
class CChainLink;
class CIsdnportWnd;
}

namespace pabxsvc {

class ServiceKind;

// The route dialogs of accepted calls: one per service layer, modeless; its answer
// comes back to the layer's window as SVC_ROUTEDLG.
class RouteDialogs {
public:
    virtual ~RouteDialogs() = default;
    virtual void Open(platform::Handle layerWindow, const std::string &called, const std::string &calling,
                      std::uint32_t serviceCode) = 0;
    virtual void Close(platform::Handle layerWindow) = 0;
};

struct LayerContext {
    LayerContext(statview::StateTracer &tracer, const platform::StringTable &table) : trace(tracer), texts(table) {}

    statview::StateTracer &trace;
    const platform::StringTable &texts;
    platform::Handle masterWindow = 0;
    platform::MessageId serviceMessage = 0; // "ZYN service notification"
    remote::CIsdnportWnd *port = nullptr;        // the port the master was opened with
    remote::CChainLink **connections = nullptr; // the master's chain of CLayer3
    RouteDialogs *routeDialogs = nullptr;
    std::vector<ServiceKind *> kinds;
    LayerTable layers;

    // A text of the resource library; "%d" in it filled with number.
    std::string Text(unsigned id) const;
    std::string Text(unsigned id, int number) const;
};

// The ids of the state-list texts.
enum StateText : unsigned {
    kTextConnection = 3,
    kTextOutgoing = 10,
    kTextIncoming = 11,
    kTextConnecting = 100,
    kTextDisconnected = 101,
    kTextTransportConnecting = 110,
    kTextTransportTimeout = 112,
    kTextUnknownBlock = 113,
    kTextSessionUp = 120,
    kTextReleaseCountDown = 122,
    kTextConnectFailed = 150,
    kTextWaitingForConnection = 151,
    kTextClientStarted = 152,
    kTextClientTold = 153,
    kTextServiceEnding = 154,
    kTextServiceEnded = 155,
    kTextAreasUnavailable = 156,
    kTextClientTimeout = 157,
    kTextLoginTimeout = 158,
    kTextLogoutTimeout = 159,
    kTextLoggingIn = 160,
    kTextLoggingOut = 161,
    kTextLoggedIn = 162,
    kTextConnected = 163,
};

} // namespace pabxsvc
