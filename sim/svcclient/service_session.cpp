/*
 * Speaks the service's half of the dialogue with a PABX side that answers each message at once
 * with a list of messages. Start brings the channel up, connects the transport and logs in, in
 * that order; the reference found in the login's answer then marks the messages of Send and Stop.
 * Until a login succeeds, and again after Stop, m_up is false and both do nothing.
 */
#include "sim/svcclient/service_session.h"

#include <string_view>

namespace sim::svc {

namespace {

constexpr std::string_view kUserName = "Username";
constexpr std::string_view kPassword = "PC_Konfiguration";

void Put16(Bytes &out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The length counts the closing zero byte: "Username" with id 1 becomes 01 00 09, the eight
// letters and 00, twelve bytes in all.
void PutText(Bytes &out, std::uint8_t id, std::string_view text)
{
    out.push_back(id);
    Put16(out, text.size() + 1);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void PutUser(Bytes &out, std::uint8_t userId)
{
    out.insert(out.end(), {0x05, 0x00, 0x01, userId});
}

} // namespace

Bytes ServiceSession::Session(std::uint8_t type, std::uint8_t reference, std::span<const std::uint8_t> body) const
{
    // The length covers type and reference as well as the body, hence the 2: a 4-byte body gives
    // 00 06. The body therefore starts at offset 7, which Start and DataOf rely on when they read
    // answers.
    Bytes out{0x02, 0xF0, 0x80};
    Put16(out, body.size() + 2);
    out.push_back(type);
    out.push_back(reference);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool ServiceSession::Start()
{
    // What the PABX sends by itself when the channel comes up is not part of this dialogue.
    m_side.callUp();
    const Bytes connect{0x03, 0x01, 0x80, 0x00};
    bool transport = false;
    for (const Bytes &answer : m_side.received(connect))
        transport = transport || (answer.size() >= 2 && answer[0] == 0x03 && answer[1] == 0x01);
    if (!transport)
        return false;
    Bytes login;
    PutUser(login, m_userId);
    PutText(login, 0x01, kUserName);
    PutText(login, 0x02, kPassword);
    // The answer: a state message whose first parameter (3) holds 1, and whose session
    // reference the later messages carry.
    for (const Bytes &answer : m_side.received(Session(0x01, 0x00, login))) {
        // The last byte tested is at offset 10, so an answer needs at least 11 bytes before it may
        // be indexed.
        if (answer.size() >= 11 && answer[0] == 0x02 && answer[1] == 0xF0 && answer[5] == 0x04 && answer[7] == 0x03 &&
            answer[10] == 0x01) {
            m_reference = answer[6];
            m_up = true;
        }
    }
    return m_up;
}

std::optional<Bytes> ServiceSession::DataOf(const Bytes &message)
{
    if (message.size() < 7 || message[0] != 0x02 || message[1] != 0xF0 || message[5] != 0x03)
        return std::nullopt;
    // A message of exactly seven bytes yields empty data, which Send leaves out of its result.
    return Bytes(message.begin() + 7, message.end());
}

std::vector<Bytes> ServiceSession::Send(std::span<const std::uint8_t> frame)
{
    std::vector<Bytes> frames;
    if (!m_up)
        return frames;
    for (const Bytes &answer : m_side.received(Session(0x03, m_reference, frame)))
        if (auto data = DataOf(answer); data && !data->empty())
            frames.push_back(std::move(*data));
    return frames;
}

void ServiceSession::Stop()
{
    if (!m_up)
        return;
    m_up = false;
    Bytes logout;
    PutUser(logout, m_userId);
    PutText(logout, 0x01, kUserName);
    m_side.received(Session(0x02, m_reference, logout));
    m_side.callDown();
}

} // namespace sim::svc
