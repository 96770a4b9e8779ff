/*
 * Plays one connection's PABX end: Received sorts a message by its leading bytes, answers a
 * transport connect itself and passes session messages by their type byte to Login, Logout or
 * Data. Login asks the part registered for the user id and, once that accepts, enters the service
 * in m_sessions. Data and Logout find the service there by the reference in byte 6, so a login has
 * to come before any data. Transport and State build the replies. An empty list means silence,
 * which is also what malformed messages get.
 */
#include "sim/pabx/session_core.h"

#include <algorithm>
#include <iterator>

namespace sim::pabx {

namespace {
// Type byte of a session message. kState is sent but not taken: an incoming one ends in the
// default branch of Received.
constexpr std::uint8_t kLogin = 1, kLogout = 2, kData = 3, kState = 4;
// An accepted login is answered with kStateTransaction; kStateOk answers a logout, and a login
// when refuseLogin is set.
constexpr std::uint8_t kStateOk = 0, kStateTransaction = 1, kStateError = 2;
constexpr std::uint8_t kUserName = 1, kPassword = 2, kUserId = 5;

// Transport data message: 02 F0 80 + session message [len16 = total - 2][type][sref][...].
Bytes Transport(std::uint8_t type, std::uint8_t reference, const Bytes &body)
{
    // Counts the session message with its two length bytes, the type and the reference. A state
    // message without an error has a body of 11, so total is 15, the length field 0x0D and the
    // whole message 18 bytes.
    const std::size_t total = 4 + body.size();
    Bytes out(3 + total);
    const std::uint8_t head[] = {0x02, 0xF0, 0x80, static_cast<std::uint8_t>((total - 2) >> 8),
                                 static_cast<std::uint8_t>(total - 2), type, reference};
    std::copy(std::begin(head), std::end(head), out.begin());
    std::copy(body.begin(), body.end(), out.begin() + 7);
    return out;
}

// The state message: parameter 3 with the state, the one further parameter (the error value of an
// error state, empty otherwise), parameter 5 with the user id.
Bytes State(std::uint8_t reference, std::uint8_t state, std::optional<std::uint8_t> error, std::uint8_t userId)
{
    // Ends with the id and high length byte of parameter 4; the branches below add the low length
    // byte, and the value if there is one.
    Bytes body = {0x03, 0x00, 0x01, state, 0x04, 0x00};
    if (error) {
        body.insert(body.end(), {0x01, *error});
    } else {
        body.push_back(0x00);
    }
    body.insert(body.end(), {0x05, 0x00, 0x01, userId});
    return Transport(kState, reference, body);
}

// The parameters of a session message from `from` on, by id; the first of an id counts. Null when
// a length runs past the end.
std::optional<std::map<std::uint8_t, Bytes>> Parameters(const Bytes &m, std::size_t from)
{
    std::map<std::uint8_t, Bytes> out;
    // Each parameter is an id, a two-byte length with the high byte first, and the value. One or
    // two bytes left over at the end make the whole message unreadable, not just the last
    // parameter.
    for (std::size_t i = from; i < m.size();) {
        if (i + 3 > m.size())
            return std::nullopt;
        const std::size_t len = (static_cast<std::size_t>(m[i + 1]) << 8) | m[i + 2];
        if (i + 3 + len > m.size())
            return std::nullopt;
        // emplace leaves an id that is already there alone; an assignment would let the last one
        // win.
        out.emplace(m[i], Bytes(m.begin() + std::ptrdiff_t(i + 3), m.begin() + std::ptrdiff_t(i + 3 + len)));
        i += 3 + len;
    }
    return out;
}

// A text parameter: the characters and a zero byte.
std::string Text(const std::map<std::uint8_t, Bytes> &parameters, std::uint8_t id)
{
    auto it = parameters.find(id);
    if (it == parameters.end())
        return {};
    const Bytes &b = it->second;
    // Without a zero byte the whole value is taken. An absent parameter and an empty text both
    // give an empty string.
    return std::string(b.begin(), std::find(b.begin(), b.end(), 0));
}

// Takes a value of exactly one byte. The callers turn a missing id into 0, which then stands in
// their answer.
std::optional<std::uint8_t> UserId(const std::map<std::uint8_t, Bytes> &parameters)
{
    auto it = parameters.find(kUserId);
    if (it == parameters.end() || it->second.size() != 1)
        return std::nullopt;
    return it->second[0];
}
} // namespace

// m_parts refers to *m_ownParts, so m_ownParts has to stay declared before m_parts in the class:
// members are initialised in that order. The store is held by reference and must outlive the
// connection.
SessionCore::SessionCore(BlockStore &store)
    : m_ownConfiguration(std::make_unique<ConfigurationPart>(store)), m_ownParts(std::make_unique<ServiceParts>()),
      m_parts(*m_ownParts)
{
    m_ownConfiguration->RegisterIn(*m_ownParts);
}

// Keeps a reference, so the registry must outlive the connection, and a part registered later is
// found by the next login.
SessionCore::SessionCore(const ServiceParts &parts) : m_parts(parts) {}

std::vector<Bytes> SessionCore::Received(const Bytes &m)
{
    // A delay set by Data holds for the replies of that one message.
    m_replyDelayMs = 0;
    // The third byte is not looked at, so 03 01 80 00 and 03 01 90 00 get the same answer.
    if (m.size() == 4 && m[0] == 0x03 && m[1] == 0x01) {
        if (faults.noConnectAnswer)
            return {};
        if (faults.shortConnectAnswer)
            return {{0x03, 0x01, connectCode}};
        return {{0x03, 0x01, connectCode, 0x00}};
    }
    // Seven bytes reach up to the session reference, so the reads of m[3] to m[6] below stay
    // inside the message.
    if (m.size() < 7 || m[0] != 0x02 || m[1] != 0xF0 || m[2] != 0x80)
        return {};
    const std::size_t length = (static_cast<std::size_t>(m[3]) << 8) | m[4];
    // The length counts from the type byte on, behind five bytes: 0x0D belongs to a message of 18.
    if (length + 5 != m.size())
        return {};
    switch (m[5]) {
    case kLogin:
        return Login(m);
    case kLogout:
        return Logout(m);
    case kData: {
        auto it = m_sessions.find(m[6]);
        if (it == m_sessions.end())
            return {};
        return Data(it->first, it->second, Bytes(m.begin() + 7, m.end()));
    }
    default:
        return {};
    }
}

// Counts up from sessionReference past those in use, so a reference given back is handed out
// again: with 7 and 8 open the next is 9, and once 7 is closed it is 7.
std::uint8_t SessionCore::FreeReference() const
{
    std::uint8_t reference = sessionReference;
    // Reference 0 belongs to the login itself.
    while (m_sessions.count(reference) || reference == 0)
        ++reference;
    return reference;
}

std::vector<Bytes> SessionCore::Login(const Bytes &m)
{
    const auto parameters = Parameters(m, 7);
    // Unreadable parameters leave user id 0, and the login is still answered.
    const std::uint8_t userId = parameters ? UserId(*parameters).value_or(0) : 0;
    if (faults.badLoginAnswer) {
        Bytes answer = State(sessionReference, kStateTransaction, std::nullopt, userId);
        // Raises the low length byte from 0x0D to 0x10, which claims 21 bytes for a message of 18.
        answer[4] += 3;  // a length that runs past the message
        return {answer};
    }
    if (faults.refuseLogin)
        return {State(sessionReference, kStateOk, std::nullopt, userId)};
    // Null for unreadable parameters too, so the code after the check below may dereference them.
    ServicePart *part = parameters ? m_parts.PartOf(userId) : nullptr;
    if (!part)
        return {State(0, kStateError, unknownUserError, userId)};
    LoginRequest request{userId, Text(*parameters, kUserName), Text(*parameters, kPassword)};
    if (faults.onlyLogin && request.userName + ":" + request.password != *faults.onlyLogin)
        return {State(0, kStateError, std::uint8_t(2), userId)};
    if (const auto error = part->Login(request))
        return {State(0, kStateError, *error, userId)};
    // Taken after the part has accepted, so a refused login uses up no reference.
    const std::uint8_t reference = FreeReference();
    m_sessions[reference] = {userId, part};
    return {State(reference, kStateTransaction, std::nullopt, userId)};
}

std::vector<Bytes> SessionCore::Logout(const Bytes &m)
{
    const auto parameters = Parameters(m, 7);
    std::uint8_t userId = parameters ? UserId(*parameters).value_or(0) : 0;
    // An open service supplies the user id for the answer; with an unknown reference the id named
    // in the message stays, and the logout is answered all the same.
    if (auto it = m_sessions.find(m[6]); it != m_sessions.end()) {
        userId = it->second.userId;
        // Has to come before the erase, which ends the life of the entry that it points to.
        it->second.part->Logout({this, it->first, userId});
        m_sessions.erase(it);
    }
    // The service is already closed here: this fault withholds the answer and also skips onLogout.
    if (faults.silentLogout)
        return {};
    Bytes answer = State(m[6], kStateOk, std::nullopt, userId);
    if (onLogout)
        onLogout();
    return {answer};
}

std::vector<Bytes> SessionCore::Data(std::uint8_t reference, const Service &service, const Bytes &frame)
{
    // Numbers the data messages of all services on the connection together, from 0, and counts
    // those that get no reply.
    const std::size_t k = m_dataFrames++;
    // The part is asked before any fault applies, so a write is carried out even when its reply is
    // withheld. An unset fault switch is an empty optional, which equals no frame number.
    std::vector<Bytes> replies = service.part->Data({this, reference, service.userId}, frame);
    if (replies.empty() || faults.silentAtFrame == k)
        return {};
    Bytes &first = replies.front();
    if (faults.shortAtFrame == k)
        first.pop_back();
    // Raises the low length byte of the frame and leaves its content as it is: 1C 00 14 becomes 1C
    // 00 15.
    if (faults.lyingAtFrame == k && first.size() >= 3)
        ++first[2];
    // Nothing waits here; the caller reads ReplyDelayMs and holds the replies back.
    if (faults.lateAtFrame == k)
        m_replyDelayMs = faults.lateMs;
    const std::uint8_t answerReference = faults.otherReference ? static_cast<std::uint8_t>(reference + 1) : reference;
    std::vector<Bytes> out;
    for (const Bytes &reply : replies)
        out.push_back(Transport(kData, answerReference, reply));
    // The copy goes directly behind the first reply, ahead of any further ones.
    if (faults.duplicateAtFrame == k)
        out.insert(out.begin() + 1, out.front());
    return out;
}

} // namespace sim::pabx
