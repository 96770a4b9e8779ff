#pragma once
// The read-out's bottom layer: protocol/'s layer over the computer-telephony link (service 0x30)
// or over the client service library (the charge service), and how a notification of each
// reaches the layer's OnRx.

#include "charges/readout/read_out_core.h"
#include "platform/message.h"
#include "protocol/cti/layer_cti.h"
#include "protocol/svc/layer_svcx.h"

#include <memory>

namespace charges::readout {

inline constexpr int kMediumService = 1;
inline constexpr std::uintptr_t kChargeService = 0x30;
inline constexpr std::uint32_t kChargeServiceKind = 1;
inline constexpr const char *kChargeServiceLibrary = "SVCZELKO.DLL";

struct LayerLoaders {
    protocol::CLayerPP_Cti::Loader link = protocol::CLayerPP_Cti::LinkDriverLoader();
    svc::SvcLibrary::Loader service = svc::SvcLibrary::ProgramFolderLoader();
};

class LayerReadOutLink final : public ReadOutLink {
public:
    // Makes the layer for the medium and links it up (no layer above, 0x30). `messageId` is the
    // dialog's notification variable, which the layer's library overwrites on open.
    LayerReadOutLink(int medium, protocol::LayerRegistry &registry, platform::Handle window,
                     std::uint32_t *messageId, const LayerLoaders &loaders);

    bool Open() override;
    void Close() override;
    bool Connected() override;
    int Read(std::uint8_t *buffer, std::uint32_t size) override;
    bool Write(std::span<const std::uint8_t> packet) override;
    bool Notify(std::uint64_t wParam, std::int64_t lParam) override;

    bool ServiceMedium() const { return m_service; }
    protocol::CLayerPP &Layer() { return *m_layer; }
    // The service library was there but without "QueryInterface".
    bool ServiceExportMissing() const;

private:
    bool m_service;
    std::unique_ptr<protocol::CLayerPP> m_layer;
};

} // namespace charges::readout
