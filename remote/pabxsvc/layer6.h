#pragma once
// CLayer6: one service on a connection, the link between one client program and one
// service of the PABX. Its hidden window "Layer6" takes the client's per-connection
// messages ("ZYN service notification") and its timer; the data moves through the
// session's named areas "fmSend" and "fmReceive", each guarded by its mutex, which
// either side holds only while it copies.
//
// A message is taken only from the process of the client's window (before that is
// known, from the process registered or started for the service), and the route
// dialog's answer only from this process.

#include "remote/include/session_objects.h"
#include "remote/pabxsvc/layer.h"

#include <sys/types.h>

namespace pabxsvc {

class CAppChain;
class CLayer5;
class ServiceKind;

class CLayer6 : public CLayer {
public:
    static constexpr std::uint32_t kLoginSent = 0x10;
    static constexpr std::uint32_t kLoggedIn = 0x20;
    static constexpr std::uint32_t kLogoutSent = 0x80;
    static constexpr std::uint32_t kWaitingForClient = 0x100;
    static constexpr std::int64_t kClientTimeoutMs = 30000;
    static constexpr std::int64_t kSessionTimeoutMs = 5000;
    // How long the client may keep "mxReceive" or its answer to SVC_DATARECEIVED.
    static constexpr int kClientReceiveTimeoutMs = 1000;

    explicit CLayer6(LayerContext &context);
    ~CLayer6() override;

    // An outgoing connection that a client asked for: 0, 25 or 38.
    virtual int LinkUp(ServiceKind *kind, CAppChain *registration, platform::Handle clientWindow,
                       remote::StateList *stateList);
    // A service on an accepted call: 0 or 25.
    virtual int LinkDown(CLayer5 *lower, remote::StateList *stateList, const std::string &called,
                         const std::string &calling, std::uint32_t serviceCode);
    // Sends the block the client put into "fmSend".
    virtual int OnSend(std::size_t length, std::uint16_t dataId);
    virtual int UnLinkUp(bool immediately);
    using CLayer::UnLinkUp;
    int UnLinkDown(std::uint32_t reason) override;

    int OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id) override;
    int UpNotification(std::uint32_t code, std::uint32_t parameter) override;
    int DownNotification(std::uint32_t code, std::uint32_t parameter) override;
    platform::LResult OnZynServiceNotify(const platform::Message &message);
    void OnTimer();

    platform::Handle Window() const;
    platform::Handle ClientWindow() const { return m_clientWindow; }
    std::uint16_t UserId() const { return m_userId; }
    std::uint8_t SessionRef() const { return static_cast<std::uint8_t>(m_dwValue); }
    std::uint32_t Flags() const { return m_flags; }
    std::uint32_t ServiceCode() const { return m_serviceCode; }
    ServiceKind *Kind() const { return m_kind; }

protected:
    const char *ClassName() const override { return "CLayer6"; }

private:
    bool SenderAllowed(const platform::Message &message) const;
    std::string KindName() const;
    platform::LResult OnRouteDialog(std::uint16_t answer, std::uint32_t serviceCode);
    platform::LResult OnConnectResponse(platform::Handle clientWindow, pid_t sender);
    platform::LResult OnDisconnectRequest(bool immediately);
    bool ReadCredentials(std::size_t count, std::vector<std::string> &strings);
    void Login();
    void Logout();
    void EndForClientFault(const char *cause);
    void StartTimer(std::int64_t ms);
    void StopTimer();
    void PostToClient(platform::WParam wParam, platform::LParam lParam);
    void PostToKind();
    CLayer5 *FindRunningSession(const std::string &called, const std::string &calling) const;

    std::unique_ptr<platform::CallbackTarget> m_window;
    ServiceKind *m_kind = nullptr;
    CAppChain *m_pRegistration = nullptr;
    bool m_routeDialogOpen = false;
    platform::Handle m_clientWindow = 0;
    std::string m_called;
    std::string m_calling;
    std::string m_password;
    std::string m_userName;
    std::string m_application;
    remote::SessionObjects m_objects;
    bool m_outgoing = false;
    bool m_immediately = false;
    std::uint32_t m_serviceCode = 0;
    std::uint32_t m_flags = 0;
    bool m_timer = false;
    std::uint16_t m_userId = 0;
};

} // namespace pabxsvc
