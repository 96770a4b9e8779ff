/*
 * Builds the byte strings of the download dialogue and cuts received bytes back into frames. Text
 * frames get their STX and ETX from one helper, while the binary frame is put together here byte
 * by byte because its length and check byte depend on the data. Received text gathers in one
 * string until an STX has an ETX behind it. TextThroughFrame has to be called before TakeFrame,
 * which empties that string.
 */
#include "download/protocol/download_frames.h"

namespace download {

namespace {

std::string Framed(std::string_view body)
{
    std::string frame(1, kStx);
    frame += body;
    frame += kEtx;
    return frame;
}

} // namespace

std::string VersionRequest() { return std::string("*90") + kCr; }

std::string LoginFrame(std::string_view password)
{
    return Framed(std::string("0") + std::string(password)) + kCr;
}

std::string_view BaudPart(std::string_view settingsText)
{
    // Without a comma find gives npos, and the whole text counts as the baud part.
    return settingsText.substr(0, settingsText.find(','));
}

std::string DataRateFrame(std::string_view settingsText)
{
    return Framed(std::string("9") + std::string(BaudPart(settingsText)));
}

std::string StartFrame() { return Framed("0"); }

std::string RangeFrame(std::string_view checksumText)
{
    return Framed(std::string(";0000000000100000") + std::string(checksumText));
}

std::string EraseFrame() { return Framed("501"); }
std::string TextBlockFrame(std::string_view blockText) { return Framed(std::string("3") + std::string(blockText)); }
std::string RestartFrame() { return Framed("4"); }

// Parentheses matter here: (1, kAck) is one ACK, while braces would make two characters, 0x01 and
// ACK.
std::string AckFrame() { return Framed(std::string(1, kAck)); }
std::string NakFrame() { return Framed(std::string(1, kNak)); }
std::string EotFrame() { return Framed(std::string(1, kEot)); }

std::string LoginReply()
{
    // Here the braces are needed: they list two characters, while (kLf, kCr) would mean ten CRs.
    return Framed(std::string{kLf, kCr} + "password ok " + std::string{kLf, kCr});
}

std::string ReadyLine() { return Framed("Ready for download"); }
std::string ErasedFrame() { return Framed("6"); }

std::uint8_t BinaryCheckByte(std::span<const std::uint8_t> bytes)
{
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes)
        sum = static_cast<std::uint8_t>(sum + b);
    return static_cast<std::uint8_t>(0xFF - sum);
}

std::vector<std::uint8_t> BinaryBlockFrame(std::span<const std::uint8_t> block)
{
    // An empty result tells the caller that the block was too long; an empty block still gives a
    // frame of 8 bytes.
    if (block.size() > kMaxBinaryBlock)
        return {};
    const std::size_t length = block.size() + kBinaryFrameOverhead;
    std::vector<std::uint8_t> frame;
    frame.reserve(length);
    frame.insert(frame.end(), {static_cast<std::uint8_t>(kStx), ':', 0x00, 0x00,
                               static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)});
    frame.insert(frame.end(), block.begin(), block.end());
    // Taken before the ETX is added, so it covers the STX up to the last data byte.
    frame.push_back(BinaryCheckByte(frame));
    frame.push_back(static_cast<std::uint8_t>(kEtx));
    return frame;
}

void ReceiveBuffer::Append(std::span<const std::uint8_t> bytes)
{
    Append(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

void ReceiveBuffer::Append(std::string_view text)
{
    // A zero byte cuts off the rest of this call's text, but the next call carries on behind what
    // was kept.
    text = text.substr(0, text.find('\0'));
    m_text += text;
    if (m_text.size() > kCapacity)
        m_text.erase(0, m_text.size() - kCapacity);
}

std::optional<std::pair<std::size_t, std::size_t>> ReceiveBuffer::FindFrame() const
{
    // From the first STX to the first ETX behind it: the tail of a broken frame
    // (an ETX before any STX) does not end the frame that follows it.
    const std::size_t stx = m_text.find(kStx);
    if (stx == std::string::npos)
        return std::nullopt;
    const std::size_t etx = m_text.find(kEtx, stx);
    if (etx == std::string::npos)
        return std::nullopt;
    return std::make_pair(stx, etx);
}

std::optional<std::string> ReceiveBuffer::TakeFrame()
{
    const auto found = FindFrame();
    if (!found)
        return std::nullopt;
    // The + 1 takes the ETX along: STX at 2 and ETX at 4 give 3 characters. The copy has to be
    // made before the buffer is cleared.
    std::string frame = m_text.substr(found->first, found->second - found->first + 1);
    m_text.clear();
    return frame;
}

std::string ReceiveBuffer::TextThroughFrame() const
{
    const auto found = FindFrame();
    return found ? m_text.substr(0, found->second + 1) : std::string();
}

std::string DebugText(std::string_view text, bool showEot)
{
    std::string shown(text);
    for (char &c : shown) {
        switch (c) {
        case kLf: c = 'l'; break;
        case kCr: c = 'r'; break;
        case kStx: c = 's'; break;
        case kEtx: c = 'e'; break;
        case kAck: c = 'a'; break;
        case kNak: c = 'n'; break;
        case kEot: if (showEot) c = '#'; break;
        default: break;
        }
    }
    return shown;
}

std::string MaskPassword(std::string_view text, std::string_view password)
{
    std::string masked(text);
    // An empty password is found at any position and would not move the search on, so the loop
    // below would not end.
    if (password.empty())
        return masked;
    // The search goes on behind the stars just written, so a password that itself consists of
    // stars still lets the loop end.
    for (std::size_t at = masked.find(password); at != std::string::npos; at = masked.find(password, at + password.size()))
        masked.replace(at, password.size(), password.size(), '*');
    return masked;
}

} // namespace download
