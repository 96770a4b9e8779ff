#include "link/core/frame_parser.h"

#include <algorithm>
#include <cstring>

#include "link/core/crc16.h"
#include "link/core/link_trace.h"

namespace pabxlink {
namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
} // namespace

void FrameParser::reset()
{
    // The line handler stays set. The header fields need no clearing, as state 2 writes them
    // before states 3 and 4 read them.
    m_count = 0;
    m_state = 0;
}

void FrameParser::append(std::span<const std::uint8_t> bytes)
{
    // A flood beyond the buffer keeps the newest bytes: a frame or line still to come
    // is in them, the oldest are stale noise.
    if (bytes.size() >= kBufferSize) {
        bytes = bytes.subspan(bytes.size() - kBufferSize);
        m_count = 0;
    } else if (m_count + bytes.size() > kBufferSize) {
        // Makes just enough room: with 4000 bytes held and 200 arriving, the oldest 104 go.
        drop(m_count + bytes.size() - kBufferSize);
    }
    std::copy(bytes.begin(), bytes.end(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_count));
    m_count += bytes.size();
}

void FrameParser::drop(std::size_t n)
{
    n = std::min(n, m_count);
    // Source and target overlap, which memmove allows and memcpy does not.
    std::memmove(m_buffer.data(), m_buffer.data() + n, m_count - n);
    m_count -= n;
}

std::size_t FrameParser::findByte(std::uint8_t value) const
{
    // Bytes past m_count are leftovers of earlier data and must not be searched.
    const std::uint8_t *end = m_buffer.data() + m_count;
    const std::uint8_t *hit = std::find(m_buffer.data(), end, value);
    return hit == end ? kNotFound : static_cast<std::size_t>(hit - m_buffer.data());
}

bool FrameParser::checkOk(std::size_t from, std::size_t count) const
{
    // The count includes the two check bytes at the end, hence the comparison with 0. Callers make
    // sure beforehand that all these bytes have arrived.
    return CalcCrc16(std::span<const std::uint8_t>(m_buffer.data() + from, count)) == 0;
}

bool FrameParser::takeShortFrame(LinkFrameRecord &out)
{
    const std::uint8_t control = m_buffer[2];
    out = LinkFrameRecord{};
    out.address = m_buffer[3];
    const bool sFrame = IsSFrameControl(control);
    // In an S frame the top three bits are the receive number: 0x71 splits into type 0x11 and nr
    // 3.
    out.type = sFrame ? static_cast<std::uint8_t>(control & 0x1F) : control;
    out.nr = sFrame ? static_cast<std::uint8_t>(control >> 5) : 0;
    drop(kShortFrameSize);
    // A type without a name is left out of the trace but still returned as a frame.
    if (const char *name = ShortFrameName(out.type)) {
        if (sFrame)
            LinkTrace(kTraceEvent, "CheckFrame %s Dest %x NRec %x", name, out.address, out.nr);
        else
            LinkTrace(kTraceEvent, "CheckFrame %s", name);
    }
    return true;
}

bool FrameParser::CheckFrame(LinkFrameRecord &out, std::span<const std::uint8_t> bytes)
{
    append(bytes);
    // A break leaves only the switch, so one call can pass through several states on the bytes it
    // has.
    for (;;) {
        switch (m_state) {
        case 0: {  // skip to the end of a line
            std::size_t cr = findByte(kCr);
            if (cr == kNotFound) {
                m_count = 0;
                return false;
            }
            drop(cr + 1);
            m_state = 1;
            break;
        }
        case 1: {  // read one line
            std::size_t cr = findByte(kCr);
            if (cr == kNotFound)
                return false;
            if (cr == 0) {
                // An empty line is skipped, so a later line can still be the answer.
                drop(1);
                break;
            }
            // The view points into the buffer, so a handler that wants to keep the text must copy
            // it.
            if (cr <= kMaxLine && m_lineHandler &&
                m_lineHandler(std::string_view(reinterpret_cast<const char *>(m_buffer.data()), cr))) {
                // Whatever followed the accepted line is discarded too, and false is returned
                // because a line is not a frame.
                m_count = 0;
                m_state = 2;
                return false;
            }
            // Too long or not the answer: drop the line, keep its CR for state 0 and go
            // on with what has already arrived.
            drop(cr);
            m_state = 0;
            break;
        }
        case 2: {  // hunt for a frame
            // Each drop below leads back to this test, so the header bytes are read only when a
            // short frame's length is buffered again.
            if (m_count < kShortFrameSize)
                return false;
            std::size_t sync = findByte(kSync);
            if (sync == kNotFound) {
                m_count = 0;
                return false;
            }
            if (sync != 0) {
                drop(sync);
                break;
            }
            if (m_buffer[1] != kSync) {
                drop(1);
                if (m_count == 0)
                    return false;
                break;
            }
            const std::uint8_t control = m_buffer[2];
            if (IsSFrameControl(control) || IsUFrameControl(control)) {
                // Covers control, address and the two check bytes.
                if (checkOk(2, 4))
                    return takeShortFrame(out);
                // Only the sync pair goes: it may have been chance data with a real frame starting
                // right behind it.
                drop(2);
                break;
            }
            m_address = m_buffer[3];
            // A control of 0x64 gives ns 2 and nr 3.
            m_ns = static_cast<std::uint8_t>((control >> 1) & 7);
            m_nr = static_cast<std::uint8_t>(control >> 5);
            // High byte first: 0x01 0x20 is 288.
            m_length = static_cast<std::size_t>(m_buffer[4] << 8 | m_buffer[5]);
            if (m_length <= kMaxIFrameData)
                m_state = 3;
            else
                drop(2);
            break;
        }
        case 3:  // I frame header
            if (m_count < 8)
                return false;
            // The header has its own check, so that state 4 does not wait for data on the word of
            // a damaged length.
            if (checkOk(2, 6)) {
                m_state = 4;
            } else {
                LinkTrace(kTraceCheck, "I-Frame HeaderCheck Failed");
                drop(2);
                m_state = 2;
            }
            break;
        case 4: {  // I frame data
            if (m_count < m_length + kIFrameOverhead)
                return false;
            if (!checkOk(8, m_length + 2)) {
                drop(2);
                m_state = 2;
                break;
            }
            out = LinkFrameRecord{};
            out.address = m_address;
            out.type = kTypeI;
            // The data is copied out before drop overwrites it.
            out.data.assign(m_buffer.begin() + 8, m_buffer.begin() + 8 + static_cast<std::ptrdiff_t>(m_length));
            out.ns = m_ns;
            out.nr = m_nr;
            drop(m_length + kIFrameOverhead);
            m_state = 2;
            LinkTrace(kTraceEvent, "CheckFrame I-Frame Dest: %x NSend: %x NRec %x Length %x &Buffer %lx",
                      out.address, out.ns, out.nr, static_cast<unsigned>(out.data.size()),
                      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(out.data.data())));
            return true;
        }
        default:
            m_state = 2;
            break;
        }
    }
}

} // namespace pabxlink
