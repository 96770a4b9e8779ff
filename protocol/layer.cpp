/*
 * Provides the default behaviour of a layer in a doubly linked stack. Open, Close, Read and Write
 * travel down through m_lower, while events climb through OnRx and PassUp to m_upper. m_open
 * follows Open and Close, and m_connected follows the connect and disconnect events and gates
 * reading and writing. Each layer also registers in a slot whose number serves as its timer id.
 * LinkUp must have joined the layers before Open, which fails without a lower one.
 */
#include "protocol/layer.h"

#include <algorithm>
#include <span>
#include <string>

namespace protocol {

CLayerPP::CLayerPP(LayerRegistry &registry, std::uint32_t bufferSize)
    : m_registry(registry), m_bufferSize(bufferSize), m_rx(bufferSize, 0), m_tx(bufferSize, 0)
{
    m_registry.Slots().Add(this);
}

CLayerPP::~CLayerPP()
{
    // The order matters: the timer is found by its slot, so it stops before Remove, and Close
    // needs the lower link that Unlink clears.
    TimerStop();
    CLayerPP::Close();
    CLayerPP::Unlink();
    m_registry.Slots().Remove(this);
}

void CLayerPP::TraceBase(std::string_view text) const
{
    std::string line = GetName();
    line += text;
    m_registry.Trace().Line("CLayerPP", line);
}

void CLayerPP::Trace(std::string_view text) const
{
    m_registry.Trace().Line(GetName(), text);
}

void CLayerPP::TraceHex(std::string_view text, const std::uint8_t *data, std::uint32_t count) const
{
    // A null pointer gives an empty dump whatever the count says.
    m_registry.Trace().Hex(GetName(), text, std::span<const std::uint8_t>(data, data ? count : 0));
}

int CLayerPP::LinkUp(CLayerPP *upper, std::uintptr_t parameter)
{
    TraceBase(" LinkUp().");
    m_upper = upper;
    m_parameter = parameter;
    if (upper != nullptr)
        upper->m_lower = this;
    return 1;
}

int CLayerPP::Unlink()
{
    TraceBase(" Unlink().");
    // Clears a neighbour's pointer only while it still leads here, so a neighbour already joined
    // to another layer keeps its new link.
    if (m_upper != nullptr && m_upper->m_lower == this)
        m_upper->m_lower = nullptr;
    if (m_lower != nullptr && m_lower->m_upper == this)
        m_lower->m_upper = nullptr;
    m_upper = nullptr;
    m_lower = nullptr;
    return 1;
}

int CLayerPP::Open(std::int32_t)
{
    TraceBase(" Open().");
    if (m_open)
        return 0;
    // Without a slot the layer's time-outs would never fire: such a stack must not run.
    if (!HasTimerSlot()) {
        TraceBase(" Open() No registry slot!");
        return 0;
    }
    if (m_lower == nullptr) {
        TraceBase(" Open() No down Layer!");
        return 0;
    }
    // Opening recurses to the bottom first; this layer counts as open only once everything below
    // it is.
    if (m_lower->Open(kUnused) == 0) {
        TraceBase(" Open() down Layer open fails!");
        return 0;
    }
    m_open = true;
    return 1;
}

int CLayerPP::Close(std::int32_t)
{
    TraceBase(" Close().");
    if (!m_open)
        return 1;
    // Cleared before going down, so a repeated Close returns 1 at once, and the layer counts as
    // closed even if the one below reports failure.
    m_open = false;
    m_connected = false;
    if (m_lower == nullptr)
        return 0;
    if (m_lower->Close(kUnused) != 0)
        return 1;
    TraceBase(" Close() down Layer close fails!");
    return 0;
}

std::span<const std::uint8_t> CLayerPP::PullFromBelow()
{
    // Zeroed in full so that a shorter block leaves no bytes of the previous one behind it.
    std::fill(m_rx.begin(), m_rx.end(), 0);
    const int n = m_lower ? m_lower->Read(m_rx.data(), m_bufferSize, kUnused) : 0;
    m_rxLength = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    // The view shares m_rx, so the next pull overwrites what it shows.
    return {m_rx.data(), m_rxLength};
}

int CLayerPP::Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t)
{
    if (!m_connected || m_lower == nullptr) {
        TraceBase(" Read() Not connected!");
        return 0;
    }
    const int result = m_lower->Read(buffer, size, kUnused);
    return result > 0 ? result : 0;
}

int CLayerPP::Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t)
{
    if (!m_connected || m_lower == nullptr) {
        TraceBase(" Write() Not connected!");
        return 0;
    }
    // A bottom layer's negative codes (the link library's -11, -12) mean "not sent".
    const int result = m_lower->Write(buffer, length, kUnused);
    return result > 0 ? result : 0;
}

void CLayerPP::PassUp(std::uint32_t event)
{
    if (m_upper != nullptr)
        m_upper->OnRx(event, -1, 0, 0);
}

void CLayerPP::OnRx(std::uint32_t event, std::int32_t, std::uint32_t, std::uint32_t)
{
    switch (event) {
    case IND_DATA:
        PassUp(IND_DATA);
        return;
    case IND_CONNECT:
        m_connected = true;
        PassUp(IND_CONNECT);
        return;
    case IND_DISCONNECT:
        TraceBase(" OnRx() IND_DISCONNECT.");
        // The connection below is gone before the layers above react, so nothing they do on the
        // way (a session logout) is written down a connection that no longer exists.
        m_connected = false;
        PassUp(IND_DISCONNECT);
        // Virtual, so a derived Close runs. An upper layer with this same handler has already
        // closed downwards by now, so Close must bear a second call.
        Close(kUnused);
        return;
    default:
        TraceBase(" OnRx() Unknown!");
        PassUp(event);
        return;
    }
}

std::uint32_t CLayerPP::GetState(std::int32_t)
{
    // Tested first because a connected layer is normally open as well, and the connection is the
    // more telling answer.
    if (m_connected)
        return IND_CONNECT;
    if (m_open)
        return IND_DISCONNECT;
    return 0x300;
}

void CLayerPP::OnTimer()
{
    TraceBase(" OnTimer().");
}

int CLayerPP::TimerStart(std::uint32_t intervalMs)
{
    LayerTimerHost *host = m_registry.TimerHost();
    const int slot = Slot();
    // Without a host or a slot nothing is armed, yet the result is still 1, so callers cannot tell
    // from it whether a timer runs.
    if (host != nullptr && slot >= 0)
        host->SetTimer(static_cast<unsigned>(slot), intervalMs);
    return 1;
}

int CLayerPP::TimerStop()
{
    LayerTimerHost *host = m_registry.TimerHost();
    const int slot = Slot();
    if (host != nullptr && slot >= 0)
        host->KillTimer(static_cast<unsigned>(slot));
    return 1;
}

} // namespace protocol
