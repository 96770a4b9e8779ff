#pragma once
// CLayer3: the bottom layer on one ISDN connection and its data pipe, both owned by
// Isdnport. It puts the layer-3 header 10 00 00 in front of every block it sends
// from one of its seven send blocks, takes it off every block it receives, and
// hands the connection's events from the master to the layers above. Isdnport
// notifies the master window for the connection with this layer's id as parameter.

#include "remote/include/capi_notification.h"
#include "remote/pabxsvc/layer.h"

#include <array>
#include <memory>

namespace remote {
class CIsdnportWnd;
}

namespace pabxsvc {

class CLayer5;

class CLayer3 : public CLayer {
public:
    static constexpr int kSendBlocks = 7;
    static constexpr std::size_t kHeaderSize = 3;
    static constexpr std::size_t kMaxPayload = 2045;

    explicit CLayer3(LayerContext &context);
    ~CLayer3() override;

    // An outgoing connection for the layers above: 0, or 38 when the master has no
    // port or Isdnport refuses the call.
    virtual int LinkUp(CLayer *upper, remote::StateList *stateList, const std::string &called,
                       const std::string &calling, remote::ConnectionId *connection,
                       const std::uint8_t *callingSubaddress);
    // Takes over a call that the manager handed over, with its open pipe or none.
    virtual int LinkDown(remote::CIsdnportWnd *port, remote::StateList *stateList, remote::ConnectionId connection,
                         remote::DataPipeId dataPipe, std::uint32_t serviceCode);
    // 0 sent, 36 no free block, too long, or refused by Isdnport.
    virtual int OnSend(const std::uint8_t *data, std::size_t length, std::uint16_t dataId, std::uint16_t transId);

    int OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id) override;
    int UnLinkUp() override;
    int UnLinkDown(std::uint32_t reason) override;
    int UpNotification(std::uint32_t code, std::uint32_t parameter) override;
    int DownNotification(std::uint32_t code, std::uint32_t parameter) override;

    remote::ConnectionId Connection() const { return m_connection; }
    bool Outgoing() const { return m_outgoing; }
    const std::string &CalledNumber() const { return m_called; }
    const std::string &CallingNumber() const { return m_calling; }
    // The session layer on this connection, or none.
    CLayer5 *SessionLayer() const;
    int BlocksInUse() const;

protected:
    const char *ClassName() const override { return "CLayer3"; }

private:
    struct SendBlock {
        std::uint32_t inUse = 0;
        std::uint16_t dataId = 0;
        std::uint16_t transId = 0xFFFF;
        std::array<std::uint8_t, kHeaderSize + kMaxPayload> bytes{};
    };
    void MakeTransportLayer();
    void ReadNumbers();

    remote::ConnectionId m_connection = remote::kNoConnection;
    remote::DataPipeId m_dataPipe = remote::kNoDataPipe;
    bool m_outgoing = false;
    std::string m_called;
    std::string m_calling;
    remote::CIsdnportWnd *m_port = nullptr;
    std::uint32_t m_serviceCode = 0;
    std::unique_ptr<SendBlock[]> m_blocks;
};

} // namespace pabxsvc
