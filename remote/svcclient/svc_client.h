#pragma once
// SvcClient: the client service library's interface for one service kind, over
// Pabxsvc's protocol. Open registers a hidden target of its own with the master
// ("Master ZYN Zelko"); each connection has a child target of it and one
// ServiceSession with the service layer that serves it. What the layer reports is
// handled in the targets' handlers (a waiting block is copied out at once) and
// passed on to the caller as posted notifications carrying the connection handle.
//
// Messages to the targets are taken only from the master's process, the owner of
// the master at Open.

#include "remote/svcclient/block_queue.h"
#include "remote/svcclient/service_session.h"

// The interface's type information must be the callers' own.
#pragma GCC visibility push(default)
#include "protocol/svc/svc_interface.h"
#pragma GCC visibility pop

#include "platform/message_target.h"

#include <cstdint>
#include <map>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace svcclient {

// Results besides 0 and the master's and layer's own numbers.
inline constexpr int kFailed = 1;
inline constexpr int kNoMaster = 2;
inline constexpr int kNotADialString = 3;
// The largest block a service sends (what the session layer takes).
inline constexpr std::uint32_t kMaxBlockLength = 2038;
inline constexpr int kBlockTooLong = 36;
inline constexpr const char *kNotificationName = "SvcClient Notification";
inline constexpr const char *kMasterTitle = "Master ZYN Zelko";

class SvcClient final : public svc::CSvcInterface {
public:
    explicit SvcClient(std::uint32_t serviceIndex);

    int Release() override;
    int Open(platform::Handle notifyWindow, std::uint32_t *messageId, std::uint32_t reserved) override;
    int Close() override;
    int Connect(std::uint32_t *connection, std::uint32_t reserved, const char *numberA, const char *numberB,
                std::uint32_t reserved2, std::uint32_t reserved3, platform::Handle window,
                std::uint32_t flag) override;
    int Disconnect(std::uint32_t connection, std::uint32_t immediately) override;
    int ConnectResp(std::uint32_t connection, std::uint32_t reserved, std::uint32_t accept, const char *userName,
                    const char *text, std::uint32_t reserved2) override;
    int SendData(std::uint32_t connection, const std::uint8_t *data, std::uint32_t length,
                 std::uint32_t reserved) override;
    int ReceiveData(std::uint32_t connection, std::uint8_t *buffer, std::uint32_t size,
                    std::uint32_t reserved) override;
    int ConfigDialog(platform::Handle parent) override;
    int GetConnectionNumbers(std::uint32_t connection, char *numberA, char *numberB, std::uint32_t reserved,
                             std::uint32_t reserved2) override;

private:
    ~SvcClient() override;

    struct Connection {
        std::uint32_t handle = 0;
        bool incoming = false;
        bool answered = false;
        bool ended = false; // the layer ended the service
        platform::Handle notifyWindow = 0;
        std::uint16_t nextDataId = 1;
        ServiceSession session;
        BlockQueue received;
        std::unique_ptr<platform::CallbackTarget> target;
    };

    bool IsOpen() const { return m_registered != nullptr; }
    bool FromMaster(const platform::Message &message) const;
    platform::LResult OnRegisteredMessage(const platform::Message &message);
    platform::LResult OnConnectionMessage(std::uint32_t handle, const platform::Message &message);
    void OnConnectIndication(platform::Handle layerWindow);
    Connection *Find(std::uint32_t handle);
    Connection &Add(bool incoming, platform::Handle notifyWindow);
    // Ends the connection's objects; freed once no handler of ours is running.
    void Forget(std::uint32_t handle);
    void Notify(const Connection &connection, std::uint16_t code, std::uint16_t value = 0) const;
    Credentials KindCredentials() const;

    std::uint32_t m_serviceIndex;
    platform::MessageId m_serviceMessage = 0; // "ZYN service notification"
    platform::MessageId m_notifyMessage = 0;
    platform::Handle m_notifyWindow = 0;
    platform::Handle m_master = 0;
    pid_t m_masterProcess = 0;
    std::unique_ptr<platform::CallbackTarget> m_registered;
    std::map<std::uint32_t, std::unique_ptr<Connection>> m_connections;
    std::vector<std::unique_ptr<Connection>> m_retired;
    int m_handling = 0; // handlers of ours on the stack
};

} // namespace svcclient
