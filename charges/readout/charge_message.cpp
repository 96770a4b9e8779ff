/*
 * Builds and parses the binary messages of the charge read-out. ChargeMessage appends elements and
 * keeps the length field current; MessageView::Parse checks the outer length once, and the element
 * searches then stay within it. A view owns no bytes, so the received buffer must outlive it and
 * the spans it hands out.
 */
#include "charges/readout/charge_message.h"

namespace charges::readout {

ChargeMessage::ChargeMessage(std::uint8_t type, std::uint8_t sub) : m_bytes{type, sub, 0, 0} {}

ChargeMessage &ChargeMessage::AddByte(std::uint8_t tag, std::uint8_t value)
{
    m_bytes.insert(m_bytes.end(), {tag, 1, value});
    // Recomputed after each element, so the message is complete at any time. An area of 300 bytes
    // is stored as 1, 44.
    const std::size_t area = m_bytes.size() - kHeaderSize;
    m_bytes[2] = static_cast<std::uint8_t>(area >> 8);
    m_bytes[3] = static_cast<std::uint8_t>(area);
    return *this;
}

std::vector<std::uint8_t> StartMessage(int format)
{
    return ChargeMessage(kMsgStart, kSubStart).AddByte(kTagFormat, static_cast<std::uint8_t>(format)).Bytes();
}

std::vector<std::uint8_t> EndMessage() { return ChargeMessage(kMsgEnd, kSubEnd).Bytes(); }

std::vector<std::uint8_t> AcknowledgeMessage(std::uint8_t recordSub, std::uint8_t answer)
{
    return ChargeMessage(kMsgAcknowledge, recordSub).AddByte(kTagStatus, answer).Bytes();
}

std::optional<MessageView> MessageView::Parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderSize)
        return std::nullopt;
    const std::size_t area = static_cast<std::size_t>(bytes[2]) << 8 | bytes[3];
    if (bytes.size() < kHeaderSize + area)
        return std::nullopt;
    return MessageView(bytes.first(kHeaderSize + area));
}

std::optional<std::span<const std::uint8_t>> MessageView::Element(std::uint8_t tag) const
{
    std::span<const std::uint8_t> rest = m_whole.subspan(kHeaderSize);
    while (rest.size() >= 2) {
        const std::size_t length = rest[1];
        // The loop condition guarantees two bytes, so the subtraction cannot wrap; the check keeps
        // both subspan calls in bounds.
        if (length > rest.size() - 2)
            return std::nullopt;
        if (rest[0] == tag)
            return rest.subspan(2, length);
        rest = rest.subspan(2 + length);
    }
    return std::nullopt;
}

int MessageView::Number(std::uint8_t tag) const
{
    const auto value = Element(tag);
    if (!value)
        return -1;
    if (value->size() == 1)
        return (*value)[0];
    // The bytes 1, 44 give 300. No valid value can be mistaken for the -1 of failure.
    if (value->size() == 2)
        return (*value)[0] << 8 | (*value)[1];
    return -1;
}

bool MessageView::StatusValid() const
{
    const auto status = Element(kTagStatus);
    return status && !status->empty() && (*status)[0] <= 1;
}

} // namespace charges::readout
