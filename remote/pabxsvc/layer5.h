#pragma once
// CLayer5: the BCC session on one connection. It logs services in and out, puts
// the data header in front of each service's blocks, routes what the PABX sends by
// session reference (and a login's answer by user id) to the service layers in its
// chain, and when the last service has gone holds the connection for 30 s, counting
// down in the state list, before it clears it.

#include "remote/include/capi_notification.h"
#include "remote/pabxsvc/layer.h"

#include <array>
#include <vector>

namespace pabxsvc {

class CLayer6;

class CLayer5 : public CLayer {
public:
    static constexpr std::size_t kMaxData = 2038;
    static constexpr std::int64_t kReleaseDelayMs = 30000;
    static constexpr std::int64_t kCountDownStepMs = 500;

    explicit CLayer5(LayerContext &context);
    ~CLayer5() override;

    // 0 the session is up, 18 the connection is being set up, 38 it failed.
    virtual int LinkUp(CLayer6 *service, remote::StateList *stateList, const std::string &called,
                       const std::string &calling, const std::uint8_t *callingSubaddress);
    virtual int LinkDown(CLayer *lower, remote::StateList *stateList, const std::string &called,
                         const std::string &calling, remote::ConnectionId connection, std::uint32_t serviceCode);
    virtual int OnSend(const std::uint8_t *data, std::size_t length, std::uint16_t dataId, std::uint16_t transId);
    virtual int UnLinkUp(CLayer6 *service, bool immediately);
    using CLayer::UnLinkUp;
    int UnLinkDown(std::uint32_t reason) override;

    // 30 when the session is not up, else the lower layer's result.
    int BCC_Login(std::uint16_t userId, const std::string &userName, const std::string &password);
    int BCC_Logout(std::uint8_t sessionRef, std::uint16_t userId, const std::string &userName);

    int OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id) override;
    int UpNotification(std::uint32_t code, std::uint32_t parameter) override;
    int DownNotification(std::uint32_t code, std::uint32_t parameter) override;
    void OnTimer();

    bool SessionUp() const { return (m_flags & kSessionUp) != 0; }
    bool CountingDown() const { return m_timer; }
    std::vector<CLayer6 *> Services() const;

protected:
    const char *ClassName() const override { return "CLayer5"; }

private:
    static constexpr std::uint32_t kSessionUp = 0x1;

    void StartService(std::uint32_t serviceCode);
    void StartCountDown();
    void StopCountDown();
    void TakeOut(CLayer6 *service);
    CLayer6 *ServiceByRef(std::uint8_t sessionRef) const;
    CLayer6 *ServiceByUserId(std::uint8_t userId) const;
    int RefuseMessage();
    int SendMessage(const std::vector<std::uint8_t> &message);

    std::unique_ptr<platform::CallbackTarget> m_window;
    remote::CChainLink *m_pServices = nullptr;
    std::string m_called;
    std::string m_calling;
    bool m_outgoing = false;
    remote::ConnectionId m_connection = remote::kNoConnection;
    std::array<std::uint8_t, 2048> m_sendBuffer{};
    bool m_timer = false;
    std::int64_t m_countDownStart = 0;
    std::uint32_t m_flags = 0;
};

} // namespace pabxsvc
