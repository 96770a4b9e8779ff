/*
 * Negotiates the service of a connection with a timed request and then frames session data in both
 * directions. A call without a known service, or an outgoing one whose pipe has opened, goes
 * through SendConnectRequest; OnReceive takes the answer, stops the timer and informs the session
 * layer or creates it. If the timer runs out or an unknown block arrives, the layers above are
 * ended first and then this one and those below. The timer must be stopped on each way out, which
 * UnLinkUp and UnLinkDown see to.
 */
#include "remote/pabxsvc/layer4.h"

#include "platform/message_target.h"
#include "protocol/bcc.h"
#include "remote/pabxsvc/layer3.h"
#include "remote/pabxsvc/layer5.h"
#include "remote/statview/state_trace.h"

#include <algorithm>
#include <cstring>

namespace pabxsvc {

namespace {
constexpr std::uint64_t kConnectTimer = 1;
constexpr std::uint8_t kDataHeader[CLayer4::kHeaderSize] = {0x02, 0xF0, 0x80};
constexpr std::uint8_t kConnectService = 0x80;
} // namespace

CLayer4::CLayer4(LayerContext &context) : CLayer(context)
{
    TraceEntry("Constructor");
    m_window = MakeWindow("Layer4", [this](const platform::Message &message) {
        if (message.id == platform::kMsgTimer && message.wParam == kConnectTimer)
            OnTimer();
        return platform::LResult{0};
    });
}

CLayer4::~CLayer4() { TraceEntry("Destructor"); }

platform::Handle CLayer4::Window() const { return m_window->handle(); }

// May be called at any time, as m_timer tells whether there is a timer to kill.
void CLayer4::StopTimer()
{
    if (m_timer)
        m_window->killTimer(kConnectTimer);
    m_timer = false;
}

// Only places the call. The request to the PABX waits for LAYER_DATAPIPE_OPENED, since there is no
// pipe to send it on before that.
int CLayer4::LinkUp(CLayer *upper, remote::StateList *stateList, const std::string &called, const std::string &calling,
                    remote::ConnectionId *connection, const std::uint8_t *callingSubaddress)
{
    TraceEntry("LinkUp");
    if (Ended())
        return kConnectFailed;
    m_pUpper = upper;
    m_pStateList = stateList;
    m_called = called;
    m_calling = calling;
    m_outgoing = true;
    auto *bottom = new CLayer3(m_context);
    m_pLower = bottom;
    const int result = bottom->LinkUp(this, stateList, called, calling, &m_connection, callingSubaddress);
    if (result != kLayerOk) {
        // The bottom layer has ended itself; nothing of this attempt stays.
        m_pLower = nullptr;
        m_pUpper = nullptr;
        DeleteThis();
        return result;
    }
    if (connection)
        *connection = m_connection;
    // The same key as the bottom layer's, so SetColumn here writes into the row that CLayer3
    // added.
    m_rowKey = remote::StateRowData::connectionRow(m_connection);
    return kLayerOk;
}

int CLayer4::LinkDown(CLayer *lower, remote::StateList *stateList, const std::string &called,
                      const std::string &calling, remote::ConnectionId connection, std::uint32_t serviceCode)
{
    TraceEntry("LinkDown");
    m_trace.StateTrace(2, "service code 0x%8.8X", serviceCode);
    if (Ended())
        return kLayerOk;
    m_pLower = lower;
    m_pStateList = stateList;
    m_called = called;
    m_calling = calling;
    m_connection = connection;
    m_serviceCode = serviceCode;
    m_rowKey = remote::StateRowData::connectionRow(connection);
    SetColumn(4, m_context.Text(kTextTransportConnecting));
    // A low word other than 0 means the service is known: 0x00000005 creates the session layer at
    // once, while 0x00050000 still has to ask the PABX.
    if ((m_serviceCode & 0xFFFF) != 0) {
        MakeSessionLayer();
        return kLayerOk;
    }
    return SendConnectRequest();
}

void CLayer4::MakeSessionLayer()
{
    auto *session = new CLayer5(m_context);
    m_pUpper = session;
    session->LinkDown(this, m_pStateList, m_called, m_calling, m_connection, m_serviceCode);
}

int CLayer4::SendConnectRequest()
{
    const std::vector<std::uint8_t> request = protocol::bcc::tpdu::BuildConnect(kConnectService);
    m_trace.StateTraceHex(5, "PI-TPDU: ", request.data(), request.size());
    // The timer starts before the send, so a request that the lower layer refuses also ends in
    // OnTimer instead of leaving the connection waiting for an answer.
    m_timer = m_window->setTimer(kConnectTimer, kConnectTimeoutMs);
    if (!m_pLower)
        return kSendRefused;
    // The PI-TPDU belongs to no service: its acknowledgement names none.
    return static_cast<CLayer3 *>(m_pLower)->OnSend(request.data(), request.size(), 0, 0xFFFF);
}

// Consumes the pipe's opening, which concerns this layer alone; other events take the base class's
// way.
int CLayer4::DownNotification(std::uint32_t code, std::uint32_t parameter)
{
    TraceEntry("DownNotification");
    if (Ended())
        return kLayerOk;
    if (EventOf(code) == LAYER_DATAPIPE_OPENED) {
        SetColumn(4, m_context.Text(kTextTransportConnecting));
        SendConnectRequest();
        return kLayerOk;
    }
    return CLayer::DownNotification(code, parameter);
}

int CLayer4::OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id)
{
    m_trace.StateTrace(1, "CLayer4::OnReceive[0x%8.8X] length %d, id %d", remote::TraceAddress(this),
                       static_cast<int>(length), id);
    if (Ended())
        return kLayerOk;
    // The length test guards the read of data[0], which is itself one of the limits of the dump:
    // at most 4 bytes are traced.
    if (length > 0)
        m_trace.StateTraceHex(2, "", data, std::min<std::size_t>({length, data[0], 4}));
    const std::span<const std::uint8_t> block(data, length);
    if (length >= 3 && data[0] == 0x03 && data[1] == 0x01) { // the PI-TPDU's answer
        StopTimer();
        // Only the low word is replaced: 0x00010000 with an answer byte of 05 becomes 0x00010005.
        m_serviceCode = (m_serviceCode & 0xFFFF0000u) | data[2];
        // A session layer is already there on an outgoing call, or when a further service is
        // announced on a running connection. It gets the code as the event's parameter; a new one
        // gets it through LinkDown.
        if (m_pUpper)
            m_pUpper->DownNotification(LAYER_CONNECTED, m_serviceCode);
        else
            MakeSessionLayer();
        return kLayerOk;
    }
    if (length >= kHeaderSize && protocol::bcc::tpdu::IsData(block)) {
        if (!m_pUpper) {
            m_trace.StateTrace(2, "no session layer for the data");
            return kLayerOk;
        }
        return m_pUpper->OnReceive(data + kHeaderSize, length - kHeaderSize, id);
    }
    m_trace.StateTrace(2, "neither PI-TPDU answer nor data TPDU");
    SetColumn(4, m_context.Text(kTextUnknownBlock));
    StopTimer();
    if (CLayer *upper = m_pUpper) {
        // The event goes first, because UnLinkDown ends the upper layer and a retired layer
        // ignores it. Without an upper layer the one below is informed instead.
        upper->DownNotification(kNoTransportBlock, 0);
        upper->UnLinkDown(kNoTransportBlock);
    } else if (m_pLower) {
        m_pLower->UpNotification(kNoTransportBlock, 0);
    }
    UnLinkUp();
    return kNoTransportBlock;
}

