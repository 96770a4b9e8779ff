#pragma once
// CMainDialog without its widget: the manager's target that Isdnport and the
// service libraries talk to. It checks every incoming call, lets the libraries offer
// services, runs the call-in dialog, hands the call over or identifies its service,
// keeps the counts that decide whether leaving asks first, and the tray's state.
// The windows (tray, dialogs, message boxes) are behind ManagerView.

#include "platform/message_target.h"
#include "remote/chain/chain_link.h"
#include "platform/strings.h"
#include "remote/include/isdnport_interface.h"
#include "remote/include/service_lists.h"
#include "remote/remotesvc/call_in_dialog.h"
#include "remote/remotesvc/preferences.h"
#include "remote/remotesvc/service_library.h"

#include <cstdint>
#include <map>
#include <set>

namespace statview {
class StateTracer;
}

namespace remotesvc {

class CTmpConnection;

enum class TrayState { Idle, Ringing, Connected };

class ManagerView {
public:
    virtual ~ManagerView() = default;
    virtual void ShowTrayIcon(int icon, unsigned tipText) = 0;
    // Runs the dialog until its result is no longer Open (its ticks on the loop's clock).
    virtual void RunCallIn(CCallInDlg &dialog) = 0;
    // The preferences dialog; true for OK (the preferences are then changed).
    virtual bool RunPreferences(Preferences &preferences) = 0;
    virtual void Tell(unsigned text) = 0;
    // Yes to string 20.
    virtual bool AskExit() = 0;
};

class CMainDialog final : public platform::MessageTarget {
public:
    CMainDialog(statview::StateTracer &trace, const platform::StringTable &texts, ManagerView &view,
                Preferences &preferences);
    ~CMainDialog() override;

    // The port is the manager's for its life; the libraries open on it.
    void SetPort(remote::CIsdnportWnd *port) { m_port = port; }
    void SetStateList(remote::StateList *states) { m_states = states; }
    // Before the port goes at the program's end: the temporary connections, which use it,
    // go with it, and what is still queued for the manager then finds no port.
    void DetachPort();
    ServiceLibraries &Libraries() { return m_libraries; }

    void OnCapiNotify(platform::WParam wParam, platform::LParam lParam);
    void OnServiceNotify(platform::WParam wParam, platform::LParam lParam);

    // False when the user keeps the program running.
    bool ConfirmExit();
    // The desktop's session ends: no question.
    void ClearCounts();

    TrayState Tray() const { return m_tray; }
    int TrayIcon() const { return m_trayIcon; }
    int ConnectedCalls() const { return static_cast<int>(m_connected.size()); }
    int RegisteredClients() const { return m_registered; }
    int Locks() const { return m_locks; }

    // The count-down format of the call-in dialog (its template's text).
    static const char *CountDownFormat();

protected:
    platform::LResult onMessage(const platform::Message &message) override;

private:
    void IncomingCallArrived(remote::ConnectionId call);
    void Disconnected(std::uint32_t parameter);
    CTmpConnection *FindTmp(std::uint32_t parameter);
    void DeleteTmp(CTmpConnection *tmp);
    std::uint32_t NextId();
    void SetTray(TrayState state);
    void StopRinging();

    statview::StateTracer &m_trace;
    const platform::StringTable &m_texts;
    ManagerView &m_view;
    Preferences &m_preferences;
    remote::CIsdnportWnd *m_port = nullptr;
    remote::StateList *m_states = nullptr;
    ServiceLibraries m_libraries;
    remote::CChainLink *m_tmpConnections = nullptr;
    std::map<std::uint32_t, CCallInDlg *> m_callInDialogs;
    std::set<std::uint32_t> m_connected;
    std::uint32_t m_lastId = 0;
    int m_registered = 0;
    int m_locks = 0;
    TrayState m_tray = TrayState::Idle;
    int m_trayIcon = 0;
    int m_animation = 0;
};

} // namespace remotesvc
