#include "sim/pabx/session_core.h"

#include <algorithm>
#include <iterator>

namespace sim::pabx {

namespace {
constexpr std::uint8_t kLogin = 1, kLogout = 2, kData = 3, kState = 4;

// Transport data message: 02 F0 80 + session message [len16 = total - 2][type][sref][...].
Bytes Transport(std::uint8_t type, std::uint8_t reference, const Bytes &body)
{
    const std::size_t total = 4 + body.size();
    Bytes out(3 + total);
    const std::uint8_t head[] = {0x02, 0xF0, 0x80, static_cast<std::uint8_t>((total - 2) >> 8),
                                 static_cast<std::uint8_t>(total - 2), type, reference};
    std::copy(std::begin(head), std::end(head), out.begin());
    std::copy(body.begin(), body.end(), out.begin() + 7);
    return out;
}

// The service number of a login: parameter 5 with one byte, wherever it stands.
std::optional<std::uint8_t> ServiceNumber(const Bytes &m, std::size_t from)
{
    for (std::size_t i = from; i + 3 <= m.size();) {
        const std::size_t len = (static_cast<std::size_t>(m[i + 1]) << 8) | m[i + 2];
        if (i + 3 + len > m.size())
            return std::nullopt;
        if (m[i] == 5 && len == 1)
            return m[i + 3];
        i += 3 + len;
    }
    return std::nullopt;
}
} // namespace

Bytes SessionCore::StateMessage(std::uint8_t value) const
{
    return Transport(kState, sessionReference, {0x03, 0x00, 0x01, value, 0x04, 0x00, 0x00, 0x05, 0x00, 0x01,
                                                m_serviceNumber});
}

std::vector<Bytes> SessionCore::Received(const Bytes &m)
{
    m_replyDelayMs = 0;
    if (m.size() == 4 && m[0] == 0x03 && m[1] == 0x01)
        return {{0x03, 0x01, connectCode, 0x00}};
    if (m.size() < 7 || m[0] != 0x02 || m[1] != 0xF0 || m[2] != 0x80)
        return {};
    const std::size_t length = (static_cast<std::size_t>(m[3]) << 8) | m[4];
    if (length + 5 != m.size())
        return {};
    switch (m[5]) {
    case kLogin:
        m_serviceNumber = ServiceNumber(m, 7).value_or(0);
        m_loggedIn = !faults.refuseLogin;
        return {StateMessage(faults.refuseLogin ? 0 : 1)};
    case kLogout: {
        m_loggedIn = false;
        Bytes answer = StateMessage(0);
        if (onLogout)
            onLogout();
        return {answer};
    }
    case kData:
        if (!m_loggedIn || m[6] != sessionReference)
            return {};
        return Data(Bytes(m.begin() + 7, m.end()));
    default:
        return {};
    }
}

std::vector<Bytes> SessionCore::Data(const Bytes &frame)
{
    const std::size_t k = m_dataFrames++;
    Bytes reply = m_store.Answer(frame);
    if (reply.empty() || faults.silentAtFrame == k)
        return {};
    if (faults.shortAtFrame == k)
        reply.pop_back();
    if (faults.lyingAtFrame == k && reply.size() >= 3)
        ++reply[2];
    if (faults.lateAtFrame == k)
        m_replyDelayMs = faults.lateMs;
    const std::uint8_t reference = faults.otherReference ? static_cast<std::uint8_t>(sessionReference + 1)
                                                         : sessionReference;
    Bytes message = Transport(kData, reference, reply);
    if (faults.duplicateAtFrame == k)
        return {message, message};
    return {message};
}

} // namespace sim::pabx