// The one send buffer can be refilled by the next call because CLayer3 copies the block before it
// returns. The limit fits the layer below exactly: 2042 + 3 = 2045 bytes.
int CLayer4::OnSend(const std::uint8_t *data, std::size_t length, std::uint16_t dataId, std::uint16_t transId)
{
    m_trace.StateTrace(1, "CLayer4::OnSend[0x%8.8X] length %d, id %d, trans id %d", remote::TraceAddress(this),
                       static_cast<int>(length), dataId, transId);
    if (Ended() || !m_pLower)
        return kSendRefused;
    if (length > kMaxPayload) {
        m_trace.StateTrace(2, "block too long");
        return kSendRefused;
    }
    std::memcpy(m_sendBuffer.data(), kDataHeader, kHeaderSize);
    m_trace.StateTraceHex(6, "DT-TPDU: ", m_sendBuffer.data(), kHeaderSize);
    if (length)
        std::memcpy(m_sendBuffer.data() + kHeaderSize, data, length);
    return static_cast<CLayer3 *>(m_pLower)->OnSend(m_sendBuffer.data(), kHeaderSize + length, dataId, transId);
}

void CLayer4::OnTimer()
{
    TraceEntry("OnTimer");
    if (Ended())
        return;
    m_trace.StateTrace(2, "time out detected");
    SetColumn(4, m_context.Text(kTextTransportTimeout));
    // Stopped before the other layers are called, so no second expiry follows while the stack is
    // being taken down.
    StopTimer();
    if (CLayer *upper = m_pUpper) {
        upper->DownNotification(LAYER_ERR_LAYER4TIMEOUT, 0);
        upper->UnLinkDown(LAYER_ERR_LAYER4TIMEOUT);
    } else if (m_pLower) {
        // With no session layer yet, the bottom layer is told, and it disconnects on this code.
        m_pLower->UpNotification(LAYER_ERR_LAYER4TIMEOUT, 0);
    }
    UnLinkUp();
}

int CLayer4::UnLinkUp()
{
    TraceEntry("UnLinkUp");
    if (Ended())
        return kLayerOk;
    StopTimer();
    return CLayer::UnLinkUp();
}

int CLayer4::UnLinkDown(std::uint32_t reason)
{
    TraceEntry("UnLinkDown");
    m_trace.StateTrace(2, "reason 0x%4.4X", reason);
    if (Ended())
        return kLayerOk;
    StopTimer();
    return CLayer::UnLinkDown(reason);
}

} // namespace pabxsvc
