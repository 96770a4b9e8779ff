#pragma once
// The client service library's interface as its callers see it, declared here on its own so that
// the simulated library shares no header with the programs that load it: the same virtual
// operations in the same order, the same notification codes. A program's test that loads the
// simulated library through its own binding fails on any drift between the two. The class keeps
// the name the callers know it by, so that their run-time type checks (a sanitizer's) see one
// type; no file may include both declarations.

#include "platform/message.h"

#include <cstddef>
#include <cstdint>

namespace svc {

class CSvcInterface {
public:
    virtual int Release() = 0;
    virtual int Open(platform::Handle notifyWindow, std::uint32_t *messageId, std::uint32_t reserved) = 0;
    virtual int Close() = 0;
    virtual int Connect(std::uint32_t *connection, std::uint32_t reserved, const char *numberA, const char *numberB,
                        std::uint32_t reserved2, std::uint32_t reserved3, platform::Handle window,
                        std::uint32_t flag) = 0;
    virtual int Disconnect(std::uint32_t connection, std::uint32_t flag) = 0;
    virtual int ConnectResp(std::uint32_t connection, std::uint32_t reserved, std::uint32_t accept,
                            const char *userName, const char *text, std::uint32_t reserved2) = 0;
    virtual int SendData(std::uint32_t connection, const std::uint8_t *data, std::uint32_t length,
                         std::uint32_t reserved) = 0;
    virtual int ReceiveData(std::uint32_t connection, std::uint8_t *buffer, std::uint32_t size,
                            std::uint32_t reserved) = 0;
    virtual int ConfigDialog(platform::Handle parent) = 0;
    virtual int GetConnectionNumbers(std::uint32_t connection, char *numberA, char *numberB, std::uint32_t reserved,
                                     std::uint32_t reserved2) = 0;

protected:
    virtual ~CSvcInterface() = default;
};

} // namespace svc

namespace sim::svc {

using ClientInterface = ::svc::CSvcInterface;

// The notification codes (low word of wParam).
inline constexpr std::uint16_t kConnect = 3, kDisconnect = 4, kConnected = 5, kDataSent = 8, kDataReceived = 9,
                               kConnectInd = 13, kDisconnectInd = 15;

// The size of each buffer GetConnectionNumbers fills (text and its zero byte).
inline constexpr std::size_t kNumberSize = 40;

// wParam of a notification: the code, and with kDataReceived the waiting length above it.
constexpr platform::WParam NotificationWord(std::uint16_t code, std::uint16_t length = 0)
{
    return static_cast<platform::WParam>(code) | (static_cast<platform::WParam>(length) << 16);
}

} // namespace sim::svc
