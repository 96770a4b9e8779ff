/*
 * Runs one ISDN connection through Isdnport from call set-up to release and turns its events into
 * calls on the layers above. An outgoing call starts in LinkUp and an accepted one in LinkDown;
 * after that the connection's events arrive in DownNotification, which opens or answers the data
 * pipe and, once the pipe is open, informs the transport layer or creates it. OnSend marks a send
 * block as taken and the later LAYER_DATAPIPE_SENT event frees it, so the two share m_blocks.
 * UnLinkUp clears a live connection, while UnLinkDown only tidies up after one that has gone.
 */
#include "remote/pabxsvc/layer3.h"

#include "platform/messaging.h"
#include "remote/include/isdnport_interface.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/layer4.h"
#include "remote/pabxsvc/layer5.h"
#include "remote/statview/state_trace.h"

#include <cstring>

namespace pabxsvc {

namespace {
constexpr std::uint8_t kLayer3Header[CLayer3::kHeaderSize] = {0x10, 0x00, 0x00};
constexpr std::uint32_t kConnectionType = 2;
constexpr int kMasterSendTimeoutMs = 1000;

// Isdnport's number buffers take kIsdnNumberSize bytes.
std::string NumberOf(std::uint32_t (remote::CIsdnportWnd::*get)(remote::ConnectionId, char *),
                     remote::CIsdnportWnd *port, remote::ConnectionId connection)
{
    char number[remote::kIsdnNumberSize] = {};
    if ((port->*get)(connection, number) != 0)
        return {};
    // A number that fills the whole buffer would otherwise have no terminator, and the conversion
    // to std::string would read past the end.
    number[sizeof number - 1] = 0;
    return number;
}
} // namespace

CLayer3::CLayer3(LayerContext &context) : CLayer(context), m_blocks(new SendBlock[kSendBlocks])
{
    TraceEntry("Constructor");
}

CLayer3::~CLayer3() { TraceEntry("Destructor"); }

// Climbs two levels, over the transport layer. The cast gives null both when nothing sits above
// the transport layer and when that layer is no CLayer5, so callers need just one null check.
CLayer5 *CLayer3::SessionLayer() const
{
    if (Ended() || !m_pUpper || m_pUpper->Ended())
        return nullptr;
    auto *session = dynamic_cast<CLayer5 *>(m_pUpper->GetUpperLayer());
    return session && !session->Ended() ? session : nullptr;
}

int CLayer3::BlocksInUse() const
{
    int count = 0;
    for (int i = 0; i < kSendBlocks; ++i)
        count += m_blocks[i].inUse ? 1 : 0;
    return count;
}

// On either failure the layer has already ended itself when kConnectFailed comes back, so the
// caller must drop its pointer. On success the call is only under way: the pipe is opened later,
// when LAYER_CONNECTED arrives.
int CLayer3::LinkUp(CLayer *upper, remote::StateList *stateList, const std::string &called, const std::string &calling,
                    remote::ConnectionId *connection, const std::uint8_t *callingSubaddress)
{
    TraceEntry("LinkUp");
    if (Ended())
        return kConnectFailed;
    m_pUpper = upper;
    m_outgoing = true;
    m_called = called;
    m_calling = calling;
    m_pStateList = stateList;

    // The answer counts only as yes or no; the port itself is read from the context. An
    // undelivered message and a zero result are treated alike.
    const platform::SendResult linked =
        platform::sendMessage(m_context.masterWindow, m_context.serviceMessage,
                              remote::MakeSvcCommand(remote::SVC_LINKUPLAYER3), Id(), kMasterSendTimeoutMs);
    m_port = linked.delivered() && linked.result != 0 ? m_context.port : nullptr;
    if (!m_port) {
        m_trace.StateTrace(2, "no port from the master");
        DeleteThis();
        return kConnectFailed;
    }

    // Isdnport takes the numbers in buffers of its own size.
    char calledBuffer[remote::kIsdnNumberSize] = {};
    char callingBuffer[remote::kIsdnNumberSize] = {};
    // Copying one byte less than the zeroed buffer holds cuts an overlong number but keeps the
    // terminator.
    std::strncpy(calledBuffer, m_called.c_str(), sizeof calledBuffer - 1);
    std::strncpy(callingBuffer, m_calling.c_str(), sizeof callingBuffer - 1);
    const std::uint32_t result =
        m_port->Connect(m_context.masterWindow, Id(), &m_connection, calledBuffer, callingBuffer, nullptr,
                        const_cast<std::uint8_t *>(callingSubaddress), kConnectionType);
    if (result != 0) {
        m_trace.StateTrace(2, "Connect failed 0x%4.4X", result);
        // The master has already been told of this layer by SVC_LINKUPLAYER3, so a failed Connect
        // must be reported back before the id goes out of use.
        platform::sendMessage(m_context.masterWindow, m_context.serviceMessage,
                              remote::MakeSvcCommand(remote::SVC_UNLINKUP), Id(), kMasterSendTimeoutMs);
        DeleteThis();
        return kConnectFailed;
    }
    if (connection)
        *connection = m_connection;
    // The row key is built from the connection handle, which is known only after Connect; the row
    // calls below depend on it.
    m_rowKey = remote::StateRowData::connectionRow(m_connection);
    AddRow(m_context.Text(kTextConnection), 1);
    SetColumn(2, m_called);
    SetColumn(3, m_context.Text(kTextOutgoing));
    SetColumn(4, m_context.Text(kTextConnecting));
    return kLayerOk;
}

// Needs m_port and m_connection to be set. A query that Isdnport refuses leaves that number empty.
void CLayer3::ReadNumbers()
{
    m_calling = NumberOf(&remote::CIsdnportWnd::GetCallingNumber, m_port, m_connection);
    m_called = NumberOf(&remote::CIsdnportWnd::GetCalledNumber, m_port, m_connection);
}

int CLayer3::LinkDown(remote::CIsdnportWnd *port, remote::StateList *stateList, remote::ConnectionId connection,
                      remote::DataPipeId dataPipe, std::uint32_t serviceCode)
{
    TraceEntry("LinkDown");
    m_trace.StateTrace(2, "service code 0x%8.8X", serviceCode);
    if (Ended() || !port)
        return kLayerOk;
    m_port = port;
    m_pStateList = stateList;
    m_connection = connection;
    m_dataPipe = dataPipe;
    m_serviceCode = serviceCode;
    m_outgoing = false;
    ReadNumbers();
    m_rowKey = remote::StateRowData::connectionRow(m_connection);
    AddRow(m_context.Text(kTextConnection), 1);
    // Column 2 shows the other party: the caller here, the called number in LinkUp.
    SetColumn(2, m_calling);
    SetColumn(3, m_context.Text(kTextIncoming));
    SetColumn(4, m_context.Text(kTextConnecting));

    // Without a pipe the call is only answered here. The transport layer follows in
    // DownNotification, when LAYER_DATAPIPE_OPENED finds nothing above this layer.
    if (m_dataPipe == remote::kNoDataPipe) {
        const std::uint32_t result = m_port->AnswerConnect(m_connection, 0, m_context.masterWindow, Id(), nullptr,
                                                           kConnectionType);
        if (result != 0)
            m_trace.StateTrace(2, "AnswerConnect failed 0x%4.4X", result);
        return kLayerOk;
    }
    // Connection and pipe exist already, so both get this layer's id as their parameter before the
    // transport layer starts sending on them.
    m_port->SetParameter(m_connection, m_context.masterWindow, Id());
    m_port->SetParameter(m_dataPipe, m_context.masterWindow, Id());
    MakeTransportLayer();
    return kLayerOk;
}

void CLayer3::MakeTransportLayer()
{
    auto *transport = new CLayer4(m_context);
    // The link must stand before LinkDown runs, because the transport layer may send its request
    // through OnSend at once, and the answer is delivered through m_pUpper.
    m_pUpper = transport;
    transport->LinkDown(this, m_pStateList, m_called, m_calling, m_connection, m_serviceCode);
}

// Copies the payload into the first free block, so the caller may reuse its own buffer as soon as
// this returns. With a full payload the block is 3 + 2045 = 2048 bytes, which also fits the 16-bit
// length of SendData.
int CLayer3::OnSend(const std::uint8_t *data, std::size_t length, std::uint16_t dataId, std::uint16_t transId)
{
    m_trace.StateTrace(1, "CLayer3::OnSend[0x%8.8X] length %d, id %d, trans id %d", remote::TraceAddress(this),
                       static_cast<int>(length), dataId, transId);
    if (Ended() || !m_port)
        return kSendRefused;
    if (length > kMaxPayload) {
        m_trace.StateTrace(2, "block too long");
        return kSendRefused;
    }
    int number = 0;
    while (number < kSendBlocks && m_blocks[number].inUse)
        ++number;
    if (number == kSendBlocks) {
        m_trace.StateTrace(2, "no free data block");
        return kSendRefused;
    }
    m_trace.StateTrace(2, "used data block %d", number);
    SendBlock &block = m_blocks[number];
    block.inUse = 1;
    block.dataId = dataId;
    block.transId = transId;
    std::memcpy(block.bytes.data(), kLayer3Header, kHeaderSize);
    m_trace.StateTraceHex(6, "Layer3 header: ", block.bytes.data(), kHeaderSize);
    if (length)
        std::memcpy(block.bytes.data() + kHeaderSize, data, length);
    // The block's index travels with the data as its number; the LAYER_DATAPIPE_SENT event brings
    // it back, and that is how the block is found and freed.
    const std::uint32_t result = m_port->SendData(m_dataPipe, block.bytes.data(),
                                                  static_cast<std::uint16_t>(kHeaderSize + length),
                                                  static_cast<std::uint16_t>(number), 0);
    if (result == 0)
        return kLayerOk;
    m_trace.StateTrace(2, "SendData failed 0x%8.8X", result);
    // A refused block is freed here, as the slot would otherwise stay taken.
    block.inUse = 0;
    return kSendRefused;
}

// Passes on only what follows the header and returns the upper layer's result: 10 00 00 02 F0 80
// goes up as 02 F0 80 with length 3. A shorter or different block ends the whole stack.
int CLayer3::OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id)
{
    m_trace.StateTrace(1, "CLayer3::OnReceive[0x%8.8X] length %d, id %d", remote::TraceAddress(this),
                       static_cast<int>(length), id);
    if (Ended())
        return kLayerOk;
    m_trace.StateTraceHex(2, "", data, length < kHeaderSize ? length : kHeaderSize);
    if (length >= kHeaderSize && std::memcmp(data, kLayer3Header, kHeaderSize) == 0) {
        if (!m_pUpper)
            return kLayerOk;
        return m_pUpper->OnReceive(data + kHeaderSize, length - kHeaderSize, id);
    }
    m_trace.StateTrace(2, "no layer-3 header");
    // The layers above end first, with the reason; UnLinkUp then informs the master and
    // disconnects. The order matters because UnLinkUp drops m_pUpper without telling it anything.
    if (CLayer *upper = m_pUpper)
        upper->UnLinkDown(kNoLayer3Header);
    UnLinkUp();
    return kNoLayer3Header;
}

