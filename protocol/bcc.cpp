/*
 * Builds and checks the byte messages that open and close a session with the PABX. A login or
 * logout starts from a header whose length is still zero, gains its parameters one after another
 * and gets its length last, because that depends on all the bytes before it. In the other
 * direction ParamReader steps through a state message and ParseStateMessage turns what it finds
 * into a verdict. Nothing is kept between calls, and input that fails a check gives an empty
 * optional, Ignored or false.
 */
#include "protocol/bcc.h"

namespace protocol::bcc {

namespace {

constexpr std::size_t kMaxServiceString = 42;
constexpr std::size_t kMaxServiceDigits = 2;

// High byte first. Bits above the low 16 are dropped, so a caller must keep value at or below
// 65535.
void PutU16(std::vector<std::uint8_t> &out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void PutByteParam(std::vector<std::uint8_t> &out, std::uint8_t id, std::uint8_t value)
{
    out.push_back(id);
    PutU16(out, 1);
    out.push_back(value);
}

void PutTextParam(std::vector<std::uint8_t> &out, std::uint8_t id, std::string_view text)
{
    out.push_back(id);
    // With id 1, "anna" becomes 01 00 05 61 6E 6E 61 00, the 5 counting the NUL; an empty text
    // with id 2 is just 02 00 00.
    if (text.empty()) {
        PutU16(out, 0);
        return;
    }
    PutU16(out, text.size() + 1);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

std::vector<std::uint8_t> Header(std::uint8_t type, std::uint8_t sessionRef)
{
    return {0, 0, type, sessionRef};
}

// Must run after the last parameter is appended. The field does not count its own two bytes: a
// 17-byte message gets 00 0F.
void FillLength(std::vector<std::uint8_t> &message)
{
    const std::size_t rest = message.size() - 2;
    message[0] = static_cast<std::uint8_t>(rest >> 8);
    message[1] = static_cast<std::uint8_t>(rest);
}

// Walks the parameters of a message without ever reading past its end.
class ParamReader {
public:
    explicit ParamReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes), m_at(kHeaderSize) {}

    struct Param {
        std::uint8_t id;
        std::span<const std::uint8_t> value;
    };
    std::optional<Param> Next()
    {
        if (m_bytes.size() < m_at + 3)
            return std::nullopt;
        const std::uint8_t id = m_bytes[m_at];
        const std::size_t length = (std::size_t{m_bytes[m_at + 1]} << 8) | m_bytes[m_at + 2];
        const std::size_t value = m_at + 3;
        // The check above leaves value at or below the byte count, so this subtraction cannot
        // wrap. On failure m_at stays where it was.
        if (m_bytes.size() - value < length)
            return std::nullopt;
        m_at = value + length;
        return Param{id, m_bytes.subspan(value, length)};
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at;
};

} // namespace

std::optional<ServiceString> ParseServiceString(std::string_view text)
{
    // Two names of 20 and the two separators already fill the 42, so names that long leave room
    // only for an empty number.
    if (text.size() > kMaxServiceString)
        return std::nullopt;
    const std::size_t first = text.find('|');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = text.find('|', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::string_view number = text.substr(0, first);
    const std::string_view name = text.substr(first + 1, second - first - 1);
    // Only the first two separators split the text; a further "|" stays in the display name.
    const std::string_view display = text.substr(second + 1);
    if (number.size() > kMaxServiceDigits || name.size() > kMaxTextLength || display.size() > kMaxTextLength)
        return std::nullopt;
    // At most two digits were let through, so the result is 99 at most and fits the byte. An empty
    // number skips the loop and gives 0.
    unsigned service = 0;
    for (char c : number) {
        if (c < '0' || c > '9')
            return std::nullopt;
        service = service * 10 + static_cast<unsigned>(c - '0');
    }
    return ServiceString{static_cast<std::uint8_t>(service), std::string(name), std::string(display)};
}

std::vector<std::uint8_t> BuildLogin(std::uint8_t service, std::string_view userName, std::string_view display)
{
    std::vector<std::uint8_t> message = Header(kLogin, 0);
    PutByteParam(message, kParamService, service);
    PutTextParam(message, kParamUserName, userName);
    PutTextParam(message, kParamDisplay, display);
    FillLength(message);
    return message;
}

std::vector<std::uint8_t> BuildLogout(std::uint8_t sessionRef, std::uint8_t service, std::string_view userName)
{
    std::vector<std::uint8_t> message = Header(kLogout, sessionRef);
    PutByteParam(message, kParamService, service);
    PutTextParam(message, kParamUserName, userName);
    FillLength(message);
    return message;
}

// For service 2, the message 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 02 is accepted with session
// reference 7: 15 bytes, of which 13 follow the length field.
StateAnswer ParseStateMessage(std::span<const std::uint8_t> message, std::uint8_t service)
{
    StateAnswer ignored;
    if (message.size() < kHeaderSize)
        return ignored;
    const std::size_t length = (std::size_t{message[0]} << 8) | message[1];
    if (length != message.size() - 2 || message[2] != kState)
        return ignored;
    ParamReader params(message);
    const auto state = params.Next();
    if (!state || state->id != kParamState || state->value.size() != 1)
        return ignored;
    // A refusal is decided before parameter 5 is read, so it counts whatever service the login was
    // for.
    if (state->value[0] != 1)
        return StateAnswer{StateAnswer::Refused, message[3]};
    const auto skipped = params.Next();
    if (!skipped || skipped->id != kParamSkipped)
        return ignored;
    const auto echo = params.Next();
    if (!echo || echo->id != kParamService || echo->value.size() != 1 || echo->value[0] != service)
        return ignored;
    return StateAnswer{StateAnswer::Accepted, message[3]};
}

namespace tpdu {

std::vector<std::uint8_t> BuildConnect(std::uint8_t service)
{
    return {0x03, 0x01, service, 0x00};
}

bool IsConnectAnswer(std::span<const std::uint8_t> message)
{
    return message.size() >= 4 && message[0] == 0x03 && message[1] == 0x01 && message[3] == 0x00;
}

bool IsData(std::span<const std::uint8_t> message)
{
    return message.size() >= kDataHeaderSize && message[0] == 0x02 && message[1] == 0xF0;
}

} // namespace tpdu

} // namespace protocol::bcc
