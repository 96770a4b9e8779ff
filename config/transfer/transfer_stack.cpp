/*
 * Forwards the controller's calls to the layers in the slots: opening, closing and state go to the
 * transfer slot, link events to the bottom slot.
 */
#include "config/transfer/transfer_stack.h"

#include "protocol/layer_data.h"

namespace config::transfer {

LayerTransferStack::~LayerTransferStack() {
    // Closing through the top lets the session layer log out before anything is deleted.
    Close();
    // Slots are emptied from 0 to 6 because the array's own destructor would delete the top layer
    // first.
    for (auto &layer : m_layers)
        layer.reset();
}

protocol::CLayerPP *LayerTransferStack::Put(std::size_t slot, std::unique_ptr<protocol::CLayerPP> layer) {
    // A slot above 6 throws std::out_of_range; a layer already in the slot is deleted.
    m_layers.at(slot) = std::move(layer);
    return m_layers[slot].get();
}

int LayerTransferStack::Open() { return HasTransferLayer() ? At(kTransfer)->Open() : 0; }

void LayerTransferStack::Close() {
    if (HasTransferLayer())
        At(kTransfer)->Close();
}

std::uint32_t LayerTransferStack::GetState() { return HasTransferLayer() ? At(kTransfer)->GetState() : 0; }

int LayerTransferStack::GetProgress() {
    auto *data = dynamic_cast<protocol::CLayerPP_Data *>(At(kTransfer));
    return data ? data->GetProgress() : 0;
}

void LayerTransferStack::OnLinkNotify(std::uint32_t event) {
    if (At(kBottom))
        At(kBottom)->OnRx(event, -1, 0, 0);
}

} // namespace config::transfer
