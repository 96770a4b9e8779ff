/*
 * Moves a single position through a byte span, either writing values or reading them back, so that
 * one sequence of calls serves both directions. Each step obtains its bytes from Take or, when
 * parsing a zero-terminated text, checks the remaining length itself. A failure is sticky: later
 * steps leave their values alone and Result gives 0, so callers may chain steps and check once at
 * the end. A failed build may already have written its earlier bytes to the buffer.
 */
#include "data/records/block_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/records/record_base.h"

namespace records {

BlockCodec BlockCodec::Builder(std::span<std::uint8_t> buffer)
{
    return BlockCodec(false, buffer.data(), buffer.size());
}

BlockCodec BlockCodec::Parser(std::span<const std::uint8_t> payload)
{
    // The parser never writes: the const is dropped only to share one pointer member.
    return BlockCodec(true, const_cast<std::uint8_t *>(payload.data()), payload.size());
}

BlockCodec::BlockCodec(bool parse, std::uint8_t *data, std::size_t size)
    : m_parse(parse), m_data(data), m_size(size)
{
}

std::uint8_t *BlockCodec::Take(std::size_t count)
{
    // m_pos never exceeds m_size, so the subtraction cannot wrap, whereas m_pos + count could for
    // a huge count.
    if (m_failed || count > m_size - m_pos) {
        m_failed = true;
        return nullptr;
    }
    // An empty span has no data pointer; a step of no bytes still succeeds.
    static std::uint8_t nothing;
    std::uint8_t *at = m_data ? m_data + m_pos : &nothing;
    m_pos += count;
    return at;
}

// Lets a layout branch on the next byte; -1 cannot be mistaken for a byte, since those are 0..255.
int BlockCodec::Peek() const
{
    if (m_failed || m_pos >= m_size)
        return -1;
    return m_data[m_pos];
}

BlockCodec &BlockCodec::Fixed(std::uint8_t value)
{
    std::uint8_t *at = Take(1);
    if (!at)
        return *this;
    if (!m_parse)
        *at = value;
    else if (*at != value)
        m_failed = true;
    return *this;
}

// Skipped bytes are not compared on a parse, so a block with other values there is still accepted.
BlockCodec &BlockCodec::Zeros(std::size_t count)
{
    std::uint8_t *at = Take(count);
    if (at && !m_parse)
        std::memset(at, 0, count);
    return *this;
}

BlockCodec &BlockCodec::Byte(int &value)
{
    std::uint8_t *at = Take(1);
    if (!at)
        return *this;
    if (m_parse)
        value = *at;
    else
        *at = static_cast<std::uint8_t>(value);
    return *this;
}

BlockCodec &BlockCodec::SignedByte(int &value)
{
    std::uint8_t *at = Take(1);
    if (!at)
        return *this;
    // The cast brings back the sign: 0xFF becomes -1 here, where Byte would give 255.
    if (m_parse)
        value = static_cast<std::int8_t>(*at);
    else
        *at = static_cast<std::uint8_t>(value);
    return *this;
}

BlockCodec &BlockCodec::Be16(int &value)
{
    std::uint8_t *at = Take(2);
    if (!at)
        return *this;
    if (m_parse) {
        // Bytes 0x01 0x2C give 300. The result is 0..65535, never negative.
        value = (at[0] << 8) | at[1];
    } else {
        // Only the low 16 bits go out; higher bits of the value are dropped.
        at[0] = static_cast<std::uint8_t>(value >> 8);
        at[1] = static_cast<std::uint8_t>(value);
    }
    return *this;
}

BlockCodec &BlockCodec::Be32(std::uint32_t &value)
{
    std::uint8_t *at = Take(4);
    if (!at)
        return *this;
    if (m_parse) {
        value = (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
                (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]};
    } else {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
    return *this;
}

BlockCodec &BlockCodec::Be32(int &value)
{
    // An unsigned copy lets the other overload do the byte order; the int is written back only
    // after a successful parse.
    auto raw = static_cast<std::uint32_t>(value);
    Be32(raw);
    if (m_parse && Ok())
        value = static_cast<int>(raw);
    return *this;
}

// Takes 1 + width bytes however short the text is, so the steps that follow keep their fixed
// offsets.
BlockCodec &BlockCodec::Text(std::string &text, std::size_t width, int maxCount, TextCodes codes)
{
    std::uint8_t *count = Take(1);
    std::uint8_t *field = Take(width);
    if (!count || !field)
        return *this;
    // The field width also bounds the count, so a maxCount larger than the field cannot lead past
    // it.
    const int limit = std::min(maxCount, static_cast<int>(width));
    if (m_parse) {
        // A received count of 30 in a 20-byte field becomes 20; the bytes after the count are
        // ignored even when they are not zero.
        const int n = ClampCount(*count, limit);
        std::string bytes(reinterpret_cast<const char *>(field), static_cast<std::size_t>(n));
        if (codes == TextCodes::Pabx)
            PabxToPc(bytes);
        // The text ends at its first zero byte, as the PABX pads its fields.
        text = bytes.substr(0, bytes.find('\0'));
    } else {
        // A longer text is cut at the limit. A negative limit is raised to 0 first, since as
        // size_t it would turn into a huge length.
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(limit, 0)));
        std::memset(field, 0, width);
        std::memcpy(field, text.data(), n);
        if (codes == TextCodes::Pabx) {
            std::string bytes(reinterpret_cast<const char *>(field), n);
            PcToPabx(bytes);
            std::memcpy(field, bytes.data(), n);
        }
        *count = static_cast<std::uint8_t>(n);
    }
    return *this;
}

