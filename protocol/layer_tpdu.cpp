/*
 * Puts a transport header before outgoing messages, strips it from incoming ones and handles the
 * connect exchange. LinkUp fills in the connect message and the data header, so it has to precede
 * traffic. OnRx sends the connect message when the lower layer comes up and takes the data that
 * arrives before the connection as a possible answer; Read and Write return 0 until then.
 */
#include "protocol/layer_tpdu.h"

#include "protocol/bcc.h"

#include <algorithm>
#include <cstring>

namespace protocol {

namespace {
constexpr std::uint32_t kBufferSize = 256;
}

CLayerPP_Tpdu::CLayerPP_Tpdu(LayerRegistry &registry) : CLayerPP(registry, kBufferSize)
{
    Trace("Constructor().");
}

CLayerPP_Tpdu::~CLayerPP_Tpdu()
{
    Trace("Destructor().");
}

int CLayerPP_Tpdu::LinkUp(CLayerPP *upper, std::uintptr_t serviceByte)
{
    // Only the low byte counts: 0x190 acts as 0x90, and 0x100 is refused as 0.
    const auto service = static_cast<std::uint8_t>(serviceByte & 0xFF);
    if (service == 0) {
        Trace("LinkUp() Invalid Serv Pointer!");
        return 0;
    }
    m_connect = {0x03, 0x01, service, 0x00};
    m_dataHeader = {0x02, 0xF0, 0x80};
    return CLayerPP::LinkUp(upper, service);
}

int CLayerPP_Tpdu::Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t)
{
    if (!m_connected) {
        Trace("Read() Not connected!");
        return 0;
    }
    std::fill(m_rx.begin(), m_rx.end(), 0);
    const int n = CLayerPP::Read(m_rx.data(), m_bufferSize, kUnused);
    m_rxLength = static_cast<std::uint32_t>(n);
    // Only a data TPDU carries a session message; a late or repeated connect answer is not data.
    if (!bcc::tpdu::IsData(std::span<const std::uint8_t>(m_rx.data(), m_rxLength)))
        return 0;
    const std::uint32_t payload = m_rxLength - bcc::tpdu::kDataHeaderSize;
    // A message too large for the caller is dropped whole, not cut; it has already been taken from
    // the layer below.
    if (payload > size)
        return 0;
    std::memcpy(buffer, m_rx.data() + bcc::tpdu::kDataHeaderSize, payload);
    return static_cast<int>(payload);
}

int CLayerPP_Tpdu::Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t)
{
    if (!m_connected) {
        Trace("Write() Not connected!");
        return 0;
    }
    // The header shares the buffer: of 256 bytes it takes 3, so 253 payload bytes fit and 254
    // return 0.
    if (length + m_dataHeader.size() > m_bufferSize)
        return 0;
    std::copy(m_dataHeader.begin(), m_dataHeader.end(), m_tx.begin());
    // An empty message goes out as the bare header, and memcpy is not given a buffer that may be
    // null.
    if (length != 0)
        std::memcpy(m_tx.data() + m_dataHeader.size(), buffer, length);
    m_txLength = length + static_cast<std::uint32_t>(m_dataHeader.size());
    return CLayerPP::Write(m_tx.data(), m_txLength, kUnused);
}

void CLayerPP_Tpdu::OnRx(std::uint32_t event, std::int32_t word1, std::uint32_t word2, std::uint32_t word3)
{
    if (event == IND_CONNECT) {
        // The layers above hear of the connection only once the PABX has answered.
        if (m_lower != nullptr)
            m_lower->Write(m_connect.data(), static_cast<std::uint32_t>(m_connect.size()), kUnused);
        return;
    }
    if (event == IND_DATA && !m_connected) {
        if (m_lower == nullptr)
            return;
        // Anything but a connect answer is swallowed here, and the layer goes on waiting for the
        // next data indication.
        if (!bcc::tpdu::IsConnectAnswer(PullFromBelow()))
            return;
        Trace("OnRx CONNECT");
        CLayerPP::OnRx(IND_CONNECT, -1, 0, 0);
        return;
    }
    CLayerPP::OnRx(event, word1, word2, word3);
}

} // namespace protocol
