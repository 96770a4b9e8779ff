/*
 * Receives the messages of the port and of the service libraries and turns them into call
 * handling, tray changes and counts. An incoming call is filtered by type and number, alerted and
 * shown in a call-in dialog, then refused, handed to a library or answered with a temporary
 * connection that identifies the service. Dialogs and temporary connections get ids from one
 * counter, and the port's later notifications are matched to them by that id. While a dialog runs,
 * further messages can arrive, so state is checked again after it returns. The port and the state
 * list must be set before a call can be taken.
 */
#include "remote/remotesvc/main_dialog.h"

#include "remote/include/capi_notification.h"
#include "remote/include/service_notification.h"
#include "remote/remotesvc/number_list.h"
#include "remote/remotesvc/rsres_ids.h"
#include "remote/remotesvc/tmp_connection.h"
#include "remote/statview/shared_messages.h"
#include "remote/statview/state_trace.h"

#include <cstring>
#include <unistd.h>

namespace remotesvc {
namespace {

constexpr std::uint64_t kAnimationTimer = 1;
// Four frames of 200 ms make one ringing cycle of 800 ms.
constexpr std::int64_t kAnimationMs = 200;
constexpr std::uint16_t kIgnore = 1;
constexpr std::uint16_t kUserBusy = 3;
constexpr std::uint32_t kCipUnrestrictedDigital = 2;

// The length is bounded by the buffer size, so a number that fills the buffer without a
// terminating zero is still read within it.
std::string Terminated(const char *buffer, std::size_t size) { return std::string(buffer, ::strnlen(buffer, size)); }

} // namespace

CMainDialog::CMainDialog(statview::StateTracer &trace, const platform::StringTable &texts, ManagerView &view,
                         Preferences &preferences)
    : MessageTarget("CMainDialog", "Marvik"), m_trace(trace), m_texts(texts), m_view(view),
      m_preferences(preferences)
{
    // This already calls the view, so the view must be fully usable before the manager is
    // constructed.
    SetTray(TrayState::Idle);
}

CMainDialog::~CMainDialog()
{
    DetachPort();
}

// Each DeleteTmp moves m_tmpConnections to what is left of the chain, which ends the loop. The
// port pointer is cleared last because the temporary connections hold a reference to the port. A
// second call, as from the destructor, finds an empty chain and does nothing.
void CMainDialog::DetachPort()
{
    while (m_tmpConnections)
        DeleteTmp(static_cast<CTmpConnection *>(m_tmpConnections));
    m_port = nullptr;
}

const char *CMainDialog::CountDownFormat() { return "Der Ruf wird in %d Sekunden abgewiesen."; }

platform::LResult CMainDialog::onMessage(const platform::Message &message)
{
    const auto &ids = statview::SharedMessages();
    // Isdnport and the service libraries run in this process; nobody else speaks for them.
    const bool own = message.senderPid == ::getpid();
    if (message.id == ids.capiNotification) {
        if (own)
            OnCapiNotify(message.wParam, message.lParam);
        else
            m_trace.StateTrace(1, "CAPI notification from process %d ignored", static_cast<int>(message.senderPid));
    } else if (message.id == ids.zynServiceNotification) {
        if (own)
            OnServiceNotify(message.wParam, message.lParam);
        else
            m_trace.StateTrace(1, "service notification from process %d ignored", static_cast<int>(message.senderPid));
    } else if (message.id == platform::kMsgTimer && message.wParam == kAnimationTimer) {
        // 124 -> 125 -> 126 -> 127 -> 124 ...
        m_trayIcon = m_animation >= 4 ? kIconRinging : kIconRinging + m_animation;
        // Holds the offset of the next frame. From m_animation 1 the icon is 125 and the offset
        // becomes 125 - 123 = 2; after 127 it is 4, which brings the icon back to 124 and the
        // offset to 1.
        m_animation = m_trayIcon - (kIconRinging - 1);
        m_view.ShowTrayIcon(m_trayIcon, kStrTipRinging);
    }
    return 0;
}

// The meaning of lParam depends on the event: an id given out by NextId, a connection, a data pipe
// or a pointer to a receive record. It is reduced to 32 bits up front, and only DataPipeReceive
// goes back to the full value.
void CMainDialog::OnCapiNotify(platform::WParam wParam, platform::LParam lParam)
{
    const std::uint32_t parameter = remote::IdOfMessageParameter(static_cast<std::uintptr_t>(lParam));
    // Only high words from 1 to 0x80 get through to the switch; anything else is traced and
    // dropped.
    if (wParam < 0x10000 || wParam > 0x80FFFF) {
        m_trace.StateTrace(1, "unknown CAPI message");
        return;
    }
    switch (remote::CapiEventOf(wParam)) {
    case remote::CapiEvent::Connected:
        StopRinging();
        // A set, so a repeated notification for the same parameter counts as one connection.
        m_connected.insert(parameter);
        SetTray(TrayState::Connected);
        break;
    case remote::CapiEvent::Disconnected:
        Disconnected(parameter);
        break;
    case remote::CapiEvent::ErrListen:
        m_view.Tell(kStrListenFailed);
        break;
    case remote::CapiEvent::IncomingCall:
        IncomingCallArrived(static_cast<remote::ConnectionId>(parameter));
        break;
    case remote::CapiEvent::DataPipeOpened:
        // FindTmp gives null when the id belongs to no temporary connection, and the event is then
        // dropped.
        if (auto *tmp = FindTmp(parameter))
            tmp->SendIdentificationQuery();
        break;
    case remote::CapiEvent::DataPipeClosed:
    case remote::CapiEvent::DataPipeSent:
        m_trace.StateTrace(2, "OnCapiNotify: event 0x%4.4X", static_cast<unsigned>(remote::CapiEventOf(wParam)));
        break;
    case remote::CapiEvent::DataPipeOpen: {
        // Here the parameter is the pipe, not one of our ids, so the port is asked for the message
        // parameter that belongs to the pipe, and that leads to the temporary connection.
        const auto pipe = static_cast<remote::DataPipeId>(parameter);
        std::uintptr_t pipeParameter = 0;
        if (m_port && m_port->GetMsgParameter(pipe, &pipeParameter) == 0)
            if (auto *tmp = FindTmp(remote::IdOfMessageParameter(pipeParameter)))
                tmp->AnswerDataPipe(pipe);
        break;
    }
    case remote::CapiEvent::DataPipeReceive: {
        // Sent, never posted, by the port of this process: the record is valid now.
        const auto *record = reinterpret_cast<const remote::DataPipeReceiveRecord *>(lParam);
        if (!record)
            break;
        // A true result means the temporary connection has finished. It is deleted here and not
        // inside its own method, and tmp must not be used afterwards.
        if (auto *tmp = FindTmp(remote::IdOfMessageParameter(record->messageParameter)))
            if (tmp->ReceiveIdentificationData(*record))
                DeleteTmp(tmp);
        break;
    }
    default:
        m_trace.StateTrace(1, "unknown CAPI message");
        break;
    }
}

// The id belongs either to an open call-in dialog or to a temporary connection. A dialog is only
// cancelled, since it lives on the stack of IncomingCallArrived, which removes the map entry
// itself once the dialog returns.
void CMainDialog::Disconnected(std::uint32_t parameter)
{
    if (auto dialog = m_callInDialogs.find(parameter); dialog != m_callInDialogs.end())
        dialog->second->Cancel();
    else if (auto *tmp = FindTmp(parameter))
        DeleteTmp(tmp);
    StopRinging();
    m_connected.erase(parameter);
    // With two connections, the end of one leaves the tray on Connected; it goes to Idle when the
    // set is empty.
    SetTray(m_connected.empty() ? TrayState::Idle : TrayState::Connected);
}

// Runs from the check of the call to its answer and blocks while the dialog is open. Every refusal
// must answer the call before returning, except when the port has gone in the meantime.
void CMainDialog::IncomingCallArrived(remote::ConnectionId call)
{
    if (!m_port)
        return;
    std::uint32_t cip = 0;
    // A call whose type can't be read is treated like one of the wrong type and ignored.
    if (m_port->GetConnectionType(call, &cip) != 0 || cip != kCipUnrestrictedDigital) {
        m_port->AnswerConnect(call, kIgnore, 0, 0, nullptr, 2);
        return;
    }
    IncomingCall incoming;
    incoming.connection = call;
    char calling[remote::kIsdnNumberSize] = {};
    char called[remote::kIsdnNumberSize] = {};
    m_port->GetCallingNumber(call, calling);
    m_port->GetCallingSubAddress(call, incoming.callingSubaddress.data(),
                                 static_cast<std::uint32_t>(incoming.callingSubaddress.size()));
    m_port->GetCalledNumber(call, called);
    incoming.callingNumber = Terminated(calling, sizeof calling);
    incoming.calledNumber = Terminated(called, sizeof called);

    // With checking on and an empty number list no called number passes, so every call is ignored.
    if (m_preferences.checkNumbers && !CalledNumberPasses(incoming.calledNumber, m_preferences.calledNumbers)) {
        m_trace.StateTrace(1, "called number %s is not valid", incoming.calledNumber.c_str());
        m_port->AnswerConnect(call, kIgnore, 0, 0, nullptr, 2);
        return;
    }

    m_port->Alert(call);
    SetTray(TrayState::Ringing);
    // SetTray has just shown the first frame, so the first tick continues with the second. The
    // timer then runs until Connected or Disconnected stops it.
    m_animation = 1;
    setTimer(kAnimationTimer, kAnimationMs);

    CCallInDlg dialog(incoming, m_texts.text(kStrAskCaller), CountDownFormat());
    const std::uint32_t dialogId = NextId();
    // The dialog is entered before the port learns its id, so that a disconnect carrying this id
    // finds it and can cancel it.
    m_callInDialogs[dialogId] = &dialog;
    m_port->SetParameter(call, handle(), dialogId);
    dialog.Open(m_libraries, m_preferences.confirmCall, loop() ? loop()->clock().monotonicMs() : 0);
    // Open can settle the result by itself; the window is run only if it is still undecided.
    if (dialog.result() == CCallInDlg::Result::Open)
        m_view.RunCallIn(dialog);
    // The map holds a pointer to a local object, so the entry must go before any return below.
    m_callInDialogs.erase(dialogId);
    if (!m_port || !m_states)
        return; // the program ended while the dialog was open, and the port with it

    if (dialog.result() != CCallInDlg::Result::Ok) {
        m_port->AnswerConnect(call, kUserBusy, 0, 0, nullptr, 2);
        return;
    }
    // A code other than 0 names the service to hand the call to. With 0 the call is answered here
    // and the caller's service is identified over a data pipe first.
    if (dialog.ChosenCode() != 0) {
        if (!HandOverCall(m_libraries, call, remote::kNoDataPipe, incoming.calledNumber.c_str(),
                          incoming.callingNumber.c_str(), incoming.callingSubaddress.data(), dialog.ChosenCode())) {
            // Left alerted the call would hold the line until the caller gives up.
            m_trace.StateTrace(1, "No Service found for code 0x%8.8X", dialog.ChosenCode());
            m_port->AnswerConnect(call, kUserBusy, 0, 0, nullptr, 2);
        }
        return;
    }
    const std::uint32_t tmpId = NextId();
    auto *tmp = new CTmpConnection(m_trace, m_texts, *m_port, *m_states, m_libraries, call, tmpId, m_tmpConnections);
    // The new id replaces the dialog's as the call's parameter, so later events for this call
    // reach the temporary connection through FindTmp.
    m_port->AnswerConnect(call, 0, handle(), tmpId, nullptr, 2);
    tmp->StartWaitingForPipe();
}

// The high word of wParam is the command. Both counts stop at 0, so an unmatched unregister or
// unlock can't make them negative and hide a later register or lock from ConfirmExit.
void CMainDialog::OnServiceNotify(platform::WParam wParam, platform::LParam lParam)
{
    switch (remote::HighWord(wParam)) {
    case remote::SVC_REGISTER:
        ++m_registered;
        break;
    case remote::SVC_UNREGISTER:
        if (m_registered > 0)
            --m_registered;
        break;
    case remote::SVC_CONFIGDLG:
        if (m_view.RunPreferences(m_preferences)) {
            // The libraries get the list in its stored form, zero-terminated texts in one string,
            // and only after OK.
            const std::string list = BuildNumberList(m_preferences.calledNumbers);
            for (auto &library : m_libraries)
                library->CheckInCallNumbers(list);
        }
        break;
    case remote::SVC_LOCKREMOTESVC:
        if (lParam != 0)
            ++m_locks;
        else if (m_locks > 0)
            --m_locks;
        break;
    default:
        m_trace.StateTrace(1, "UNKNOWN_MESSAGE");
        break;
    }
}

bool CMainDialog::ConfirmExit()
{
    if (m_registered > 0 || m_locks > 0)
        return m_view.AskExit();
    return true;
}

// With both counts at 0, ConfirmExit returns true without asking.
void CMainDialog::ClearCounts()
{
    m_registered = 0;
    m_locks = 0;
}

// 0 stands for no id, which holds because NextId never returns it.
CTmpConnection *CMainDialog::FindTmp(std::uint32_t parameter)
{
    if (!m_tmpConnections || parameter == 0)
        return nullptr;
    return static_cast<CTmpConnection *>(m_tmpConnections->Search(parameter));
}

// Delete returns the chain that remains, which must be stored before the object is freed.
void CMainDialog::DeleteTmp(CTmpConnection *tmp)
{
    m_tmpConnections = tmp->Delete();
    delete tmp;
}

// After 0xFFFFFFFF the counter wraps to 0 and is moved on to 1.
std::uint32_t CMainDialog::NextId()
{
    if (++m_lastId == 0)
        ++m_lastId;
    return m_lastId;
}

// Doesn't touch the animation timer. A running one would overwrite the icon at its next tick, so
// callers leaving the ringing state call StopRinging first.
void CMainDialog::SetTray(TrayState state)
{
    m_tray = state;
    m_trayIcon = state == TrayState::Idle ? kIconIdle : state == TrayState::Ringing ? kIconRinging : kIconConnected;
    m_view.ShowTrayIcon(m_trayIcon, state == TrayState::Idle      ? kStrTipIdle
                                    : state == TrayState::Ringing ? kStrTipRinging
                                                                  : kStrTipConnected);
}

void CMainDialog::StopRinging() { killTimer(kAnimationTimer); }

} // namespace remotesvc
