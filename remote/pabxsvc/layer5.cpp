/*
 * Shares one connection among several services, routing received messages to the right one and
 * releasing the connection when the last has left. The services hang in a chain from m_pServices;
 * data and state messages find theirs by session reference, or by user id while a login has no
 * answer yet. When the chain runs empty a countdown starts, and a new service that arrives in time
 * stops it and reuses the connection. A message that cannot be parsed or assigned ends the session
 * with all its services.
 */
#include "remote/pabxsvc/layer5.h"

#include "platform/message_target.h"
#include "protocol/bcc.h"
#include "remote/pabxsvc/layer4.h"
#include "remote/pabxsvc/layer6.h"
#include "remote/pabxsvc/session_message.h"
#include "remote/statview/state_trace.h"

#include <algorithm>
#include <cstring>

namespace pabxsvc {

namespace {
constexpr std::uint64_t kCountDownTimer = 1;
constexpr std::size_t kDumpMax = 20;
constexpr std::uint16_t kSessionDataId = 0xFFFF; // login and logout belong to no client block
} // namespace

CLayer5::CLayer5(LayerContext &context) : CLayer(context)
{
    TraceEntry("Constructor");
    m_window = MakeWindow("Layer5", [this](const platform::Message &message) {
        if (message.id == platform::kMsgTimer && message.wParam == kCountDownTimer)
            OnTimer();
        return platform::LResult{0};
    });
}

CLayer5::~CLayer5() { TraceEntry("Destructor"); }

// Returns a copy of the chain, so a caller can walk it while services leave it.
std::vector<CLayer6 *> CLayer5::Services() const
{
    std::vector<CLayer6 *> services;
    for (remote::CChainLink *link = m_pServices; link; link = link->m_pNext)
        services.push_back(static_cast<CLayer6 *>(link));
    return services;
}

// Searches first, so a service that is not in this chain is left alone. The result of Delete
// becomes the new head, which is null after the last one.
void CLayer5::TakeOut(CLayer6 *service)
{
    for (remote::CChainLink *link = m_pServices; link; link = link->m_pNext) {
        if (link == service) {
            m_pServices = service->Delete();
            return;
        }
    }
}

CLayer6 *CLayer5::ServiceByRef(std::uint8_t sessionRef) const
{
    // A service has no reference (0) until its login is answered, so 0 names none.
    if (sessionRef == 0 || !m_pServices)
        return nullptr;
    return static_cast<CLayer6 *>(m_pServices->Search(sessionRef));
}

// Falls back to the first service with this user id if none of them is waiting for a login answer.
CLayer6 *CLayer5::ServiceByUserId(std::uint8_t userId) const
{
    // One whose login waits for its answer first: another service of the same kind
    // may still be on the line, logging out.
    CLayer6 *first = nullptr;
    for (CLayer6 *service : Services()) {
        if (service->UserId() != userId)
            continue;
        if (service->Flags() & CLayer6::kLoginSent)
            return service;
        if (!first)
            first = service;
    }
    return first;
}

// Remembers the start on the monotonic clock. The timer's steps only refresh the text and check
// the elapsed time, so late steps do not add up to a longer delay.
void CLayer5::StartCountDown()
{
    m_countDownStart = m_window->loop() ? m_window->loop()->clock().monotonicMs() : 0;
    m_timer = m_window->setTimer(kCountDownTimer, kCountDownStepMs);
    SetColumn(4, m_context.Text(kTextReleaseCountDown, static_cast<int>(kReleaseDelayMs / 1000)));
}

void CLayer5::StopCountDown()
{
    if (m_timer)
        m_window->killTimer(kCountDownTimer);
    m_timer = false;
}

void CLayer5::OnTimer()
{
    // The m_timer test drops a timer message that was still queued when the countdown was stopped.
    if (Ended() || !m_timer)
        return;
    const std::int64_t now = m_window->loop()->clock().monotonicMs();
    if (now - m_countDownStart >= kReleaseDelayMs) {
        StopCountDown();
        m_trace.StateTrace(2, "release time over");
        if (CLayer *lower = m_pLower) {
            // The lower layers are cut off before they are ended, so nothing here calls down to
            // them again.
            m_pLower = nullptr;
            lower->UnLinkUp();
        }
        DeleteThis();
        return;
    }
    // Whole seconds, rounded down: with 2500 ms left the text shows 2.
    SetColumn(4, m_context.Text(kTextReleaseCountDown,
                                static_cast<int>((m_countDownStart + kReleaseDelayMs - now) / 1000)));
}

// Returns kLayerOk if the session is already up and the service can go on at once, and
// kLowerLayersConnecting if it must wait for LAYER_CONNECTED. After kConnectFailed from a failed
// call this layer has ended itself, but the service has only been taken out of the chain and is
// left to the caller.
int CLayer5::LinkUp(CLayer6 *service, remote::StateList *stateList, const std::string &called,
                    const std::string &calling, const std::uint8_t *callingSubaddress)
{
    TraceEntry("LinkUp");
    if (Ended())
        return kConnectFailed;
    m_pStateList = stateList;
    m_called = called;
    m_calling = calling;
    service->Link(m_pServices);
    // A connection that was waiting for its release is wanted again; without this the countdown
    // would clear it under the new service.
    StopCountDown();
    m_outgoing = true;
    if (!m_pLower) {
        auto *transport = new CLayer4(m_context);
        m_pLower = transport;
        if (transport->LinkUp(this, stateList, called, calling, &m_connection, callingSubaddress) != kLayerOk) {
            // The lower layers of the attempt have ended; so does this one.
            m_pLower = nullptr;
            TakeOut(service);
            DeleteThis();
            return kConnectFailed;
        }
        m_rowKey = remote::StateRowData::connectionRow(m_connection);
        return kLowerLayersConnecting;
    }
    if (SessionUp()) {
        // Removes the countdown's text from the row.
        SetColumn(4, "");
        return kLayerOk;
    }
    return kLowerLayersConnecting;
}

int CLayer5::LinkDown(CLayer *lower, remote::StateList *stateList, const std::string &called,
                      const std::string &calling, remote::ConnectionId connection, std::uint32_t serviceCode)
{
    TraceEntry("LinkDown");
    if (Ended())
        return kLayerOk;
    // Only the first call sets up the session. It counts as up at once, because the transport
    // layer creates this layer only when it knows the service code.
    if (!SessionUp()) {
        m_pLower = lower;
        m_pStateList = stateList;
        m_called = called;
        m_calling = calling;
        m_connection = connection;
        m_rowKey = remote::StateRowData::connectionRow(connection);
        m_outgoing = false;
        SetColumn(4, m_context.Text(kTextSessionUp));
        m_flags |= kSessionUp;
    }
    StartService(serviceCode);
    return kLayerOk;
}

// Links the new service into the chain and starts it. If it does not start, it is taken out and
// ended with reason 0, and the connection is kept for the release delay if no other service uses
// it.
void CLayer5::StartService(std::uint32_t serviceCode)
{
    StopCountDown();
    auto *service = new CLayer6(m_context);
    service->Link(m_pServices);
    if (service->LinkDown(this, m_pStateList, m_called, m_calling, serviceCode) == kLayerOk)
        return;
    TakeOut(service);
    service->UnLinkDown(0);
    // StopCountDown ran above, but the calls in between may have started a new countdown, which
    // must not be begun again.
    if (!m_pServices && !m_timer)
        StartCountDown();
}

// Sends a message that already has its session header, so it bypasses OnSend and goes straight to
// the transport layer. Trans id 0 makes DownNotification drop its acknowledgement, as no service
// waits for it.
int CLayer5::SendMessage(const std::vector<std::uint8_t> &message)
{
    if (!SessionUp() || !m_pLower)
        return kSessionNotUp;
    return static_cast<CLayer4 *>(m_pLower)->OnSend(message.data(), message.size(), kSessionDataId, 0);
}

int CLayer5::BCC_Login(std::uint16_t userId, const std::string &userName, const std::string &password)
{
    TraceEntry("BCC_Login");
    if (Ended())
        return kSessionNotUp;
    std::vector<std::uint8_t> message =
        protocol::bcc::BuildLogin(static_cast<std::uint8_t>(userId), userName, password);
    const int result = SendMessage(message);
    // The message held the password.
    std::fill(message.begin(), message.end(), std::uint8_t{0});
    return result;
}

int CLayer5::BCC_Logout(std::uint8_t sessionRef, std::uint16_t userId, const std::string &userName)
{
    TraceEntry("BCC_Logout");
    if (Ended())
        return kSessionNotUp;
    return SendMessage(protocol::bcc::BuildLogout(sessionRef, static_cast<std::uint8_t>(userId), userName));
}

// Puts the session header in front of a service's data. The trans id is the service's session
// reference: its low byte goes into the header, and the acknowledgement brings it back to find the
// service.
int CLayer5::OnSend(const std::uint8_t *data, std::size_t length, std::uint16_t dataId, std::uint16_t transId)
{
    m_trace.StateTrace(1, "CLayer5::OnSend[0x%8.8X] length %d, id %d, trans id %d", remote::TraceAddress(this),
                       static_cast<int>(length), dataId, transId);
    if (Ended() || !m_pLower)
        return kSendRefused;
    if (length > kMaxData) {
        m_trace.StateTrace(2, "block too long");
        return kSendRefused;
    }
    // The length field counts what follows it, that is the command byte, the reference and the
    // data, high byte first. For 300 bytes of data it is 302, sent as 01 2E.
    const std::size_t rest = length + 2;
    m_sendBuffer[0] = static_cast<std::uint8_t>(rest >> 8);
    m_sendBuffer[1] = static_cast<std::uint8_t>(rest);
    m_sendBuffer[2] = protocol::bcc::kData;
    m_sendBuffer[3] = static_cast<std::uint8_t>(transId);
    if (length)
        std::memcpy(m_sendBuffer.data() + protocol::bcc::kHeaderSize, data, length);
    return static_cast<CLayer4 *>(m_pLower)->OnSend(m_sendBuffer.data(), protocol::bcc::kHeaderSize + length,
                                                    dataId, transId);
}

// Hands a message to one service. Each case that finds no service breaks out of the switch and
// ends in RefuseMessage, which takes down the whole session, not just one service.
int CLayer5::OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id)
{
    m_trace.StateTrace(1, "CLayer5::OnReceive[0x%8.8X] length %d, id %d", remote::TraceAddress(this),
                       static_cast<int>(length), id);
    if (Ended())
        return kLayerOk;
    if (length >= 2) {
        // The announced length leaves out its own two bytes, so 00 05 stands for 7 bytes. The dump
        // is also limited to 20 bytes and to what really arrived, since the announced value may be
        // larger.
        const std::size_t announced = ((std::size_t{data[0]} << 8) | data[1]) + 2;
        m_trace.StateTraceHex(2, "", data, std::min({announced, kDumpMax, length}));
    }
    const SessionMessage message = ParseSessionMessage({data, length});
    CLayer6 *service = nullptr;
    switch (message.kind) {
    case SessionMessage::Data:
        m_trace.StateTrace(3, "BCC_COMMAND_DATA");
        service = ServiceByRef(message.sessionRef);
        if (!service)
            break;
        return service->OnReceive(message.data.data(), message.data.size(), id);
    case SessionMessage::StateOk:
        m_trace.StateTrace(2, "BCC_COMMAND_STATE");
        m_trace.StateTrace(2, "BCC_STATE_OK");
        service = ServiceByRef(message.sessionRef);
        if (!service)
            break;
        service->DownNotification(LAYER_BCC_STATE_OK, 0);
        return kLayerOk;
    case SessionMessage::StateTransactionId:
        m_trace.StateTrace(2, "BCC_COMMAND_STATE");
        m_trace.StateTrace(2, "BCC_STATE_TRANSID");
        // This message assigns the session reference, so the service cannot be found by it yet.
        // The search goes by user id, and the reference is passed on as the event's parameter.
        service = ServiceByUserId(message.userId);
        if (!service)
            break;
        SetColumn(4, m_context.Text(kTextConnected));
        service->DownNotification(LAYER_BCC_STATE_TRANSID, message.sessionRef);
        return kLayerOk;
    case SessionMessage::StateError:
        m_trace.StateTrace(2, "BCC_COMMAND_STATE");
        m_trace.StateTrace(2, "BCC_STATE_ERROR");
        service = ServiceByRef(message.sessionRef);
        // An error can also answer a login, when the service still has no reference; then the user
        // id decides.
        if (!service)
            service = ServiceByUserId(message.userId);
        if (!service)
            break;
        service->DownNotification(LAYER_BCC_STATE_ERROR, message.errorValue);
        return kLayerOk;
    case SessionMessage::Refused:
        break;
    }
    if (message.kind != SessionMessage::Refused)
        m_trace.StateTrace(3, "error: no layer6 found");
    return RefuseMessage();
}