int CLayer3::UpNotification(std::uint32_t code, std::uint32_t parameter)
{
    TraceEntry("UpNotification");
    (void)parameter;
    if (Ended())
        return kLayerOk;
    if (EventOf(code) == LAYER_ERR_LAYER4TIMEOUT) {
        m_trace.StateTrace(2, "%s", LayerEventName(code));
        // Only disconnects; this layer lives on until UnLinkUp or UnLinkDown ends it.
        m_port->DisConnect(m_connection);
    } else {
        m_trace.StateTrace(2, "unknown notification");
    }
    return kLayerOk;
}

int CLayer3::DownNotification(std::uint32_t code, std::uint32_t parameter)
{
    TraceEntry("DownNotification");
    if (Ended())
        return kLayerOk;
    m_trace.StateTrace(2, "%s", LayerEventName(code));
    switch (EventOf(code)) {
    case LAYER_CONNECTED:
        // Only the calling side opens the pipe. On an incoming call the pipe's handle comes with
        // LAYER_DATAPIPE_OPEN instead.
        if (m_outgoing && m_port) {
            const std::uint32_t result = m_port->OpenDataPipe(m_connection, &m_dataPipe, 0, 0);
            if (result != 0)
                m_trace.StateTrace(2, "OpenDataPipe failed 0x%4.4X", result);
        }
        return kLayerOk;
    case LAYER_DISCONNECTED:
        m_trace.StateTrace(2, "LAYER_DISCONNECTED, should never receive");
        return kLayerOk;
    case LAYER_DATAPIPE_OPEN:
        m_dataPipe = static_cast<remote::DataPipeId>(parameter);
        if (m_port)
            m_port->AnswerDataPipeOpen(m_dataPipe, 0, 0, 0);
        return kLayerOk;
    case LAYER_DATAPIPE_OPENED:
        // On an outgoing call the transport layer exists and sends its request on this event. On
        // an answered call there is none yet, so the numbers are read again and it is created now.
        if (m_pUpper)
            return m_pUpper->DownNotification(code, parameter);
        ReadNumbers();
        MakeTransportLayer();
        return kLayerOk;
    case LAYER_DATAPIPE_CLOSED:
        return kLayerOk;
    // The parameter holds the block number in its high word and Isdnport's info in the low one.
    // For 0x00020000 block 2 is freed; if it was sent with data id 5 and trans id 3, the upper
    // layer gets the parameter 0x00050003, and the info moves to the high word of the code.
    case LAYER_DATAPIPE_SENT: {
        const std::uint16_t number = static_cast<std::uint16_t>(parameter >> 16);
        const std::uint16_t info = static_cast<std::uint16_t>(parameter & 0xFFFF);
        // The number indexes m_blocks, so one outside 0 to 6 is dropped.
        if (number >= kSendBlocks)
            return kLayerOk;
        SendBlock &block = m_blocks[number];
        // Freed before the upper layer hears of it, so a send made in response can take this
        // block. Its ids are read into the arguments before that call.
        block.inUse = 0;
        if (m_pUpper)
            m_pUpper->DownNotification((std::uint32_t{info} << 16) | LAYER_DATAPIPE_SENT,
                                       (std::uint32_t{block.dataId} << 16) | block.transId);
        return kLayerOk;
    }
    default:
        return CLayer::DownNotification(code, parameter);
    }
}

