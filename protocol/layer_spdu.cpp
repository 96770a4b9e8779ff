/*
 * Puts a login session between the connection below and the layer above. A connect from below only
 * sends the login; the layer counts as connected once a state message accepts it and supplies the
 * session reference. From then on Write puts a header with that reference before the data, and
 * Read takes only data messages that carry it. LinkUp must succeed first, because login and logout
 * use the fields it parses.
 */
#include "protocol/layer_spdu.h"

#include "protocol/bcc.h"

#include <algorithm>
#include <cstring>

namespace protocol {

namespace {
constexpr std::uint32_t kBufferSize = 256;
constexpr std::uint32_t kLogoutWaitMs = 300;
// One more than the longest valid service string: enough to tell that a string is too long
// without reading further than needed.
constexpr std::size_t kServiceStringProbe = 43;
} // namespace

CLayerPP_Spdu::CLayerPP_Spdu(LayerRegistry &registry) : CLayerPP(registry, kBufferSize)
{
    Trace("Constructor().");
}

CLayerPP_Spdu::~CLayerPP_Spdu()
{
    Trace("Destructor().");
}

int CLayerPP_Spdu::LinkUp(CLayerPP *upper, std::uintptr_t serviceString)
{
    return LinkUp(upper, reinterpret_cast<const char *>(serviceString));
}

int CLayerPP_Spdu::LinkUp(CLayerPP *upper, const char *serviceString)
{
    if (serviceString == nullptr) {
        Trace("LinkUp() Invalid Serv Pointer!");
        return 0;
    }
    const std::size_t length = strnlen(serviceString, kServiceStringProbe);
    const auto parsed = bcc::ParseServiceString(std::string_view(serviceString, length));
    if (!parsed) {
        Trace("LinkUp() Invalid Serv String!");
        return 0;
    }
    // Stored only after the whole string has parsed, so a rejected string leaves the earlier
    // values in place.
    m_service = parsed->service;
    m_userName = parsed->userName;
    m_display = parsed->display;
    return CLayerPP::LinkUp(upper, reinterpret_cast<std::uintptr_t>(serviceString));
}

void CLayerPP_Spdu::WriteDown(const std::vector<std::uint8_t> &message)
{
    if (m_lower != nullptr)
        m_lower->Write(message.data(), static_cast<std::uint32_t>(message.size()), kUnused);
}

int CLayerPP_Spdu::Close(std::int32_t)
{
    if (m_open && m_connected) {
        // Sent past this layer's own Write, which would wrap the logout as data. The wait comes
        // before the base Close to give the message time to leave while the connection is still
        // up.
        WriteDown(bcc::BuildLogout(m_sessionRef, m_service, m_userName));
        WaitMs(kLogoutWaitMs);
    }
    return CLayerPP::Close(kUnused);
}

int CLayerPP_Spdu::Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t)
{
    if (!m_connected) {
        Trace("Read() Not connected!");
        return 0;
    }
    std::fill(m_rx.begin(), m_rx.end(), 0);
    const int n = CLayerPP::Read(m_rx.data(), m_bufferSize, kUnused);
    m_rxLength = static_cast<std::uint32_t>(n);
    // Messages that are too short, of another kind or from another session are dropped and read as
    // 0, which the layer above takes as nothing received.
    if (m_rxLength < bcc::kHeaderSize || m_rx[2] != bcc::kData || m_rx[3] != m_sessionRef)
        return 0;
    const std::uint32_t data = m_rxLength - static_cast<std::uint32_t>(bcc::kHeaderSize);
    // A message too large for the caller is dropped whole, not cut.
    if (data > size)
        return 0;
    std::memcpy(buffer, m_rx.data() + bcc::kHeaderSize, data);
    TraceHex("Read().", buffer, data);
    return static_cast<int>(data);
}

int CLayerPP_Spdu::Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t)
{
    TraceHex("Write().", buffer, length);
    if (!m_connected) {
        Trace("Write() Not connected!");
        return 0;
    }
    if (length + bcc::kHeaderSize > m_bufferSize)
        return 0;
    // The length field counts the two bytes after it plus the data: 10 data bytes give 12, stored
    // high byte first.
    const std::uint32_t rest = length + 2;
    m_tx[0] = static_cast<std::uint8_t>(rest >> 8);
    m_tx[1] = static_cast<std::uint8_t>(rest);
    m_tx[2] = bcc::kData;
    m_tx[3] = m_sessionRef;
    if (length != 0)
        std::memcpy(m_tx.data() + bcc::kHeaderSize, buffer, length);
    m_txLength = length + static_cast<std::uint32_t>(bcc::kHeaderSize);
    return CLayerPP::Write(m_tx.data(), m_txLength, kUnused);
}

void CLayerPP_Spdu::OnRx(std::uint32_t event, std::int32_t word1, std::uint32_t word2, std::uint32_t word3)
{
    // The event stops here, so m_connected stays false and the next data is treated as the login
    // answer.
    if (event == IND_CONNECT) {
        m_sessionRef = 0;
        WriteDown(bcc::BuildLogin(m_service, m_userName, m_display));
        return;
    }
    if (event == IND_DATA && !m_connected) {
        if (m_lower == nullptr)
            return;
        // PullFromBelow is used because this layer's Read refuses to work before the connection is
        // accepted.
        const bcc::StateAnswer answer = bcc::ParseStateMessage(PullFromBelow(), m_service);
        if (answer.verdict == bcc::StateAnswer::Refused) {
            CLayerPP::OnRx(IND_DISCONNECT, -1, 0, 0);
            return;
        }
        // Any other message leaves the login pending, and a later state message can still decide
        // it.
        if (answer.verdict != bcc::StateAnswer::Accepted)
            return;
        // Stored before the connect goes up: the layer above may send its first frame inside that
        // call, and Write puts this reference in the header.
        m_sessionRef = answer.sessionRef;
        Trace("OnRx CONNECT");
        CLayerPP::OnRx(IND_CONNECT, -1, 0, 0);
        return;
    }
    CLayerPP::OnRx(event, word1, word2, word3);
}

} // namespace protocol
