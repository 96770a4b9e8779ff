/*
 * Adapts a protocol layer to the link interface that the read-out's state machine works with. The
 * constructor chooses the layer by medium and links it up; opening, closing, reading and writing
 * then pass straight to it, with some results reduced to true or false. The media differ mainly in
 * Notify, which unpacks the message parameters in the medium's own way, feeds them to OnRx and
 * reports whether the connection ended.
 */
#include "charges/readout/read_out_layer.h"

#include "protocol/layer_events.h"
#include "protocol/svc/svc_interface.h"

namespace charges::readout {

LayerReadOutLink::LayerReadOutLink(int medium, protocol::LayerRegistry &registry, platform::Handle window,
                                   std::uint32_t *messageId, const LayerLoaders &loaders)
    : m_service(medium == kMediumService)
{
    if (m_service)
        m_layer = std::make_unique<protocol::CLayerPP_SvcX>(registry, window, messageId, false, kChargeServiceKind,
                                                            kChargeServiceLibrary, loaders.service);
    else
        m_layer = std::make_unique<protocol::CLayerPP_Cti>(registry, window, messageId, loaders.link);
    m_layer->LinkUp(nullptr, kChargeService);
}

bool LayerReadOutLink::ServiceExportMissing() const
{
    // On the other medium the cast yields null, so the answer is false there.
    const auto *svcx = dynamic_cast<const protocol::CLayerPP_SvcX *>(m_layer.get());
    return svcx && svcx->Binding() == svc::BindResult::NoExport;
}

bool LayerReadOutLink::Open() { return m_layer->Open() == 1; }

void LayerReadOutLink::Close() { m_layer->Close(); }

bool LayerReadOutLink::Connected() { return m_layer->GetState() == protocol::IND_CONNECT; }

int LayerReadOutLink::Read(std::uint8_t *buffer, std::uint32_t size) { return m_layer->Read(buffer, size); }

bool LayerReadOutLink::Write(std::span<const std::uint8_t> packet)
{
    return m_layer->Write(packet.data(), static_cast<std::uint32_t>(packet.size())) > 0;
}

bool LayerReadOutLink::Notify(std::uint64_t wParam, std::int64_t lParam)
{
    if (m_service) {
        // The low 16 bits carry the code and the next 16 a further value for OnRx: 0x00050012
        // gives code 0x12 and value 5.
        const auto code = static_cast<std::uint32_t>(wParam & 0xFFFF);
        // Only the end of this layer's own connection counts, not another program's.
        const auto *svcx = static_cast<const protocol::CLayerPP_SvcX *>(m_layer.get());
        // Compared before OnRx runs, so the result does not depend on what the layer does with its
        // connection id while handling the event. Id 0 stands for no connection and never matches.
        const bool mine = svcx->Connection() != 0 && svcx->Connection() == static_cast<std::uint32_t>(lParam);
        m_layer->OnRx(code, -1, static_cast<std::uint32_t>((wParam >> 16) & 0xFFFF), static_cast<std::uint32_t>(lParam));
        return mine && (code == svc::SVC_DISCONNECT || code == svc::SVC_DISCONNECT_IND);
    }
    const auto event = static_cast<std::uint32_t>(lParam);
    m_layer->OnRx(event, -1, 0, 0);
    return event == protocol::IND_DISCONNECT;
}

} // namespace charges::readout
