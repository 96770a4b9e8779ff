#pragma once
// The layer stack of one transfer as the transfer controller sees it: the top (transfer) layer
// is opened, polled and closed through it, and the bottom layer gets the link notifications.
// LayerTransferStack owns the layers in the seven slots of the dialog (2 bottom, 4 transport,
// 5 session, 6 transfer) and deletes them bottom first.

#include "protocol/layer.h"

#include <array>
#include <cstdint>
#include <memory>

namespace config::transfer {

class TransferStack {
public:
    virtual ~TransferStack() = default;
    virtual bool HasTransferLayer() const = 0;
    // 0 when the stack could not be opened.
    virtual int Open() = 0;
    // Safe on a closed stack.
    virtual void Close() = 0;
    virtual std::uint32_t GetState() = 0;
    virtual int GetProgress() = 0;
    // A link event for the bottom layer; nothing when the stack has none.
    virtual void OnLinkNotify(std::uint32_t event) = 0;
};

class LayerTransferStack final : public TransferStack {
public:
    static constexpr std::size_t kBottom = 2;
    static constexpr std::size_t kTransport = 4;
    static constexpr std::size_t kSession = 5;
    static constexpr std::size_t kTransfer = 6;

    LayerTransferStack() = default;
    ~LayerTransferStack() override;

    // Takes over a layer into a slot; the caller links the layers.
    protocol::CLayerPP *Put(std::size_t slot, std::unique_ptr<protocol::CLayerPP> layer);
    protocol::CLayerPP *At(std::size_t slot) const { return m_layers[slot].get(); }

    bool HasTransferLayer() const override { return At(kTransfer) != nullptr; }
    int Open() override;
    void Close() override;
    std::uint32_t GetState() override;
    int GetProgress() override;
    void OnLinkNotify(std::uint32_t event) override;

private:
    std::array<std::unique_ptr<protocol::CLayerPP>, 7> m_layers;
};

} // namespace config::transfer
