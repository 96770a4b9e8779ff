#pragma once
// The layer stack of one transfer as the transfer controller sees it: the top (transfer) layer
// is opened, polled and closed through it, and the bottom layer gets the link notifications.
// LayerTransferStack owns the layers in the seven slots of the dialog (2 bottom, 4 transport,
// 5 session, 6 transfer) and deletes them bottom first. It also owns the transfer's own edition
// context, a copy of the program's made when the stack is built: the states refit that copy to
// the PABX they talk to, so the program's capabilities stay as they are while pages are open.

#include "data/edition_context.h"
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
    // The edition context the transfer ran on; nullptr when it has none of its own.
    virtual const EditionContext *Edition() const { return nullptr; }
};

class LayerTransferStack final : public TransferStack {
public:
    static constexpr std::size_t kBottom = 2;
    static constexpr std::size_t kTransport = 4;
    static constexpr std::size_t kSession = 5;
    static constexpr std::size_t kTransfer = 6;

    LayerTransferStack() = default;
    explicit LayerTransferStack(const EditionContext &programEdition) : m_edition(programEdition) {}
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
    const EditionContext *Edition() const override { return &m_edition; }
    EditionContext &TransferEdition() { return m_edition; }

private:
    EditionContext m_edition; // outlives the layers, which use it
    std::array<std::unique_ptr<protocol::CLayerPP>, 7> m_layers;
};

} // namespace config::transfer
