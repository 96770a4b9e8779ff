#pragma once
// CtiLink on the link interface library: "LINKDRV.DLL" (liblinkdrv.so) bound by name with all six
// of its functions, the notifications posted to the given window.

#include "lcr/link/cti_link.h"
#include "platform/library.h"
#include "platform/message.h"

#include <functional>

namespace lcr {

class LinkDriverCtiLink : public CtiLink {
public:
    // Loads the library into the object; true when loaded. By default "LINKDRV.DLL".
    using Loader = std::function<bool(platform::Library &)>;
    explicit LinkDriverCtiLink(platform::Handle window, Loader loader = {});
    ~LinkDriverCtiLink() override;

    void SetWindow(platform::Handle window) { m_window = window; }
    bool Bind() override;
    void Release() override;
    bool Bound() const override { return m_bound; }
    std::int32_t OpenConnection() override;
    void CloseConnection() override;
    std::uint32_t EnableNotification() override;
    std::int32_t SendData(std::span<const std::uint8_t> frame) override;
    std::int32_t ReceiveData(std::span<std::uint8_t> buffer) override;

private:
    using OpenConnectionFn = std::int32_t (*)(std::uint32_t);
    using CloseConnectionFn = std::int32_t (*)(std::uint32_t);
    using EnableNotificationFn = std::uint32_t (*)(std::uint32_t, std::uint32_t);
    using SendDataFn = std::int32_t (*)(std::uint32_t, const void *, std::int32_t);
    using ReceiveDataFn = std::int32_t (*)(std::uint32_t, void *, std::int32_t);
    using GetStateFn = void (*)(std::uint32_t, std::uint16_t *);

    platform::Handle m_window;
    Loader m_loader;
    platform::Library m_library;
    bool m_bound = false;
    OpenConnectionFn m_open = nullptr;
    CloseConnectionFn m_close = nullptr;
    EnableNotificationFn m_enable = nullptr;
    SendDataFn m_send = nullptr;
    ReceiveDataFn m_receive = nullptr;
};

} // namespace lcr
