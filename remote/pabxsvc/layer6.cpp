/*
 * Carries one service through login, data transfer and logout, driven by window messages from the
 * client and by notifications from the session layer below. LinkUp starts a service a client asked
 * for and logs in as soon as the connection stands; LinkDown starts one for an incoming call,
 * which first waits for the route dialog's answer and then for the client's connect response.
 * m_flags holds the stage reached, and one timer, restarted at each stage, limits the wait.
 * UnLinkUp ends the service from this side and UnLinkDown from below; both finish with DeleteThis,
 * so code that calls something able to end the service checks Ended() before it goes on.
 */
#include "remote/pabxsvc/layer6.h"

#include "platform/message_target.h"
#include "platform/messaging.h"
#include "remote/include/isdnport_interface.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/app_chain.h"
#include "remote/pabxsvc/layer3.h"
#include "remote/pabxsvc/layer5.h"
#include "remote/pabxsvc/service_kind.h"
#include "remote/statview/state_trace.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unistd.h>

namespace pabxsvc {

namespace {
constexpr std::uint64_t kServiceTimer = 1;
constexpr int kSendAreaLockMs = 1000;
// Goes to the client as the parameter of SVC_ERROR when layer 4 reports a timeout.
constexpr std::uint16_t kTransportTimeoutError = 14;

// Wipes a string's characters before it is dropped.
void Wipe(std::string &text)
{
    // Overwriting comes first because clear() just sets the length to zero and would leave the old
    // characters in the buffer.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

// An abandoned mutex counts as held: its last owner ended without releasing it, but the lock has
// passed to the caller, who has to unlock it as after a normal lock.
bool Holds(platform::LockResult result)
{
    return result == platform::LockResult::Locked || result == platform::LockResult::Abandoned;
}
} // namespace

CLayer6::CLayer6(LayerContext &context) : CLayer(context)
{
    TraceEntry("Constructor");
    // The handler captures this, so the window must not outlive the object; m_window owns it and
    // goes with the other members. The service message is a value from the context, not a
    // constant, hence the comparison instead of a switch.
    m_window = MakeWindow("Layer6", [this](const platform::Message &message) -> platform::LResult {
        if (message.id == platform::kMsgTimer && message.wParam == kServiceTimer) {
            OnTimer();
            return 0;
        }
        if (message.id == m_context.serviceMessage)
            return OnZynServiceNotify(message);
        return 0;
    });
    m_rowKey = remote::StateRowData::serviceLayer(this);
}

// The dialog is closed in the body because Window() still needs m_window, which is destroyed after
// it. The password is wiped here too, for a service that ends before Login() has done so.
CLayer6::~CLayer6()
{
    TraceEntry("Destructor");
    StopTimer();
    if (m_routeDialogOpen && m_context.routeDialogs)
        m_context.routeDialogs->Close(Window());
    Wipe(m_password);
    Wipe(m_userName);
    m_objects.close();
}

platform::Handle CLayer6::Window() const { return m_window->handle(); }

// An incoming service has no kind until the route dialog is answered, so the traces need a
// substitute name.
std::string CLayer6::KindName() const { return m_kind ? m_kind->Name() : "unknown"; }

// Each wait uses the same timer id. OnTimer() finds out from m_flags which wait has run out, so
// set the matching flag wherever a timer is started.
void CLayer6::StartTimer(std::int64_t ms) { m_timer = m_window->setTimer(kServiceTimer, ms); }

void CLayer6::StopTimer()
{
    if (m_timer)
        m_window->killTimer(kServiceTimer);
    m_timer = false;
}

// Does nothing while no client window is known, for example on an incoming call before the connect
// response, so callers need not check.
void CLayer6::PostToClient(platform::WParam wParam, platform::LParam lParam)
{
    if (m_clientWindow)
        platform::postMessage(m_clientWindow, m_context.serviceMessage, wParam, lParam);
}

// The registration travels as its address in lParam, 0 if the service has none.
void CLayer6::PostToKind()
{
    if (m_kind && m_kind->Window())
        platform::postMessage(m_kind->Window(), m_context.serviceMessage,
                              remote::MakeSvcCommand(remote::SVC_DISCONNECT),
                              static_cast<platform::LParam>(reinterpret_cast<std::intptr_t>(m_pRegistration)));
}

// Looks for a connection between the same two numbers, whichever side set it up. For an incoming
// one the numbers are compared crosswise: a call from 20 to 10 has calling 20 and called 10, and
// it serves a client that wants to call 20 from 10. A matching connection without a session layer
// does not stop the search.
CLayer5 *CLayer6::FindRunningSession(const std::string &called, const std::string &calling) const
{
    if (!m_context.connections)
        return nullptr;
    for (remote::CChainLink *link = *m_context.connections; link; link = link->m_pNext) {
        auto *connection = dynamic_cast<CLayer3 *>(link);
        if (!connection || connection->Ended())
            continue;
        const bool same = connection->Outgoing()
                              ? connection->CalledNumber() == called && connection->CallingNumber() == calling
                              : connection->CallingNumber() == called && connection->CalledNumber() == calling;
        if (!same)
            continue;
        if (CLayer5 *session = connection->SessionLayer())
            return session;
    }
    return nullptr;
}

// Reads count strings from "fmSend" under its mutex. count must be at least 3, since count - 3 is
// unsigned: with 5 strings the wiped ones are 2 and 3, with 3 strings 0 and 1. On failure strings
// is left unchanged.
bool CLayer6::ReadCredentials(std::size_t count, std::vector<std::string> &strings)
{
    auto &mutex = m_objects.sendMutex();
    if (!Holds(mutex.lock(kSendAreaLockMs))) {
        m_trace.StateTrace(2, "mxSend not released");
        return false;
    }
    const std::span<std::uint8_t> area = m_objects.send();
    auto read = remote::ReadAreaStrings(area, count);
    if (read) {
        // The user name and the password are count-3 and count-2: wipe them in the
        // area now that they are read.
        std::size_t at = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t size = (*read)[i].size();
            if (i == count - 3 || i == count - 2)
                std::fill_n(area.begin() + static_cast<std::ptrdiff_t>(at), size, std::uint8_t{0});
            // One more for the zero that ends each string: after "ab" at offset 0 the next string
            // starts at 3.
            at += size + 1;
        }
        // Moved out after the loop, which still needs the sizes. The optional keeps its now empty
        // vector, so has_value() below still reports success.
        strings = std::move(*read);
    }
    mutex.unlock();
    if (!read)
        m_trace.StateTrace(2, "fmSend holds no strings");
    return read.has_value();
}

// The order matters: the areas must be open before the strings can be read, and the numbers must
// be known before a running session can be looked for. kind may be null, which gives user id 0 and
// no subaddress.
int CLayer6::LinkUp(ServiceKind *kind, CAppChain *registration, platform::Handle clientWindow,
                    remote::StateList *stateList)
{
    TraceEntry("LinkUp");
    if (Ended())
        return kConnectFailed;
    m_kind = kind;
    m_userId = kind ? kind->UserId() : 0;
    m_pRegistration = registration;
    m_clientWindow = clientWindow;
    m_pStateList = stateList;
    m_outgoing = true;

    std::string error;
    // The client has created the areas under its own window handle, so they are opened here and
    // not created.
    if (!m_objects.open(clientWindow, remote::SessionObjects::Mode::OpenExisting, &error)) {
        m_trace.StateTrace(2, "areas not opened: %s", error.c_str());
        return kAreaUnavailable;
    }
    std::vector<std::string> strings;
    if (!ReadCredentials(5, strings))
        return kAreaUnavailable;
    m_calling = strings[0];
    m_called = strings[1];
    m_userName = strings[2];
    m_password = strings[3];
    m_application = strings[4];
    // The members hold their own copies now, so the local ones are wiped at once.
    Wipe(strings[2]);
    Wipe(strings[3]);
    m_trace.StateTrace(2, "calling number %s", m_calling.c_str());
    m_trace.StateTrace(2, "called number %s", m_called.c_str());
    m_trace.StateTrace(2, "application %s", m_application.c_str());

    if (CLayer5 *session = FindRunningSession(m_called, m_calling)) {
        m_trace.StateTrace(2, "existing connection found: layer 5 0x%8.8X", remote::TraceAddress(session));
        m_pLower = session;
    }
    AddRow(KindName(), 2);
    SetColumn(1, m_application);
    SetColumn(2, m_called);
    SetColumn(3, m_context.Text(kTextOutgoing));

    // A second service between the same numbers shares the session found above; a new session
    // layer is made just when there is none.
    if (!m_pLower)
        m_pLower = new CLayer5(m_context);
    auto *session = static_cast<CLayer5 *>(m_pLower);
    int result = session->LinkUp(this, stateList, m_called, m_calling, kind ? kind->CallingSubaddress() : nullptr);
    if (result == kLayerOk) {
        Login();
    } else if (result == kLowerLayersConnecting) {
        // Login() follows later, when DownNotification() gets LAYER_CONNECTED. For the caller this
        // wait is a success, so the result becomes 0.
        SetColumn(4, m_context.Text(kTextWaitingForConnection));
        result = kLayerOk;
    } else {
        m_pLower = nullptr; // the session layer of the attempt has ended
        SetColumn(4, m_context.Text(kTextConnectFailed));
    }

    // The handle of this service's window is left at the start of "fmReceive", where the client
    // can find out where to send its messages. This happens after a failed attempt too, and a
    // mutex that stays locked does not change the result.
    auto &mutex = m_objects.receiveMutex();
    if (Holds(mutex.lock(kClientReceiveTimeoutMs))) {
        const platform::Handle own = Window();
        std::memcpy(m_objects.receive().data(), &own, sizeof own);
        mutex.unlock();
    } else {
        m_trace.StateTrace(2, "mxReceive not released");
    }
    return result;
}

// Prepares an incoming service without a kind or a client: the row starts with an empty name, and
// both are settled in OnRouteDialog(). Column 2 shows the other party, here the calling number,
// where LinkUp() shows the called one.
int CLayer6::LinkDown(CLayer5 *lower, remote::StateList *stateList, const std::string &called,
                      const std::string &calling, std::uint32_t serviceCode)
{
    TraceEntry("LinkDown");
    m_trace.StateTrace(2, "service code 0x%8.8X", serviceCode);
    if (Ended())
        return kAreaUnavailable;
    m_pLower = lower;
    m_pStateList = stateList;
    m_called = called;
    m_calling = calling;
    m_serviceCode = serviceCode;
    m_outgoing = false;
    AddRow("", 2);
    SetColumn(2, m_calling);
    SetColumn(3, m_context.Text(kTextIncoming));

    std::string error;
    // No client window exists yet, so the areas are named after this service's own window. Areas
    // that exist already are refused, so that the service does not share those of another session.
    if (!m_objects.open(Window(), remote::SessionObjects::Mode::Create, &error) || !m_objects.created()) {
        m_trace.StateTrace(2, "areas not created: %s", error.empty() ? "exist already" : error.c_str());
        m_objects.close();
        SetColumn(4, m_context.Text(kTextAreasUnavailable));
        return kAreaUnavailable;
    }
    remote::WriteAreaStrings(m_objects.receive(), {m_calling, m_called});
    if (m_context.routeDialogs) {
        // Set before Open(), so that an answer arriving while Open() runs finds the flag in place.
        m_routeDialogOpen = true;
        m_context.routeDialogs->Open(Window(), m_called, m_calling, m_serviceCode);
    }
    return kLayerOk;
}

bool CLayer6::SenderAllowed(const platform::Message &message) const
{
    const std::uint16_t code = remote::LowWord(message.wParam);
    if (code == remote::SVC_ROUTEDLG)
        return message.senderPid == ::getpid();
    pid_t client = 0;
    if (m_clientWindow)
        client = platform::targetProcessId(m_clientWindow);
    else if (m_pRegistration)
        client = m_pRegistration->ClientProcess();
    // A process id of 0 means that no client is known, and then the message is refused even if its
    // sender is also given as 0.
    return client != 0 && message.senderPid == client;
}

platform::LResult CLayer6::OnZynServiceNotify(const platform::Message &message)
{
    m_trace.StateTrace(1, "CLayer6::OnZynServiceNotify[%s: 0x%8.8X]", KindName().c_str(),
                       remote::TraceAddress(this));
    if (Ended())
        return 0;
    if (!SenderAllowed(message)) {
        m_trace.StateTrace(2, "message 0x%4.4X from process %d refused", remote::LowWord(message.wParam),
                           static_cast<int>(message.senderPid));
        return 0;
    }
    switch (remote::LowWord(message.wParam)) {
    case remote::SVC_ROUTEDLG:
        return OnRouteDialog(remote::HighWord(message.wParam), static_cast<std::uint32_t>(message.lParam));
    case remote::SVC_CONNECT_RESP:
        return OnConnectResponse(static_cast<platform::Handle>(message.lParam), message.senderPid);
    case remote::SVC_DISCONNECT_IND:
        return OnDisconnectRequest(message.lParam != 0);
    case remote::SVC_SENDDATA: {
        // lParam packs both values, the length in the low 16 bits and the data id in the high
        // ones: 0x00070010 is a block of 16 bytes with id 7.
        const std::uint16_t length = static_cast<std::uint16_t>(message.lParam & 0xFFFF);
        const std::uint16_t dataId = static_cast<std::uint16_t>((message.lParam >> 16) & 0xFFFF);
        m_trace.StateTrace(2, "SVC_SENDDATA: lenght %d, id %d", length, dataId);
        return OnSend(length, dataId);
    }
    default:
        return 0;
    }
}

// Picks the first kind that accepts the numbers and the service code, and lets it start or tell a
// client. If that client cannot be started the service ends; later kinds are not tried. Otherwise
// the service waits up to 30 s for SVC_CONNECT_RESP.
platform::LResult CLayer6::OnRouteDialog(std::uint16_t answer, std::uint32_t serviceCode)
{
    if (m_routeDialogOpen && m_context.routeDialogs)
        m_context.routeDialogs->Close(Window());
    m_routeDialogOpen = false;
    if (answer == remote::kRouteDialogCancel) {
        UnLinkUp(false);
        return 0;
    }
    m_serviceCode = serviceCode;
    for (ServiceKind *kind : m_context.kinds) {
        if (kind->CheckCallAcceptance(m_called, m_calling, serviceCode) != 0)
            continue;
        m_kind = kind;
        CAppChain *registration = nullptr;
        const int result = kind->Establish(this, &registration);
        // Establish() can end this service, so nothing of it may be touched before this check.
        if (Ended())
            return 0;
        if (result == kClientStartFailed) {
            UnLinkUp(false);
            return 0;
        }
        // Needed before the client answers: with no client window known, SenderAllowed() takes the
        // connect response from this registration's process.
        m_pRegistration = registration;
        m_userId = kind->UserId();
        SetColumn(0, kind->Name());
        SetColumn(1, registration ? registration->m_application : std::string());
        SetColumn(4, m_context.Text(result == kClientStarted ? kTextClientStarted : kTextClientTold));
        m_flags |= kWaitingForClient;
        StartTimer(kClientTimeoutMs);
        return 0;
    }
    m_trace.StateTrace(2, "no service kind accepts service code 0x%8.8X", serviceCode);
    UnLinkUp(false);
    return 0;
}

platform::LResult CLayer6::OnConnectResponse(platform::Handle clientWindow, pid_t sender)
{
    // The client names the window its notifications go to: it must be its own.
    if (platform::targetProcessId(clientWindow) != sender) {
        m_trace.StateTrace(2, "client window of another process refused");
        return 0;
    }
    StopTimer();
    m_flags &= ~kWaitingForClient;
    // Stored before the strings are read, so that EndForClientFault() can still tell the client if
    // they are unreadable.
    m_clientWindow = clientWindow;
    std::vector<std::string> strings;
    if (!m_objects.isOpen() || !ReadCredentials(3, strings)) {
        EndForClientFault("fmSend unreadable");
        return 0;
    }
    m_userName = strings[0];
    m_password = strings[1];
    m_application = strings[2];
    Wipe(strings[0]);
    Wipe(strings[1]);
    Login();
    SetColumn(1, m_application);
    return 0;
}

// Sends the login and starts the 5 s wait for its answer. The result of BCC_Login() is not looked
// at: if nothing went out, no answer comes and OnTimer() deals with it.
void CLayer6::Login()
{
    auto *session = static_cast<CLayer5 *>(m_pLower);
    if (session)
        session->BCC_Login(m_userId, m_userName, m_password);
    Wipe(m_password); // needed for this one message only
    SetColumn(4, m_context.Text(kTextLoggingIn));
    m_flags |= kLoginSent;
    StartTimer(kSessionTimeoutMs);
}

// Needs the session reference from the login's answer and the user name, which is why the name is
// kept after login while the password is not. kLoggedIn stays set; kLogoutSent marks the wait.
void CLayer6::Logout()
{
    if (auto *session = static_cast<CLayer5 *>(m_pLower))
        session->BCC_Logout(SessionRef(), m_userId, m_userName);
    SetColumn(4, m_context.Text(kTextLoggingOut));
    m_flags |= kLogoutSent;
    StartTimer(kSessionTimeoutMs);
}

platform::LResult CLayer6::OnDisconnectRequest(bool immediately)
{
    // Kept for later: after a logout the service ends in DownNotification(), which passes this on
    // to UnLinkUp().
    m_immediately = immediately;
    SetColumn(4, m_context.Text(kTextServiceEnding));
    if (!(m_flags & kLoggedIn)) {
        StopTimer();
        UnLinkUp(immediately);
        return 0;
    }
    Logout();
    return 0;
}

// Ends the service when the client no longer plays its part. The client is told first, because
// clearing the window turns later PostToClient() calls into no-ops. A logged-in service logs out
// and ends on the answer; if the logout is already under way, or there was no login, it ends at
// once.
void CLayer6::EndForClientFault(const char *cause)
{
    m_trace.StateTrace(2, "%s: service ended", cause);
    PostToClient(remote::MakeSvcMessage(remote::SVC_DISCONNECT), 0);
    m_clientWindow = 0; // nothing more goes to it
    if ((m_flags & kLoggedIn) && !(m_flags & kLogoutSent)) {
        Logout();
        return;
    }
    StopTimer();
    UnLinkUp(false);
}

int CLayer6::OnSend(std::size_t length, std::uint16_t dataId)
{
    m_trace.StateTrace(1, "CLayer6::OnSend[0x%8.8X] length %d, id %d", remote::TraceAddress(this),
                       static_cast<int>(length), dataId);
    if (Ended() || !m_pLower || !m_objects.isOpen())
        return kSendRefused;
    // The length comes from the client's message and can be up to 65535, so it must be checked
    // before the copy into the fixed block. A length of 0 passes.
    if (length > CLayer5::kMaxData) {
        m_trace.StateTrace(2, "block too long");
        return kSendRefused;
    }
    // A local copy lets the mutex go before the lower layers run, so the client is not held up
    // while they send.
    std::array<std::uint8_t, CLayer5::kMaxData> block;
    auto &mutex = m_objects.sendMutex();
    if (!Holds(mutex.lock(kSendAreaLockMs))) {
        m_trace.StateTrace(2, "mxSend not released");
        return kSendRefused;
    }
    std::memcpy(block.data(), m_objects.send().data(), length);
    mutex.unlock();
    return static_cast<CLayer5 *>(m_pLower)->OnSend(block.data(), length, dataId, SessionRef());
}

// Hands a block to the client and waits for its answer, so that the next block does not overwrite
// "fmReceive" before the client has had its turn. The two waits can hold the caller for about 2 s,
// 1000 ms for the mutex and 1000 ms for the answer. A client fault ends this service but still
// returns 0 to the session layer.
int CLayer6::OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id)
{
    m_trace.StateTrace(1, "CLayer6::OnReceive[0x%8.8X] length %d, id %d", remote::TraceAddress(this),
                       static_cast<int>(length), id);
    if (Ended())
        return kLayerOk;
    if (!m_objects.isOpen() || !m_clientWindow) {
        EndForClientFault("no client for a received block");
        return kLayerOk;
    }
    if (length > remote::kSessionAreaSize) {
        EndForClientFault("received block longer than fmReceive");
        return kLayerOk;
    }
    auto &mutex = m_objects.receiveMutex();
    if (!Holds(mutex.lock(kClientReceiveTimeoutMs))) {
        EndForClientFault("mxReceive not released");
        return kLayerOk;
    }
    // An empty block may come with a null pointer, which memcpy does not allow even for 0 bytes.
    if (length)
        std::memcpy(m_objects.receive().data(), data, length);
    // Released before the client is told, since the client needs the mutex to read the block.
    mutex.unlock();
    const platform::SendResult told =
        platform::sendMessage(m_clientWindow, m_context.serviceMessage, remote::MakeSvcMessage(remote::SVC_DATARECEIVED),
                              remote::MakeSvcDataWord(id, static_cast<std::uint16_t>(length)),
                              kClientReceiveTimeoutMs);
    // The service may have ended during the wait, and then there is nothing left to end.
    if (!told.delivered() && !Ended())
        EndForClientFault("SVC_DATARECEIVED not answered");
    return kLayerOk;
}

