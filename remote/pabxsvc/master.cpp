/*
 * Runs the service side of the telephone connections from one hidden window. Port events arrive in
 * CapiNotify, which finds the layer they name and passes them down; client and layer commands
 * arrive in OnSvcNotify, which checks the sender and hands them to the service kind picked by
 * index. Both paths share the chain of connections and the layer table, and some messages go on to
 * the manager window. Open must have succeeded before calls are offered or accepted, since it sets
 * the port and creates the kinds.
 */
#include "remote/pabxsvc/master.h"

#include "platform/event_loop.h"
#include "platform/messaging.h"
#include "platform/shared_memory.h"
#include "remote/include/isdnport_interface.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/app_chain.h"
#include "remote/pabxsvc/layer3.h"
#include "remote/pabxsvc/layer_codes.h"
#include "remote/pabxsvc/svc_app.h"
#include "remote/statview/shared_messages.h"
#include "remote/statview/state_trace.h"

#include <cstring>
#include <unistd.h>

namespace pabxsvc {

CMaster::CMaster(CSvcApp &app, RouteDialogs *routeDialogs) : m_app(app), m_context(app.Trace(), app.Texts())
{
    // The layers get the address of the head pointer, not its value, so they see every later
    // change of the chain's head.
    m_context.connections = &m_connections;
    m_context.routeDialogs = routeDialogs;
    m_context.serviceMessage = statview::SharedMessages().zynServiceNotification;
}

CMaster::~CMaster()
{
    {
        // Held over the whole loop, so a layer that retires itself in UnLinkDown is not freed
        // while the loop still uses it.
        DispatchScope scope(m_context.layers);
        while (m_connections) {
            auto *layer = static_cast<CLayer3 *>(m_connections);
            // The layer leaves the chain before anything else happens to it, so the loop advances
            // whatever the later calls do, and lookups through ConnectionOf no longer find it.
            m_connections = layer->Delete();
            if (m_context.port && layer->Connection() != remote::kNoConnection)
                m_context.port->DisConnect(layer->Connection());
            layer->UnLinkDown(0);
        }
    }
    for (auto &kind : m_kinds)
        kind.reset();
    m_context.kinds.clear();
    m_context.layers.FreeAll();
    m_context.connections = nullptr;
}

int CMaster::Open(platform::Handle manager, remote::CIsdnportWnd *port, remote::ServiceList *serviceList,
                  remote::StateList *stateList)
{
    m_context.trace.StateTrace(1, "CMaster::Open[0x%8.8X]", remote::TraceAddress(this));
    // Both checks come before anything is stored, so a failure here leaves the master unchanged.
    if (manager == 0)
        return kManagerNotAWindow;
    if (!platform::EventLoop::current())
        return kMasterWindowFailed;
    m_manager = manager;
    m_context.port = port;
    m_serviceList = serviceList;
    m_stateList = stateList;
    m_window = std::make_unique<platform::CallbackTarget>(
        "CMaster", "Master ZYN Zelko", [this](const platform::Message &message) -> platform::LResult {
            // Each message opens its own dispatch, so a layer that ends while handling it stays
            // allocated until the handler returns.
            DispatchScope scope(m_context.layers);
            if (message.id == statview::SharedMessages().capiNotification)
                return CapiNotify(message);
            if (message.id == m_context.serviceMessage)
                return OnSvcNotify(message);
            return 0;
        });
    if (m_window->handle() == 0)
        return kMasterWindowFailed;
    // Set before the kinds are built, because they are handed this context.
    m_context.masterWindow = m_window->handle();
    // The position is the service index that clients send in the low word: 0 picks the
    // configuration kind, 6 the phone book, and 7 or more picks none. Reordering the list would
    // change what clients reach.
    m_kinds = {std::make_unique<CSvcMasterConfig>(m_context, m_app),
               std::make_unique<CSvcMasterDownload>(m_context, m_app),
               std::make_unique<CSvcMasterCharge>(m_context, m_app),
               std::make_unique<CSvcMasterLCR>(m_context, m_app),
               std::make_unique<CSvcMasterMaintenance>(m_context, m_app),
               std::make_unique<CSvcMasterTelemetric>(m_context, m_app),
               std::make_unique<CSvcMasterPhoneBook>(m_context, m_app)};
    m_context.kinds.clear();
    for (auto &kind : m_kinds) {
        m_context.kinds.push_back(kind.get());
        kind->Init(serviceList, stateList);
    }
    return 0;
}

int CMaster::Close()
{
    m_context.trace.StateTrace(1, "CMaster::Close[0x%8.8X]", remote::TraceAddress(this));
    return 0;
}

void CMaster::SetConfigDialog(const CSvcMaster::ConfigDialog &dialog)
{
    for (auto &kind : m_kinds)
        if (kind)
            kind->showConfigDialog = dialog;
}

int CMaster::CheckCallAcceptance(remote::OfferList *list, const char *called, const char *calling,
                                 std::uint32_t serviceCode)
{
    // A missing number reaches the kinds as an empty string, while the trace shows "-" to keep the
    // two apart.
    const std::string calledNumber = called ? called : "";
    const std::string callingNumber = calling ? calling : "";
    m_context.trace.StateTrace(1, "CMaster::CheckCallAcceptance[0x%8.8X]", remote::TraceAddress(this));
    m_context.trace.StateTrace(2, "called party number %s", called ? called : "-");
    m_context.trace.StateTrace(2, "calling party number %s", calling ? calling : "-");
    m_context.trace.StateTrace(2, "service code 0x%8.8X", serviceCode);
    int accepting = 0;
    bool unfiltered = false;
    for (auto &kind : m_kinds) {
        if (!kind)
            continue;
        const int result = kind->CheckCallAcceptance(list, calledNumber, callingNumber, serviceCode);
        if (result == 0)
            ++accepting;
        else if (result == kNoNumberFilter)
            unfiltered = true;
    }
    // Tells a plain refusal from one where some kind has no number filter. Results 0, 37, 35
    // return 1; 37, 35 return -1; only 35 returns 0. A single acceptance outweighs missing
    // filters.
    if (accepting == 0 && unfiltered)
        return -1;
    return accepting;
}

int CMaster::AcceptCall(remote::ConnectionId connection, remote::DataPipeId pipe, std::uint32_t serviceCode)
{
    m_context.trace.StateTrace(1, "CMaster::AcceptCall[0x%8.8X]", remote::TraceAddress(this));
    m_context.trace.StateTrace(2, "hConnection 0x%8.8X", static_cast<std::uint32_t>(connection));
    m_context.trace.StateTrace(2, "hDataPipe 0x%8.8X", static_cast<std::uint32_t>(pipe));
    m_context.trace.StateTrace(2, "service code 0x%8.8X", serviceCode);
    // This call does not come through the window's handler, so it needs its own scope in case the
    // new layer ends itself during LinkDown.
    DispatchScope scope(m_context.layers);
    auto *layer = new CLayer3(m_context);
    layer->m_dwValue = static_cast<std::uint32_t>(connection);
    // Linked before LinkDown, so an event that arrives while the connection is being set up
    // already finds the layer through ConnectionOf.
    layer->Link(m_connections);
    layer->LinkDown(m_context.port, m_stateList, connection, pipe, serviceCode);
    return 0;
}

int CMaster::CheckInCallNumbers(const char *numbers, std::size_t size)
{
    m_context.trace.StateTrace(1, "CMaster::CheckInCallNumbers[0x%8.8X] nSize %d", remote::TraceAddress(this),
                               static_cast<int>(size));
    for (auto &kind : m_kinds)
        if (kind)
            kind->CheckInCallNumbers(numbers, size);
    return 0;
}

std::size_t CMaster::ConnectionCount() const
{
    std::size_t count = 0;
    for (remote::CChainLink *link = m_connections; link; link = link->m_pNext)
        ++count;
    return count;
}

CLayer3 *CMaster::ConnectionOf(std::uint32_t layerId) const
{
    // An id must pass three tests: it is live in the table, it belongs to a CLayer3 and not
    // another kind of layer, and that layer is still in the chain. The last one drops connections
    // that were unlinked but not yet freed.
    auto *layer = dynamic_cast<CLayer3 *>(m_context.layers.Find(layerId));
    if (!layer || !m_connections || !m_connections->IsValid(layer))
        return nullptr;
    return layer;
}

void CMaster::Unlink(CLayer3 *layer)
{
    // The check makes a second unlink harmless. Delete only takes the layer out of the chain;
    // callers go on using the object afterwards.
    if (m_connections && m_connections->IsValid(layer))
        m_connections = layer->Delete();
}

void CMaster::Forward(const platform::Message &message, platform::LParam lParam) const
{
    // The parameter is passed separately so that a caller can replace the one in the message, as
    // the disconnect case does with 0.
    if (m_manager)
        platform::postMessage(m_manager, message.id, message.wParam, lParam);
}

platform::LResult CMaster::CapiNotify(const platform::Message &message)
{
    m_context.trace.StateTrace(1, "CMaster::CapiNotify[0x%8.8X]", remote::TraceAddress(this));
    const auto event = remote::CapiEventOf(message.wParam);
    const std::uint16_t info = remote::CapiValueOf(message.wParam);
    // Meaningful only for the events that use connection() below. For DataPipeOpen the same field
    // is a pipe id, and for sent or received data it is a record's address, so those cases find
    // their layer another way.
    const std::uint32_t layerId = remote::IdOfMessageParameter(static_cast<std::uintptr_t>(message.lParam));
    // The layer the event names may be gone (its parameter cleared to 0 when it ended).
    const auto connection = [&]() {
        CLayer3 *layer = ConnectionOf(layerId);
        if (!layer)
            m_context.trace.StateTrace(2, "no connection 0x%8.8X for the event", layerId);
        return layer;
    };
    switch (event) {
    case remote::CapiEvent::Connected:
        if (CLayer3 *layer = connection())
            layer->DownNotification(LAYER_CONNECTED, info);
        // The manager hears of the event even when no layer was found for it.
        Forward(message, message.lParam);
        break;
    case remote::CapiEvent::Disconnected:
        if (CLayer3 *layer = connection()) {
            // Unlinked first, so anything UnLinkDown triggers no longer finds this connection. The
            // pointer stays usable because the layer table, not the chain, owns the layer.
            Unlink(layer);
            layer->UnLinkDown(info);
        }
        Forward(message, 0);
        break;
    case remote::CapiEvent::IncomingCall:
        m_context.trace.StateTrace(2, "INCOMINGCALL");
        break;
    case remote::CapiEvent::DataPipeOpened:
        if (CLayer3 *layer = connection())
            layer->DownNotification(LAYER_DATAPIPE_OPENED, info);
        break;
    case remote::CapiEvent::DataPipeClosed:
        if (CLayer3 *layer = connection())
            layer->DownNotification(LAYER_DATAPIPE_CLOSED, info);
        break;
    case remote::CapiEvent::DataPipeOpen: {
        const auto pipe = static_cast<remote::DataPipeId>(message.lParam);
        std::uintptr_t parameter = 0;
        // A new pipe is known only by its own id, so the port is asked for the message parameter
        // stored with it, which leads to the layer. A result other than 0 means there is none, and
        // the event is dropped.
        if (m_context.port && m_context.port->GetMsgParameter(pipe, &parameter) == 0)
            if (CLayer3 *layer = ConnectionOf(remote::IdOfMessageParameter(parameter)))
                layer->DownNotification(LAYER_DATAPIPE_OPEN, static_cast<std::uint32_t>(pipe));
        break;
    }
    case remote::CapiEvent::DataPipeSent:
    case remote::CapiEvent::DataPipeReceive: {
        // The record is an address in this process, valid while this sent message is handled.
        if (message.senderPid != ::getpid() || message.lParam == 0)
            break;
        const auto *record = reinterpret_cast<const remote::DataPipeReceiveRecord *>(message.lParam);
        if (event == remote::CapiEvent::DataPipeSent)
            m_context.trace.StateTrace(2, "DATAPIPE_SENT (packet id 0x%X)", record->dataHandle);
        else
            m_context.trace.StateTrace(2, "DATAPIPE_RECEIVE (packet 0x%X, length %d, flags 0x%X)", record->dataHandle,
                                       record->length, record->flags);
        CLayer3 *layer = ConnectionOf(remote::IdOfMessageParameter(record->messageParameter));
        if (!layer)
            break;
        if (event == remote::CapiEvent::DataPipeSent)
            layer->DownNotification(LAYER_DATAPIPE_SENT, (std::uint32_t{record->dataHandle} << 16) | info);
        else
            layer->OnReceive(record->data, record->length, record->dataHandle);
        break;
    }
    default:
        m_context.trace.StateTrace(2, "UNKNOWN MESSAGE");
        break;
    }
    return 1;
}

platform::LResult CMaster::Refuse(std::uint16_t command) const
{
    m_context.trace.StateTrace(2, "UNKNOWN MESSAGE");
    // SVC_CONNECT is answered with a result number, so a refusal gets its own, 20. Other commands
    // get 1, the same value a successful registration returns.
    return command == remote::SVC_CONNECT ? kNoRegisteredClient : 1;
}

platform::LResult CMaster::OnSvcNotify(const platform::Message &message)
{
    m_context.trace.StateTrace(1, "CMaster::OnSvcNotify");
    const std::uint16_t command = remote::HighWord(message.wParam);
    const std::uint16_t index = remote::LowWord(message.wParam);
    const pid_t sender = message.senderPid;
    // For the two link commands this value is a layer id, not a window; for the client commands it
    // is a window handle.
    const auto window = static_cast<platform::Handle>(message.lParam);
    CSvcMaster *kind = Kind(index);

    // These commands need no service kind, so they are settled before the index is checked and
    // work with whatever index they carry.
    switch (command) {
    case remote::SVC_LINKUPLAYER3:
    case remote::SVC_UNLINKUP: {
        // These carry a layer of this process.
        auto *layer = sender == ::getpid() ? dynamic_cast<CLayer3 *>(m_context.layers.Find(window)) : nullptr;
        if (!layer)
            return Refuse(command);
        if (command == remote::SVC_LINKUPLAYER3) {
            // A layer already in the chain is not linked again, which would corrupt the list.
            if (!m_connections || !m_connections->IsValid(layer))
                layer->Link(m_connections);
        } else {
            Unlink(layer);
        }
        return 1;
    }
    case remote::SVC_DISCONNECT:
    case remote::SVC_SENDDATA:
    case remote::SVC_CONFIGDLG:
        m_context.trace.StateTrace(2, "command %u", command);
        return 1;
    default:
        break;
    }
    if (!kind)
        return Refuse(command);

    switch (command) {
    case remote::SVC_REGISTER:
    case remote::SVC_REGISTERMULTIPLE:
        // A client registers only a window of its own.
        if (window == 0 || platform::targetProcessId(window) != sender)
            return Refuse(command);
        kind->RegisterApp(window, command == remote::SVC_REGISTERMULTIPLE);
        // The manager is told SVC_REGISTER for both forms, so it need not know
        // SVC_REGISTERMULTIPLE.
        platform::postMessage(m_manager, message.id, remote::MakeSvcCommand(remote::SVC_REGISTER, index),
                              message.lParam);
        return 1;
    case remote::SVC_UNREGISTER:
        if (!kind->HasClientProcess(sender))
            return Refuse(command);
        // Forwarded only when a registration was really removed, so the manager does not hear of
        // windows that were not registered.
        if (kind->UnregisterApp(window) == 0)
            Forward(message, message.lParam);
        return 1;
    case remote::SVC_CONNECT: {
        // The registration is looked up under the parent of the given window. If there is one,
        // both it and the window must belong to the sending process, so that one client cannot
        // connect through another's registration.
        CAppChain *registration = kind->FindRegistration(platform::targetParent(window));
        if (!kind->HasClientProcess(sender) ||
            (registration && (registration->ClientProcess() != sender || platform::targetProcessId(window) != sender)))
            return Refuse(command);
        return kind->Connect(window);
    }
    case remote::SVC_LISTCONNECTIONS:
        // The window's handle names the shared area that gets written, so it must belong to the
        // sender.
        if (!kind->HasClientProcess(sender) || window == 0 || platform::targetProcessId(window) != sender)
            return Refuse(command);
        return ListConnections(message, *kind);
    case remote::SVC_LOCKREMOTESVC:
        if (!kind->HasClientProcess(sender))
            return Refuse(command);
        Forward(message, message.lParam);
        return 1;
    default:
        return Refuse(command);
    }
}

platform::LResult CMaster::ListConnections(const platform::Message &message, CSvcMaster &)
{
    if (!m_connections)
        return 0;
    platform::SharedMemory area;
    const auto name = "fmReceive" + platform::formatHandle(static_cast<platform::Handle>(message.lParam));
    // The area is only opened, not created: the client must have made it, under its window's name,
    // before sending the command. If it is missing, the answer is 0 pairs.
    if (!area.open(name, kListAreaSize, platform::SharedMemory::Mode::OpenExisting)) {
        m_context.trace.StateTrace(2, "no area %s: %s", name.c_str(), area.lastError().c_str());
        return 0;
    }
    auto *bytes = static_cast<char *>(area.data());
    const std::size_t limit = std::min(area.size(), kListAreaSize);
    std::size_t at = 0;
    int pairs = 0;
    for (remote::CChainLink *link = m_connections; link; link = link->m_pNext) {
        const auto *layer = static_cast<const CLayer3 *>(link);
        // The remote party's number goes first. On an outgoing call that is the called number, on
        // an incoming call the calling one.
        const std::string &other = layer->Outgoing() ? layer->CalledNumber() : layer->CallingNumber();
        const std::string &own = layer->Outgoing() ? layer->CallingNumber() : layer->CalledNumber();
        // Only whole pairs go into the area.
        if (at + other.size() + own.size() + 2 > limit)
            break;
        std::memcpy(bytes + at, other.c_str(), other.size() + 1);
        at += other.size() + 1;
        std::memcpy(bytes + at, own.c_str(), own.size() + 1);
        at += own.size() + 1;
        ++pairs;
    }
    // Bytes after the last pair are left as they were, so the client must read by this count and
    // not look for an end mark.
    return pairs;
}

} // namespace pabxsvc
