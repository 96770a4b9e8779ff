#pragma once
// CLayerPP: the base of every protocol layer. A stack is built bottom-up by linking each layer
// under the one above it (LinkUp), opened from the top (Open travels down to the bottom layer,
// which starts the physical connection), and then driven by events that travel upwards (OnRx).
//
// Writing a bottom layer (the layer that owns a connection: CAPI, the link library, the client
// service library, or a test's scripted peer):
//  - override Open without calling the base (there is nothing below); call HasTimerSlot() first
//    when the layer needs its timer, and set m_open on success;
//  - override Read and Write to move whole messages: Write returns a positive count when the
//    message went out and 0 (or a negative code) when it did not; Read copies at most `size`
//    bytes and returns the count, 0 when nothing usable is waiting;
//  - report the connection with OnRx(IND_CONNECT, -1, 0, 0), arrived data with IND_DATA (the
//    layer above then calls Read), and the end with IND_DISCONNECT; the base OnRx sets and clears
//    the connected flag and passes the event up;
//  - override Close to end the connection; it must be safe on a closed layer.
// Layers above the bottom see a failed write as 0: the base Write turns negative results into 0.

#include "protocol/layer_events.h"
#include "protocol/layer_registry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace protocol {

class CLayerPP {
public:
    // The layer enters the registry: its slot is its timer id. Every layer class passes 256.
    CLayerPP(LayerRegistry &registry, std::uint32_t bufferSize);
    CLayerPP(const CLayerPP &) = delete;
    CLayerPP &operator=(const CLayerPP &) = delete;
    // Stops the timer and runs the base Close (not a derived one: no logout is sent), unlinks and
    // leaves the registry. Close a stack through its top layer before deleting it.
    virtual ~CLayerPP();

    virtual const char *GetName() const { return "CLayerPP"; }
    // Puts this layer under `upper`, keeping the service parameter (each class reads it its way).
    virtual int LinkUp(CLayerPP *upper, std::uintptr_t parameter);
    virtual int Unlink();
    virtual int Open(std::int32_t unused = kUnused);
    virtual int Close(std::int32_t unused = kUnused);
    virtual int Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t unused = kUnused);
    virtual int Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t unused = kUnused);
    virtual void OnRx(std::uint32_t event, std::int32_t word1 = -1, std::uint32_t word2 = 0, std::uint32_t word3 = 0);
    // 0xE00 connected, 0xF00 open and not connected, 0x300 closed.
    virtual std::uint32_t GetState(std::int32_t unused = kUnused);
    virtual void OnTimer();
    // The descriptor the layer gave the timer host to watch is readable.
    virtual void OnReadable() {}

    // Arms (or restarts) this layer's periodic timer; nothing happens without a timer host or
    // without a registry slot. Both return 1.
    int TimerStart(std::uint32_t intervalMs);
    int TimerStop();
    void WaitMs(std::uint32_t ms) { m_registry.WaitMs(ms); }

    CLayerPP *Upper() const { return m_upper; }
    CLayerPP *Lower() const { return m_lower; }
    bool IsOpen() const { return m_open; }
    bool IsConnected() const { return m_connected; }
    std::uintptr_t Parameter() const { return m_parameter; }
    // The registry slot (= timer id), or -1 when the registry was full.
    int Slot() const { return m_registry.Slots().IndexOf(this); }
    bool HasTimerSlot() const { return Slot() >= 0; }
    LayerRegistry &Registry() const { return m_registry; }

protected:
    // One trace line under the tag "CLayerPP": the class name followed by the text.
    void TraceBase(std::string_view text) const;
    // One trace line under the layer's own tag (its class name).
    void Trace(std::string_view text) const;
    void TraceHex(std::string_view text, const std::uint8_t *data, std::uint32_t count) const;
    // Passes an event to the layer above (OnRx(event, -1, 0, 0)); at the top it ends.
    void PassUp(std::uint32_t event);
    // The message waiting below, read into the receive buffer (cleared first) also while this
    // layer is not connected yet, as a connect answer is; empty when nothing usable waits.
    std::span<const std::uint8_t> PullFromBelow();

    LayerRegistry &m_registry;
    CLayerPP *m_upper = nullptr;
    CLayerPP *m_lower = nullptr;
    bool m_open = false;
    bool m_connected = false;
    std::uintptr_t m_parameter = 0;
    std::uint32_t m_bufferSize;
    std::uint32_t m_rxLength = 0;
    std::uint32_t m_txLength = 0;
    std::vector<std::uint8_t> m_rx;
    std::vector<std::uint8_t> m_tx;
};

} // namespace protocol