int CLayer6::UpNotification(std::uint32_t code, std::uint32_t parameter)
{
    TraceEntry("UpNotification");
    (void)code;
    (void)parameter;
    return kLayerOk;
}

int CLayer6::DownNotification(std::uint32_t code, std::uint32_t parameter)
{
    TraceEntry("DownNotification");
    if (Ended())
        return kLayerOk;
    switch (EventOf(code)) {
    case LAYER_CONNECTED:
        Login();
        break;
    case LAYER_DATAPIPE_SENT:
        PostToClient(remote::MakeSvcMessage(remote::SVC_DATASENT, EventInfoOf(code)), parameter);
        break;
    case LAYER_BCC_STATE_OK:
        // An OK matters here as the answer to a logout; at other times it is ignored.
        if (m_flags & kLogoutSent) {
            StopTimer();
            UnLinkUp(m_immediately);
        }
        break;
    case LAYER_BCC_STATE_TRANSID:
        StopTimer();
        // Login is no longer pending, so a later error is passed on to the client without ending
        // the service.
        m_flags = (m_flags & ~kLoginSent) | kLoggedIn;
        // The low 16 bits are kept, and SessionRef() uses the lowest byte of them: 0x0001021F is
        // stored as 0x021F and gives the reference 0x1F. The client gets the whole parameter.
        m_dwValue = parameter & 0xFFFF;
        PostToClient(remote::MakeSvcMessage(remote::SVC_CONNECTED), parameter);
        SetColumn(4, m_context.Text(kTextLoggedIn));
        break;
    case LAYER_BCC_STATE_ERROR:
        PostToClient(remote::MakeSvcMessage(remote::SVC_ERROR), parameter);
        if (m_flags & (kLoginSent | kLogoutSent)) {
            StopTimer();
            // The error goes in the high word and 4 in the low word, so error 3 gives 0x00030004.
            // It is posted before UnLinkUp(), which ends the object and sends the client nothing
            // itself.
            PostToClient(static_cast<platform::WParam>(static_cast<std::uint32_t>(parameter << 16) + 4u), 0);
            UnLinkUp(m_immediately);
        }
        break;
    case LAYER_ERR_LAYER4TIMEOUT:
        PostToClient(remote::MakeSvcMessage(remote::SVC_ERROR), kTransportTimeoutError);
        break;
    default:
        break;
    }
    return kLayerOk;
}

