#pragma once
// The receive parser: turns the byte stream read from the port into one decoded frame
// at a time. Before the link runs it cuts the service request's text answer into lines
// (states 0 and 1) and offers them to a line handler; after an accepted line it hunts
// for frames (states 2 to 4) for the rest of its life.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "link/core/link_frame.h"

namespace pabxlink {

class FrameParser {
public:
    static constexpr std::size_t kBufferSize = 4096;
    static constexpr std::size_t kMaxLine = 14;

    // Returns true when it accepts the line as the service answer.
    using LineHandler = std::function<bool(std::string_view line)>;

    void setLineHandler(LineHandler handler) { m_lineHandler = std::move(handler); }

    // Appends the bytes (possibly none) and runs the parser; true when `out` holds a
    // frame. Call again with no bytes while it returns true.
    bool CheckFrame(LinkFrameRecord &out, std::span<const std::uint8_t> bytes);

    // Back to state 0 with an empty buffer, as at the start.
    void reset();

    int state() const { return m_state; }
    std::size_t buffered() const { return m_count; }

private:
    void append(std::span<const std::uint8_t> bytes);
    void drop(std::size_t n);
    std::size_t findByte(std::uint8_t value) const;
    bool checkOk(std::size_t from, std::size_t count) const;
    bool takeShortFrame(LinkFrameRecord &out);

    std::array<std::uint8_t, kBufferSize> m_buffer{};
    std::size_t m_count = 0;
    int m_state = 0;
    std::uint8_t m_address = 0;
    std::uint8_t m_ns = 0;
    std::uint8_t m_nr = 0;
    std::size_t m_length = 0;
    LineHandler m_lineHandler;
};

} // namespace pabxlink