// Ends the services first, then the layers below and this one last. Each service leaves the chain
// before it is told, so the loop always moves on to the next head.
int CLayer5::RefuseMessage()
{
    m_trace.StateTrace(2, "error in layer5");
    StopCountDown();
    while (m_pServices) {
        auto *service = static_cast<CLayer6 *>(m_pServices);
        m_pServices = service->Delete();
        service->UnLinkDown(kSessionMessageRefused);
    }
    if (CLayer *lower = m_pLower) {
        m_pLower = nullptr;
        lower->UnLinkUp();
    }
    DeleteThis();
    return kSessionMessageRefused;
}

int CLayer5::DownNotification(std::uint32_t code, std::uint32_t parameter)
{
    TraceEntry("DownNotification");
    if (Ended())
        return kLayerOk;
    switch (EventOf(code)) {
    case LAYER_CONNECTED:
        // The first LAYER_CONNECTED brings the session up and goes on to all waiting services. A
        // later one announces another service, whose code is the parameter.
        if (SessionUp()) {
            StartService(parameter); // a further service on this connection
            return kLayerOk;
        }
        m_flags |= kSessionUp;
        SetColumn(4, m_context.Text(kTextConnected));
        break;
    case LAYER_DATAPIPE_SENT: {
        // The low word tells whose block was sent: 0 is a login or logout, 1 to 255 a session
        // reference. The transport layer's own request carries 0xFFFF and so reaches no service.
        const std::uint16_t transId = static_cast<std::uint16_t>(parameter & 0xFFFF);
        if (transId == 0)
            return kLayerOk;
        if (transId <= 0xFF)
            if (CLayer6 *service = ServiceByRef(static_cast<std::uint8_t>(transId)))
                service->DownNotification(code, parameter);
        return kLayerOk;
    }
    default:
        break;
    }
    // The walk uses a copy because a service may leave the chain while it handles the event. One
    // that was ended by an earlier call in this loop is skipped.
    for (CLayer6 *service : Services())
        if (!service->Ended())
            service->DownNotification(code, parameter);
    return kLayerOk;
}

