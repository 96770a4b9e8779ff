#pragma once
// The charge read-out messages between the PC and the PABX: [type][sub-type][element-area
// length, 16-bit big-endian][elements], each element [tag][length][value]. Building and reading
// only; nothing here does I/O.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace charges::readout {

enum MessageType : std::uint8_t {
    kMsgStart = 0,
    kMsgStartResponse = 1,
    kMsgEnd = 4,
    kMsgEndResponse = 5,
    kMsgRecord = 16,
    kMsgAcknowledge = 17,
};

enum ElementTag : std::uint8_t {
    kTagCount = 1,  // records that follow, or are still pending
    kTagLost = 3,   // records lost by overflow of the PABX's store
    kTagFormat = 16,
    kTagRecord = 32,
    kTagStatus = 208,
};

inline constexpr std::uint8_t kSubStart = 1;
inline constexpr std::uint8_t kSubEnd = 2;
inline constexpr std::uint8_t kAckTaken = 0;
inline constexpr std::uint8_t kAckRejected = 0x10;
inline constexpr std::size_t kHeaderSize = 4;
// The byte in front of every message the PC sends through the client service library.
inline constexpr std::uint8_t kServicePrefix = 0xFE;

// A message being built; every element added holds one byte.
class ChargeMessage {
public:
    ChargeMessage(std::uint8_t type, std::uint8_t sub);
    ChargeMessage &AddByte(std::uint8_t tag, std::uint8_t value);
    const std::vector<std::uint8_t> &Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

std::vector<std::uint8_t> StartMessage(int format);
std::vector<std::uint8_t> EndMessage();
std::vector<std::uint8_t> AcknowledgeMessage(std::uint8_t recordSub, std::uint8_t answer);

// A received message, viewed in place. The element area is bounded by the length field.
class MessageView {
public:
    // None when the bytes are shorter than the header or than the header and its element area.
    static std::optional<MessageView> Parse(std::span<const std::uint8_t> bytes);

    std::uint8_t Type() const { return m_whole[0]; }
    std::uint8_t Sub() const { return m_whole[1]; }
    // Header and element area; bytes after the area are not part of the message.
    std::span<const std::uint8_t> Whole() const { return m_whole; }

    // The value of the first element with the tag; none when it is absent or the search met the
    // end of the area (fewer than 2 bytes left, or a length beyond what is left).
    std::optional<std::span<const std::uint8_t>> Element(std::uint8_t tag) const;
    // A 1-byte or 2-byte big-endian element; -1 when absent or of another length.
    int Number(std::uint8_t tag) const;
    // The status element's first byte is 0 or 1.
    bool StatusValid() const;

private:
    explicit MessageView(std::span<const std::uint8_t> whole) : m_whole(whole) {}
    std::span<const std::uint8_t> m_whole;
};

} // namespace charges::readout
