#pragma once
// The frames of the PABX's download mode, shared by both download programs: what the
// PC sends, the answers it recognises (compared whole, case-sensitive), the binary
// data frame with its length field and check byte, and the reassembly of received
// text into frames.
//
//   ReceiveBuffer rx;
//   rx.Append(bytesFromPort);
//   if (auto frame = rx.TakeFrame()) core.HandleFrame(*frame);   // rest is dropped
//
// Frames are byte strings (std::string); nothing here touches a port.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace download {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kEot = 0x04;
inline constexpr char kAck = 0x06;
inline constexpr char kLf = 0x0A;
inline constexpr char kCr = 0x0D;
inline constexpr char kNak = 0x15;

// Pseudo frames the timers feed into the state machine.
inline constexpr std::string_view kTimeoutInput = "Timeout";
inline constexpr std::string_view kSleepInput = "Sleep";

// Sent.
std::string VersionRequest();                               // "*90" CR, outside any frame
std::string LoginFrame(std::string_view password);          // STX '0' password ETX CR
std::string DataRateFrame(std::string_view settingsText);   // STX '9' baud ETX
std::string StartFrame();                                   // STX '0' ETX
std::string RangeFrame(std::string_view checksumText);      // STX ';' 0..0 00100000 sum ETX
std::string EraseFrame();                                   // STX '5' "01" ETX
std::string TextBlockFrame(std::string_view blockText);     // STX '3' text ETX
std::string RestartFrame();                                 // STX '4' ETX

// The baud part of a settings text: what stands before its comma.
std::string_view BaudPart(std::string_view settingsText);

// Recognised.
std::string AckFrame();
std::string NakFrame();
std::string EotFrame();
std::string LoginReply();   // STX LF CR "password ok " LF CR ETX
std::string ReadyLine();    // STX "Ready for download" ETX
std::string ErasedFrame();  // STX '6' ETX

// Binary data frame: STX ':' 00 00, length n + 8 big-endian, n data bytes, check
// byte, ETX. Blocks of more than kMaxBinaryBlock bytes are not framed (empty result).
inline constexpr std::size_t kMaxBinaryBlock = 1016;
inline constexpr std::size_t kBinaryFrameOverhead = 8;
std::vector<std::uint8_t> BinaryBlockFrame(std::span<const std::uint8_t> block);
// 0xFF minus the 8-bit sum of the bytes: the check byte over a frame's head and data.
std::uint8_t BinaryCheckByte(std::span<const std::uint8_t> bytes);

// The text received since the last complete frame, 2048 characters at most (the
// oldest are dropped). A zero byte ends the text of its read, as the C string it
// was read into would.
class ReceiveBuffer {
public:
    static constexpr std::size_t kCapacity = 2048;

    void Append(std::span<const std::uint8_t> bytes);
    void Append(std::string_view text);
    // The text from an STX to the first ETX behind it, when there is one; the whole
    // buffer is emptied with it (text behind the frame is dropped). Text before a
    // complete frame stays when there is none.
    std::optional<std::string> TakeFrame();
    // The text up to and including the ETX of the frame TakeFrame would give (for
    // the debug list); empty when there is no frame.
    std::string TextThroughFrame() const;

    const std::string &Text() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    std::optional<std::pair<std::size_t, std::size_t>> FindFrame() const;
    std::string m_text;
};

// The frame as the debug list shows it: LF 'l', CR 'r', STX 's', ETX 'e', ACK 'a',
// NAK 'n', and with showEot EOT '#'.
std::string DebugText(std::string_view text, bool showEot);

// The text with every occurrence of the password replaced by as many '*': no trace
// or debug line ever carries it.
std::string MaskPassword(std::string_view text, std::string_view password);

} // namespace download
