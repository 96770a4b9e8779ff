#pragma once
// The serial link protocol library "PortV24.Dll" (libportv24.so) as the transfer uses it: one
// port, opened with the notification window, read and written one message at a time. CPortV24
// binds the library's five functions (all must be there); tests script PortV24Link.

#include "lcr/serial/portv24_api.h"
#include "platform/library.h"

#include <cstdint>
#include <functional>
#include <span>

namespace lcr {

class PortV24Link {
public:
    virtual ~PortV24Link() = default;
    // 1 opened (the library wrote its notification message id), 0 not: refused while a port is
    // open or when the library cannot be bound.
    virtual int Open(std::uint32_t *messageId, std::uint32_t portNumber, std::uint32_t rateCode,
                     platform::Handle window, std::uint32_t flags) = 0;
    virtual int Close() = 0;
    // The message read (its length), 0 without an open port or when none waits.
    virtual int Read(std::span<std::uint8_t> buffer) = 0;
    // The bytes written; 0 without an open port.
    virtual int Write(std::span<const std::uint8_t> bytes) = 0;
};

class CPortV24 : public PortV24Link {
public:
    using Loader = std::function<bool(platform::Library &)>;
    explicit CPortV24(Loader loader = {});
    ~CPortV24() override;

    // Loads the library and finds its five functions; false (and the library freed) otherwise.
    bool Bind();
    void Unbind();

    int Open(std::uint32_t *messageId, std::uint32_t portNumber, std::uint32_t rateCode, platform::Handle window,
             std::uint32_t flags) override;
    int Close() override;
    int Read(std::span<std::uint8_t> buffer) override;
    int Write(std::span<const std::uint8_t> bytes) override;

private:
    Loader m_loader;
    platform::Library m_library;
    std::int32_t m_port = 0;
    bool m_open = false;
    portv24::OpenFunction m_openFn = nullptr;
    portv24::OpenExFunction m_openExFn = nullptr;
    portv24::CloseFunction m_closeFn = nullptr;
    portv24::ReadFunction m_readFn = nullptr;
    portv24::WriteFunction m_writeFn = nullptr;
};

} // namespace lcr
