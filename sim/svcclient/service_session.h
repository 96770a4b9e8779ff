#pragma once
// The service side of one connection towards the PABX protocol side: transport connect, login,
// data frames inside session data messages, logout. No I/O: the side answers each message with
// the messages it returns.

#include "sim/isdn/exchange.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim::svc {

using Bytes = std::vector<std::uint8_t>;

class ServiceSession {
public:
    // The user id the session logs in with (the PABX's code for the calling program).
    ServiceSession(sim::isdn::B3Peer &side, std::uint8_t userId) : m_side(side), m_userId(userId) {}

    // Transport connect and login; true when the PABX took both.
    bool Start();
    // One data frame out; the data frames of the PABX's answers.
    std::vector<Bytes> Send(std::span<const std::uint8_t> frame);
    // Logout; the PABX's answer is not needed.
    void Stop();

private:
    static std::optional<Bytes> DataOf(const Bytes &message);
    Bytes Session(std::uint8_t type, std::uint8_t reference, std::span<const std::uint8_t> body) const;

    sim::isdn::B3Peer &m_side;
    std::uint8_t m_userId;
    std::uint8_t m_reference = 0;
    bool m_up = false;
};

} // namespace sim::svc