int CLayer5::UpNotification(std::uint32_t code, std::uint32_t parameter)
{
    TraceEntry("UpNotification");
    if (Ended())
        return kLayerOk;
    if (EventOf(code) != LAYER_ERR_LAYER6TIMEOUT)
        return CLayer::UpNotification(code, parameter);
    // The parameter is a layer id, not a pointer, so a service that has gone from the table in the
    // meantime gives null and is ignored.
    auto *service = dynamic_cast<CLayer6 *>(m_context.layers.Find(parameter));
    m_trace.StateTrace(2, "LAYER_ERR_LAYER6TIMEOUT layer6 0x%8.8X", remote::TraceAddress(service));
    if (!service)
        return kLayerOk;
    TakeOut(service);
    service->UnLinkDown(0);
    // The last service has gone, but the connection stays for the release delay so that another
    // can use it.
    if (!m_pServices && !m_timer)
        StartCountDown();
    return kLayerOk;
}

// Called for a service that leaves. As long as others remain, only the chain changes. The last one
// either clears the connection now, with immediately set, or starts the countdown.
int CLayer5::UnLinkUp(CLayer6 *service, bool immediately)
{
    m_trace.StateTrace(1, "CLayer5::UnLinkUp[0x%8.8X] %s", remote::TraceAddress(this),
                       immediately ? "immediatly" : "");
    if (Ended())
        return kLayerOk;
    TakeOut(service);
    if (m_pServices)
        return kLayerOk;
    if (immediately) {
        StopCountDown();
        if (CLayer *lower = m_pLower) {
            m_pLower = nullptr;
            lower->UnLinkUp();
        }
        DeleteThis();
        return kLayerOk;
    }
    // A countdown that is already running keeps its start time.
    if (!m_timer)
        StartCountDown();
    return kLayerOk;
}

int CLayer5::UnLinkDown(std::uint32_t reason)
{
    TraceEntry("UnlinkDown");
    m_trace.StateTrace(2, "reason 0x%4.4X", reason);
    if (Ended())
        return kLayerOk;
    StopCountDown();
    // The connection has gone, so the lower layer is only forgotten and not told to unlink. The
    // services then get the reason one by one, each already out of the chain.
    m_pLower = nullptr;
    while (m_pServices) {
        auto *service = static_cast<CLayer6 *>(m_pServices);
        m_pServices = service->Delete();
        service->UnLinkDown(reason);
    }
    DeleteThis();
    return kLayerOk;
}

} // namespace pabxsvc
