/*
 * Assembles the layers for a medium and links them from the bottom up. The link and CAPI media
 * each supply their own bottom layer and share the code for the three layers above it, while the
 * service medium adds just a transfer layer to an existing connection. The finished stack is
 * returned unopened; the caller opens it.
 */
#include "config/transfer/transfer_stack_builder.h"

#include "protocol/capi/config_call.h"
#include "protocol/layer_data.h"
#include "protocol/layer_spdu.h"
#include "protocol/layer_tpdu.h"

namespace config::transfer {

namespace {

constexpr std::uintptr_t kLinkConfigService = 0x40;
constexpr std::uint32_t kServiceConnected = 0xE00;

std::uintptr_t TransportServiceByte(const StackInputs &in) { return in.kastrelRow ? 0x90 : 0x80; }

// Transport, session and transfer layer on top of the bottom layer already in its slot.
void BuildUpperLayers(LayerTransferStack &stack, const StackInputs &in, std::uintptr_t bottomParameter,
                      const char *serviceString) {
    auto &reg = *in.registry;
    auto *tpdu = stack.Put(LayerTransferStack::kTransport, std::make_unique<protocol::CLayerPP_Tpdu>(reg));
    // The cast is exact, since Put returns the object just created. The derived type is kept for
    // the LinkUp call that takes the service string.
    auto *spdu = static_cast<protocol::CLayerPP_Spdu *>(
        stack.Put(LayerTransferStack::kSession, std::make_unique<protocol::CLayerPP_Spdu>(reg)));
    auto *data = stack.Put(LayerTransferStack::kTransfer,
                           std::make_unique<protocol::CLayerPP_Data>(reg, in.transferCopy, in.job, stack.TransferEdition(),
                                                                     in.states));
    // The bottom slot must be filled before this point, as it is dereferenced unchecked. Links
    // start only when all the upper layers are in their slots.
    stack.At(LayerTransferStack::kBottom)->LinkUp(tpdu, bottomParameter);
    tpdu->LinkUp(spdu, TransportServiceByte(in));
    spdu->LinkUp(data, serviceString);
}

} // namespace

std::unique_ptr<LayerTransferStack> BuildTransferStack(int medium, const StackInputs &in) {
    // A missing input gives an empty stack, not a null pointer; its Open returns 0, which the
    // controller reports as a failed connection.
    if (!in.registry || !in.edition || !in.transferCopy)
        return std::make_unique<LayerTransferStack>();
    // The layers receive a reference to the edition inside this heap object, so it stays valid
    // when the unique_ptr is moved to the caller.
    auto stack = std::make_unique<LayerTransferStack>(*in.edition);
    auto &reg = *in.registry;
    switch (medium) {
    case kMediumLink: {
        auto loader = in.linkLoader ? in.linkLoader : protocol::CLayerPP_Cti::LinkDriverLoader();
        stack->Put(LayerTransferStack::kBottom,
                  std::make_unique<protocol::CLayerPP_Cti>(reg, in.notifyWindow, in.notifyMessage, loader));
        BuildUpperLayers(*stack, in, kLinkConfigService, in.phonebookEdition ? kServicePhonebook : kServiceConfig);
        break;
    }
    case kMediumCapi: {
        using namespace protocol::capi;
        auto binder = in.capiBinder ? in.capiBinder : protocol::CLayerPP_Capi::DefaultBinder();
        stack->Put(LayerTransferStack::kBottom,
                  std::make_unique<protocol::CLayerPP_Capi>(reg, false, ConfigCallCallingNumber, ConfigCallCalledNumber,
                                                            ConfigCallCallingSubaddress, "", ConfigCallCip, true,
                                                            nullptr, binder));
        BuildUpperLayers(*stack, in, 0, kServiceCapi);
        break;
    }
    case kMediumService:
        // The service layer is linked but never put into a slot, so destroying the stack does not
        // delete it. With the bottom slot empty, OnLinkNotify does nothing for this medium.
        if (in.serviceLayer) {
            auto *data = stack->Put(LayerTransferStack::kTransfer,
                                   std::make_unique<protocol::CLayerPP_Data>(reg, in.transferCopy, in.job, stack->TransferEdition(),
                                                                             in.states));
            in.serviceLayer->LinkUp(data, kLinkConfigService);
        }
        break;
    default:
        break;
    }
    return stack;
}

int ChooseMedium(int storedMedium, protocol::CLayerPP *serviceLayer) {
    // With stored medium 0 and a service layer in state 0xE00 the result is 1; with no service
    // layer, or one in another state, it stays 0.
    if (serviceLayer && serviceLayer->GetState() == kServiceConnected)
        return kMediumService;
    return storedMedium;
}

} // namespace config::transfer