int CLayer3::UnLinkUp()
{
    TraceEntry("UnLinkUp");
    if (Ended())
        return kLayerOk;
    m_pUpper = nullptr;
    platform::sendMessage(m_context.masterWindow, m_context.serviceMessage,
                          remote::MakeSvcCommand(remote::SVC_UNLINKUP), Id(), kMasterSendTimeoutMs);
    if (m_port) {
        // With the parameter set to 0, later events of the connection and the pipe no longer name
        // this layer, which is about to go. This has to precede DisConnect, which may cause such
        // events.
        m_port->SetParameter(m_connection, m_context.masterWindow, 0);
        if (m_dataPipe != remote::kNoDataPipe)
            m_port->SetParameter(m_dataPipe, m_context.masterWindow, 0);
        m_port->DisConnect(m_connection);
    }
    RemoveRow();
    DeleteThis();
    return kLayerOk;
}

// The connection has gone, so unlike UnLinkUp this neither messages the master nor calls
// DisConnect. m_pUpper is cleared before the call upwards, so nothing that happens during it is
// passed to the upper layer again.
int CLayer3::UnLinkDown(std::uint32_t reason)
{
    TraceEntry("UnLinkDown");
    m_trace.StateTrace(2, "reason 0x%4.4X", reason);
    if (Ended())
        return kLayerOk;
    SetColumn(4, ReasonText(kTextDisconnected, reason, m_port));
    m_pLower = nullptr;
    if (CLayer *upper = m_pUpper) {
        m_pUpper = nullptr;
        upper->UnLinkDown(reason);
    }
    RemoveRow();
    DeleteThis();
    return kLayerOk;
}

} // namespace pabxsvc
