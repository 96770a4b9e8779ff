#pragma once
// The link interface library's calls as a transfer over the computer-telephony link makes them,
// all for Tarifload's link service 0x42. The program binds liblinkdrv.so behind it
// (LinkDriverCtiLink); tests script it.

#include <cstdint>
#include <span>

namespace lcr {

inline constexpr std::uint32_t kLcrLinkService = 0x42;

// lParam of "CTI_LayerII_Event".
enum CtiEvent : std::uint32_t { kCtiData = 0x100, kCtiConnected = 0xE00, kCtiDisconnected = 0xF00 };

class CtiLink {
public:
    virtual ~CtiLink() = default;
    // VEMU2_OpenDll: loads the library and finds its six functions; VEMU2_CloseDll lets it go.
    virtual bool Bind() = 0;
    virtual void Release() = 0;
    virtual bool Bound() const = 0;
    virtual std::int32_t OpenConnection() = 0;
    virtual void CloseConnection() = 0;
    // The id of the link's notification message, 0 when the service is not open.
    virtual std::uint32_t EnableNotification() = 0;
    virtual std::int32_t SendData(std::span<const std::uint8_t> frame) = 0;
    virtual std::int32_t ReceiveData(std::span<std::uint8_t> buffer) = 0;
};

} // namespace lcr
