#pragma once
// Where the protocol layers write their trace lines. A line is the class tag, ": " and the text
// (the sink adds the time stamp and CR LF), optionally followed by a hex dump of frame bytes.
// Programs use ProgramTrace(), which writes the program's trace log; tests record the lines.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace protocol {

class LayerTrace {
public:
    virtual ~LayerTrace() = default;
    virtual void Line(std::string_view tag, std::string_view text) = 0;

    // The text followed by a dump of the bytes. Blocks that carry a PIN are masked first, so no
    // PIN reaches a trace whichever layer dumps the frame.
    void Hex(std::string_view tag, std::string_view text, std::span<const std::uint8_t> bytes);

protected:
    virtual void WriteHex(std::string_view tag, std::string_view text, std::span<const std::uint8_t> bytes) = 0;
};

// Writes nothing; for stacks that run without a trace.
class NullTrace final : public LayerTrace {
public:
    void Line(std::string_view, std::string_view) override {}

protected:
    void WriteHex(std::string_view, std::string_view, std::span<const std::uint8_t>) override {}
};

// The program's trace log (written only while its marker file switches it on).
LayerTrace &ProgramTrace();

// A copy of the bytes in which the body of every configuration block that carries a PIN (block
// codes 17, 31 and 32) is replaced by 0x2A. The block is found as a bare data frame, inside a
// session data message, inside a transport data message, or behind the ISDN layer-3 header.
std::vector<std::uint8_t> MaskPinBlocks(std::span<const std::uint8_t> bytes);

} // namespace protocol