void CLayer6::OnTimer()
{
    m_trace.StateTrace(1, "CLayer6::OnTimer[%s: 0x%8.8X]", KindName().c_str(), remote::TraceAddress(this));
    if (Ended())
        return;
    // Stopped first, so that one start gives one timeout.
    StopTimer();
    if (m_flags & kWaitingForClient) {
        SetColumn(4, m_context.Text(kTextClientTimeout));
        m_trace.StateTrace(2, "APPLOADING/AWAITING_RESP time out");
    } else if (m_flags & kLoginSent) {
        SetColumn(4, m_context.Text(kTextLoginTimeout));
        m_trace.StateTrace(2, "LOGIN_REQ time out");
    } else if (m_flags & kLogoutSent) {
        SetColumn(4, m_context.Text(kTextLogoutTimeout));
        m_trace.StateTrace(2, "LOGOUT_REQ time out");
    }
    // With a session below, the service does not end itself here but reports the timeout under its
    // Id() and leaves the next step to that layer. Without one it ends directly, and reason 0
    // keeps the timeout text in the row.
    if (m_pLower)
        m_pLower->UpNotification(LAYER_ERR_LAYER6TIMEOUT, Id());
    else
        UnLinkDown(0);
}

int CLayer6::UnLinkUp(bool immediately)
{
    TraceEntry("UnLinkUp");
    if (Ended())
        return kLayerOk;
    StopTimer();
    m_pUpper = nullptr;
    if (auto *session = static_cast<CLayer5 *>(m_pLower)) {
        // Cleared before the call, so that anything the session calls back finds this service
        // already detached.
        m_pLower = nullptr;
        session->UnLinkUp(this, immediately);
    }
    PostToKind();
    RemoveRow();
    // Last, because nothing of the object may be used afterwards.
    DeleteThis();
    return kLayerOk;
}

// The layer below is ending the service, so the pointer to it is dropped without calling its
// UnLinkUp(). Unlike UnLinkUp(), this tells the client, with the reason in the high word: reason
// 0x3302 gives 0x33020004.
int CLayer6::UnLinkDown(std::uint32_t reason)
{
    TraceEntry("UnLinkDown");
    m_trace.StateTrace(2, "reason 0x%4.4X", reason);
    if (Ended())
        return kLayerOk;
    StopTimer();
    m_pLower = nullptr;
    if (reason != 0)
        SetColumn(4, ReasonText(kTextServiceEnded, reason, m_context.port));
    PostToClient(static_cast<platform::WParam>((reason << 16) + 4u), 0);
    PostToKind();
    RemoveRow();
    DeleteThis();
    return kLayerOk;
}

} // namespace pabxsvc
