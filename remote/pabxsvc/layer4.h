#pragma once
// CLayer4: the transport layer. On an accepted call whose service is not known yet,
// and on an outgoing connection once its pipe is open, it sends the PI-TPDU
// 03 01 80 00 and waits 2000 ms for the PABX's answer, whose third byte names the
// service; afterwards every session message travels behind 02 F0 80.

#include "remote/include/capi_notification.h"
#include "remote/pabxsvc/layer.h"

#include <array>

namespace pabxsvc {

class CLayer4 : public CLayer {
public:
    static constexpr std::size_t kHeaderSize = 3;
    static constexpr std::size_t kMaxPayload = 2042;
    static constexpr std::int64_t kConnectTimeoutMs = 2000;

    explicit CLayer4(LayerContext &context);
    ~CLayer4() override;

    virtual int LinkUp(CLayer *upper, remote::StateList *stateList, const std::string &called,
                       const std::string &calling, remote::ConnectionId *connection,
                       const std::uint8_t *callingSubaddress);
    virtual int LinkDown(CLayer *lower, remote::StateList *stateList, const std::string &called,
                         const std::string &calling, remote::ConnectionId connection, std::uint32_t serviceCode);
    // 36 when longer than the lower layer can carry.
    virtual int OnSend(const std::uint8_t *data, std::size_t length, std::uint16_t dataId, std::uint16_t transId);

    int OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id) override;
    int UnLinkUp() override;
    int UnLinkDown(std::uint32_t reason) override;
    int DownNotification(std::uint32_t code, std::uint32_t parameter) override;
    void OnTimer();

    std::uint32_t ServiceCode() const { return m_serviceCode; }
    platform::Handle Window() const;

protected:
    const char *ClassName() const override { return "CLayer4"; }

private:
    int SendConnectRequest();
    void StopTimer();
    void MakeSessionLayer();

    std::unique_ptr<platform::CallbackTarget> m_window;
    std::string m_called;
    std::string m_calling;
    bool m_outgoing = false;
    std::uint32_t m_serviceCode = 0;
    remote::ConnectionId m_connection = remote::kNoConnection;
    bool m_timer = false;
    std::array<std::uint8_t, kHeaderSize + kMaxPayload + 3> m_sendBuffer{};
};

} // namespace pabxsvc
