#pragma once
// What the link core needs, served on the control program's loop: the serial port,
// the control window's timers and the end of the program.

#include <atomic>
#include <cstdint>
#include <map>

#include "link/core/link_control.h"
#include "link/linkctl/v24_port.h"
#include "platform/message_target.h"

namespace linkctl {

// Posted to the control window when the core ends the program, from either thread.
inline constexpr platform::MessageId kMsgEndProgram = platform::kMsgUser + 0x101;

class LinkctlHost : public pabxlink::LinkPortHost {
public:
    LinkctlHost(V24Port &port, platform::Clock &clock) : m_port(port), m_clock(clock) {}
    void attachWindow(platform::MessageTarget &window) { m_window = &window; }

    bool openPort(const pabxlink::LinkConfig &config) override;
    bool dsrPresent() override;
    bool writeLine(std::span<const std::uint8_t> bytes) override;
    bool setLineRate(std::string_view rateText) override;
    void closePort() override;
    bool startTimer(std::uint32_t id, int intervalMs) override;
    void stopTimer(std::uint32_t id) override;
    bool timerExpired(std::uint32_t id) override;
    void endProgram(int exitCode) override;

    bool ending() const { return m_ending; }
    int exitCode() const { return m_exitCode; }

private:
    V24Port &m_port;
    platform::Clock &m_clock;
    platform::MessageTarget *m_window = nullptr;
    std::map<std::uint32_t, std::int64_t> m_due;  // under the core's lock, as every call here
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_exitCode{0};
};

} // namespace linkctl
