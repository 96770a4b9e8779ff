/*
 * Plays the service master for the layers: one window receives the port's notifications and the
 * commands of layers and clients, and turns them into calls on layers. Messages name a layer by
 * its id, which is looked up in the context's layers, so a message with an unknown id reaches no
 * layer. The head of the connection chain is a member here, and the context holds its address from
 * construction to destruction.
 */
#include "remote/pabxsvc/tests/test_master.h"

#include "platform/messaging.h"
#include "remote/include/isdnport_interface.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/layer3.h"
#include "remote/pabxsvc/layer6.h"
#include "remote/pabxsvc/service_kind.h"
#include "remote/statview/shared_messages.h"

#include <unistd.h>

namespace pabxsvc::testing {

TestMaster::TestMaster(LayerContext &context, remote::StateList &stateList)
    : m_context(context), m_stateList(stateList)
{
    m_window = std::make_unique<platform::CallbackTarget>(
        "SvcMaster", "Master ZYN Zelko", [this](const platform::Message &message) { return OnMessage(message); });
    m_context.masterWindow = m_window->handle();
    // The context gets the address of the head, not its value, so this object must outlive any use
    // of that pointer.
    m_context.connections = &m_connections;
    m_context.serviceMessage = statview::SharedMessages().zynServiceNotification;
}

TestMaster::~TestMaster()
{
    // The context lives on after this object and would otherwise point at a destroyed member.
    m_context.connections = nullptr;
}

platform::LResult TestMaster::OnMessage(const platform::Message &message)
{
    DispatchScope scope(m_context.layers);
    if (message.id == statview::SharedMessages().capiNotification)
        return OnCapiNotification(message);
    if (message.id == m_context.serviceMessage)
        return OnServiceCommand(message);
    return 0;
}

int TestMaster::AcceptCall(remote::ConnectionId connection, remote::DataPipeId pipe, std::uint32_t serviceCode)
{
    DispatchScope scope(m_context.layers);
    auto *layer = new CLayer3(m_context);
    layer->m_dwValue = static_cast<std::uint32_t>(connection);
    layer->Link(m_connections);
    return layer->LinkDown(m_context.port, &m_stateList, connection, pipe, serviceCode);
}

CLayer3 *TestMaster::FindConnection(remote::ConnectionId connection) const
{
    for (remote::CChainLink *link = m_connections; link; link = link->m_pNext) {
        auto *layer = static_cast<CLayer3 *>(link);
        // An ended layer can still be in the chain; it is passed over here, though ConnectionCount
        // counts it.
        if (layer->Connection() == connection && !layer->Ended())
            return layer;
    }
    return nullptr;
}

std::size_t TestMaster::ConnectionCount() const
{
    std::size_t count = 0;
    for (remote::CChainLink *link = m_connections; link; link = link->m_pNext)
        ++count;
    return count;
}

void TestMaster::Unlink(CLayer3 *layer)
{
    for (remote::CChainLink *link = m_connections; link; link = link->m_pNext)
        if (link == layer) {
            // Delete returns the new head of the chain. The layer itself must survive the call,
            // since the Disconnected case goes on to use it. A layer that is not in the chain
            // changes nothing.
            m_connections = layer->Delete();
            return;
        }
}

// The meaning of lParam depends on the event: a layer id for the connection events and for a pipe
// opened or closed, a pipe for DataPipeOpen, and the address of a record for sent and received
// data. The answer is 1 even when no layer was found.
platform::LResult TestMaster::OnCapiNotification(const platform::Message &message)
{
    const auto event = remote::CapiEventOf(message.wParam);
    const std::uint16_t info = remote::CapiValueOf(message.wParam);
    const auto layerOf = [this](std::uintptr_t parameter) {
        // The cast also gives null for an id that belongs to another type of layer.
        return dynamic_cast<CLayer3 *>(m_context.layers.Find(remote::IdOfMessageParameter(parameter)));
    };
    switch (event) {
    case remote::CapiEvent::Connected:
        if (CLayer3 *layer = layerOf(static_cast<std::uintptr_t>(message.lParam)))
            layer->DownNotification(LAYER_CONNECTED, info);
        break;
    case remote::CapiEvent::Disconnected:
        if (CLayer3 *layer = layerOf(static_cast<std::uintptr_t>(message.lParam))) {
            // Out of the chain first, so that nobody walking it meets the layer while UnLinkDown
            // runs.
            Unlink(layer);
            layer->UnLinkDown(info);
        }
        break;
    case remote::CapiEvent::DataPipeOpened:
        if (CLayer3 *layer = layerOf(static_cast<std::uintptr_t>(message.lParam)))
            layer->DownNotification(LAYER_DATAPIPE_OPENED, info);
        break;
    case remote::CapiEvent::DataPipeClosed:
        if (CLayer3 *layer = layerOf(static_cast<std::uintptr_t>(message.lParam)))
            layer->DownNotification(LAYER_DATAPIPE_CLOSED, info);
        break;
    case remote::CapiEvent::DataPipeOpen: {
        const auto pipe = static_cast<remote::DataPipeId>(message.lParam);
        std::uintptr_t parameter = 0;
        // This event carries only the pipe, so the port is asked for the parameter stored with it,
        // which is the layer's id; 0 means it was found.
        if (m_context.port && m_context.port->GetMsgParameter(pipe, &parameter) == 0)
            if (CLayer3 *layer = layerOf(parameter))
                layer->DownNotification(LAYER_DATAPIPE_OPEN, static_cast<std::uint32_t>(pipe));
        break;
    }
    case remote::CapiEvent::DataPipeSent:
    case remote::CapiEvent::DataPipeReceive: {
        // The record lives in this process only while this sent message is handled.
        if (message.senderPid != ::getpid())
            break;
        const auto *record = reinterpret_cast<const remote::DataPipeReceiveRecord *>(message.lParam);
        CLayer3 *layer = record ? layerOf(record->messageParameter) : nullptr;
        if (!layer)
            break;
        // The handle goes in the high word and info in the low one: handle 5 with info 2 gives
        // 0x00050002.
        if (event == remote::CapiEvent::DataPipeSent)
            layer->DownNotification(LAYER_DATAPIPE_SENT, (std::uint32_t{record->dataHandle} << 16) | info);
        else
            layer->OnReceive(record->data, record->length, record->dataHandle);
        break;
    }
    default:
        break;
    }
    return 1;
}

platform::LResult TestMaster::OnServiceCommand(const platform::Message &message)
{
    const std::uint16_t command = remote::HighWord(message.wParam);
    const std::uint16_t index = remote::LowWord(message.wParam);
    const bool ownProcess = message.senderPid == ::getpid();
    switch (command) {
    case remote::SVC_LINKUPLAYER3:
    case remote::SVC_UNLINKUP: {
        // Layer ids count only within this process, so a command from another process is refused
        // like an unknown id.
        auto *layer = ownProcess ? dynamic_cast<CLayer3 *>(m_context.layers.Find(static_cast<std::uint32_t>(message.lParam)))
                                 : nullptr;
        if (!layer) {
            m_refused.push_back("bottom layer");
            return 0;
        }
        if (command == remote::SVC_LINKUPLAYER3)
            layer->Link(m_connections);
        else
            Unlink(layer);
        return 1;
    }
    case remote::SVC_CONNECT: {
        const auto window = static_cast<platform::Handle>(message.lParam);
        // The index is checked before it selects a kind below: with two kinds, 2 is refused. The
        // window must belong to the sender's process.
        if (index >= m_context.kinds.size() || platform::targetProcessId(window) != message.senderPid) {
            m_refused.push_back("connect");
            return kNoRegisteredClient;
        }
        auto *layer = new CLayer6(m_context);
        const int result = layer->LinkUp(m_context.kinds[index], nullptr, window, &m_stateList);
        // A failed LinkUp is followed by UnLinkUp, and the client still receives the code of the
        // failure.
        if (result != kLayerOk)
            layer->UnLinkUp(false);
        return result;
    }
    case remote::SVC_REGISTER: {
        const auto window = static_cast<platform::Handle>(message.lParam);
        if (platform::targetProcessId(window) != message.senderPid) {
            m_refused.push_back("register");
            // A refusal is answered with 1 like a success; only m_refused tells them apart.
            return 1;
        }
        if (onRegister)
            onRegister(index, window);
        return 1;
    }
    case remote::SVC_DISCONNECT:
        ++m_kindDisconnects;
        return 1;
    default:
        return 1;
    }
}

} // namespace pabxsvc::testing