// With packEmpty, a build of "12", "" and "345" sends count 2, lengths 2 and 3, and "345" in slot
// 1. Without it the count is 3, the lengths are 2, 0, 3 and "345" stays in slot 2. A parse does
// not restore gaps: it fills the texts from the first slot on.
BlockCodec &BlockCodec::PackedTexts(std::span<std::string> texts, std::size_t lengthSlots,
                                    std::size_t slotWidth, std::size_t areaWidth, int maxLen,
                                    bool signedCount, bool packEmpty)
{
    std::uint8_t *countByte = Take(1);
    std::uint8_t *lengths = Take(lengthSlots);
    std::uint8_t *area = Take(areaWidth);
    if (!countByte || !lengths || !area)
        return *this;
    // The smallest of the three bounds keeps every index inside texts, lengths and area; a
    // slotWidth of 0 gives no slots instead of a division by zero.
    const std::size_t slots = std::min({texts.size(), lengthSlots, slotWidth ? areaWidth / slotWidth : 0});
    const int limit = std::min(maxLen, static_cast<int>(slotWidth));
    if (m_parse) {
        int count = signedCount ? static_cast<std::int8_t>(*countByte) : *countByte;
        // A count byte of 0xFF is -1 when signed and means an empty list; unsigned it is 255 and
        // is clamped to the slots.
        count = count <= 0 ? 0 : ClampCount(count, static_cast<int>(slots));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (static_cast<int>(i) >= count) {
                texts[i].clear();
                continue;
            }
            const int n = ClampCount(lengths[i], limit);
            std::string bytes(reinterpret_cast<const char *>(area + i * slotWidth), static_cast<std::size_t>(n));
            texts[i] = bytes.substr(0, bytes.find('\0'));
        }
        return *this;
    }
    // Cleared first, because the loop writes only the used slots and the used part of each.
    std::memset(lengths, 0, lengthSlots);
    std::memset(area, 0, areaWidth);
    std::size_t count = 0;
    for (const std::string &text : texts) {
        // Texts that find no free slot are left out without failing the block.
        if ((packEmpty && text.empty()) || count >= slots)
            continue;
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(limit, 0)));
        lengths[count] = static_cast<std::uint8_t>(n);
        std::memcpy(area + count * slotWidth, text.data(), n);
        ++count;
    }
    *countByte = static_cast<std::uint8_t>(count);
    return *this;
}

BlockCodec &BlockCodec::ZeroTerminated(std::string &text)
{
    if (m_failed)
        return *this;
    if (m_parse) {
        if (m_pos >= m_size) {
            m_failed = true;
            return *this;
        }
        const auto *begin = m_data + m_pos;
        // The search stops at the end of the span, so a text without its zero refuses the block
        // instead of reading on.
        const auto *end = static_cast<const std::uint8_t *>(std::memchr(begin, 0, m_size - m_pos));
        if (!end) {
            m_failed = true;
            return *this;
        }
        text.assign(reinterpret_cast<const char *>(begin), static_cast<std::size_t>(end - begin));
        // The extra 1 steps over the zero, which is not part of the text: "AB" moves the position
        // by 3.
        m_pos += static_cast<std::size_t>(end - begin) + 1;
        return *this;
    }
    std::uint8_t *at = Take(text.size() + 1);
    if (at) {
        std::memcpy(at, text.data(), text.size());
        at[text.size()] = 0;
    }
    return *this;
}

BlockCodec &BlockCodec::ByteIf(bool present, int &value)
{
    if (present)
        return Byte(value);
    return Zeros(1);
}

BlockCodec &BlockCodec::TextIf(bool present, std::string &text, std::size_t width, int maxCount,
                               TextCodes codes)
{
    if (present)
        return Text(text, width, maxCount, codes);
    // One count byte plus the field, the same size as Text takes, so the later fields do not
    // shift.
    return Zeros(1 + width);
}

int ClampCount(int count, int maxCount)
{
    return RangeClamp(count, maxCount, 0);
}

// Stops at the first character that is not a digit: "1a2" gives 1, and "-5" gives 0.
int NumberValue(const std::string &digits)
{
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string TwoDigits(int value)
{
    // 16 bytes hold any 32-bit int with sign and terminating zero; a value above 99 is printed
    // with all its digits.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace records
