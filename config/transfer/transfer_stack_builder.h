#pragma once
// Builds the layer stack of one transfer for its medium:
//   0 link:    link driver -0x40-> transport -0x80/0x90-> session -service string A-> transfer
//   2 CAPI:    configuration call -0-> transport -0x80/0x90-> session -service string B-> transfer
//   1 service: the transfer layer straight on the program's service layer (0x40), which stays
//              the caller's.
// Any other medium, or the service medium without a service layer, gives a stack without a
// transfer layer, whose open fails.

#include "config/transfer/transfer_stack.h"
#include "platform/message.h"
#include "protocol/capi/layer_capi.h"
#include "protocol/cti/layer_cti.h"

#include <cstdint>
#include <memory>

class CData_All;
class EditionContext;

namespace protocol {
class TransferStates;
}

namespace config::transfer {

inline constexpr int kMediumLink = 0;
inline constexpr int kMediumService = 1;
inline constexpr int kMediumCapi = 2;

inline constexpr const char *kServicePhonebook = "8|Tel_Buch|Telefonbuch";
inline constexpr const char *kServiceConfig = "6|Username|PC_Konfiguration";
inline constexpr const char *kServiceCapi = "1||Fernkonfiguration";

struct StackInputs {
    protocol::LayerRegistry *registry = nullptr;
    CData_All *transferCopy = nullptr;
    std::uint32_t job = 0;
    EditionContext *edition = nullptr;  // the program's; the transfer runs on a copy
    protocol::TransferStates *states = nullptr;
    bool kastrelRow = false;        // the transport connect carries 0x90 instead of 0x80
    bool phonebookEdition = false;  // the link's session uses the phone-book service
    platform::Handle notifyWindow = 0;
    std::uint32_t *notifyMessage = nullptr;
    protocol::CLayerPP *serviceLayer = nullptr;
    // Test seams: how the link driver and CAPI are bound (the real ones when empty).
    protocol::CLayerPP_Cti::Loader linkLoader;
    protocol::CLayerPP_Capi::Binder capiBinder;
};

std::unique_ptr<LayerTransferStack> BuildTransferStack(int medium, const StackInputs &inputs);

// The medium a transfer uses: the stored one, unless the service connection is up.
int ChooseMedium(int storedMedium, protocol::CLayerPP *serviceLayer);

} // namespace config::transfer
