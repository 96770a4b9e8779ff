/*
 * Pins the exact bytes of the sent and recognised frames, the length and check byte of binary
 * blocks, and the way received text becomes frames. Expected values are written out as literals
 * and not built with the functions under test, so a changed control character or field shows up.
 * The reassembly cases run through one parameterised test that feeds reads in order, as a port
 * would deliver them. The last tests cover the texts meant for display.
 */
#include "download/protocol/download_frames.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace download;

namespace {

// Takes numbers, so control characters can be listed without the pitfalls of hex escapes in
// literals.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

TEST(DownloadFrames, SentFramesAreByteExact)
{
    EXPECT_EQ(VersionRequest(), "*90\r");
    // The literal is split behind \x02 because a hex escape swallows all hex digits that follow;
    // "\x020" would be read as one character.
    EXPECT_EQ(LoginFrame("12345ABC"), "\x02" "012345ABC\x03\r");
    // 0x39 is the '9' of the frame, then come the digits 57600; the comma and "8N2" are left out.
    EXPECT_EQ(DataRateFrame("57600,8N2"), Bytes({0x02, 0x39, 0x35, 0x37, 0x36, 0x30, 0x30, 0x03}));
    EXPECT_EQ(DataRateFrame("38400,8N2"), "\x02" "938400\x03");
    EXPECT_EQ(StartFrame(), "\x02" "0\x03");
    EXPECT_EQ(RangeFrame("FF01"), "\x02;0000000000100000FF01\x03");
    EXPECT_EQ(EraseFrame(), "\x02" "501\x03");
    EXPECT_EQ(TextBlockFrame("S2050000"), "\x02" "3S2050000\x03");
    EXPECT_EQ(RestartFrame(), "\x02" "4\x03");
}

TEST(DownloadFrames, RecognisedFramesAreByteExact)
{
    EXPECT_EQ(AckFrame(), Bytes({2, 6, 3}));
    EXPECT_EQ(NakFrame(), Bytes({2, 0x15, 3}));
    EXPECT_EQ(EotFrame(), Bytes({2, 4, 3}));
    EXPECT_EQ(LoginReply(), "\x02\n\rpassword ok \n\r\x03");
    EXPECT_EQ(ReadyLine(), "\x02Ready for download\x03");
    EXPECT_EQ(ErasedFrame(), "\x02" "6\x03");
}

TEST(BinaryBlockFrame, LastBlockOfAnErasedImageHasLength0x48)
{
    const std::vector<std::uint8_t> block(64, 0xFF);
    // 64 data bytes and 8 of overhead make 72, which is 0x48. The sum is 0x84 for the head and
    // 0xC0 for the data, together 0x144; its low byte 0x44 taken from 0xFF gives 0xBB.
    const auto frame = BinaryBlockFrame(block);
    ASSERT_EQ(frame.size(), 72u);
    EXPECT_EQ(std::vector<std::uint8_t>(frame.begin(), frame.begin() + 6),
              (std::vector<std::uint8_t>{0x02, 0x3A, 0x00, 0x00, 0x00, 0x48}));
    EXPECT_EQ(frame[70], 0xBB);
    EXPECT_EQ(frame[71], 0x03);
}

TEST(BinaryBlockFrame, FullBlockLengthIsBigEndianAndCheckByteClosesTheSum)
{
    std::vector<std::uint8_t> block(1016);
    std::iota(block.begin(), block.end(), 0);
    // 1016 + 8 = 1024 = 0x0400, so the high byte 0x04 comes first. This length tells the byte
    // order apart, which a length below 256 does less plainly.
    const auto frame = BinaryBlockFrame(block);
    ASSERT_EQ(frame.size(), 1024u);
    EXPECT_EQ(frame[4], 0x04);
    EXPECT_EQ(frame[5], 0x00);
    // Leaves out the ETX but includes the check byte, which fills the sum up to 0xFF.
    const unsigned sum = std::accumulate(frame.begin(), frame.end() - 1, 0u);
    EXPECT_EQ(sum % 256, 0xFFu);
    // One byte over the limit is refused as a whole, not shortened.
    EXPECT_TRUE(BinaryBlockFrame(std::vector<std::uint8_t>(1017)).empty());
}

TEST(BinaryBlockFrame, CheckByteOfSum0x1F0Is0x0F)
{
    // The sum 0x1F0 keeps its low byte 0xF0, and 0xFF - 0xF0 = 0x0F.
    const std::vector<std::uint8_t> bytes{0xF0, 0xFF, 0x01};
    EXPECT_EQ(BinaryCheckByte(bytes), 0x0F);
}

struct ReassemblyCase {
    const char *name;
    std::vector<std::string> reads;
    std::optional<std::string> frame;
    std::string left;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const ReassemblyCase &c, std::ostream *os) { *os << c.name; }

class Reassembly : public ::testing::TestWithParam<ReassemblyCase> {};

TEST_P(Reassembly, GivesTheFrameFromAnStxToTheFirstEtxBehindIt)
{
    ReceiveBuffer rx;
    std::optional<std::string> frame;
    for (const auto &read : GetParam().reads) {
        rx.Append(read);
        // Stops taking after the first frame, so text from later reads would show up in left.
        if (!frame)
            frame = rx.TakeFrame();
    }
    EXPECT_EQ(frame, GetParam().frame);
    EXPECT_EQ(rx.Text(), GetParam().left);
}

// In TwoFramesInOneRead the NAK frame is lost with the rest of the buffer. ZeroByteEndsTheRead
// passes the length 4, since the literal would otherwise end at its zero; the ETX behind that zero
// is dropped and the next read has to supply one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reassembly,
    ::testing::Values(
        ReassemblyCase{"InPieces", {"\x02\x06", "\x03"}, Bytes({2, 6, 3}), ""},
        ReassemblyCase{"TwoFramesInOneRead", {Bytes({2, 6, 3, 2, 0x15, 3})}, Bytes({2, 6, 3}), ""},
        ReassemblyCase{"NoEtxYet", {"\x02Ready for"}, std::nullopt, "\x02Ready for"},
        ReassemblyCase{"EtxWithoutStx", {"abc\x03"}, std::nullopt, "abc\x03"},
        ReassemblyCase{"TailOfABrokenFrameBeforeANewOne", {Bytes({0x15, 3, 2, 6, 3})}, Bytes({2, 6, 3}), ""},
        ReassemblyCase{"ZeroByteEndsTheRead", {std::string("\x02\x06\0\x03", 4), "\x03"}, Bytes({2, 6, 3}), ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReceiveBuffer, KeepsTheNewest2048Characters)
{
    ReceiveBuffer rx;
    rx.Append(std::string(3000, 'x'));
    // The buffer is full with 2048 of the 3000 characters, so these two push out the two oldest
    // and the STX survives.
    rx.Append("\x02y");
    EXPECT_EQ(rx.Text().size(), ReceiveBuffer::kCapacity);
    rx.Append("\x03");
    EXPECT_EQ(rx.TakeFrame(), "\x02y\x03");
}

TEST(ReceiveBuffer, TextThroughFrameEndsAtItsEtx)
{
    ReceiveBuffer rx;
    rx.Append("ab\x02\x06\x03tail");
    EXPECT_EQ(rx.TextThroughFrame(), "ab\x02\x06\x03");
}

TEST(DebugText, ShowsControlCharactersAsLetters)
{
    EXPECT_EQ(DebugText(Bytes({0x0A, 0x0D, 2, 3, 6, 0x15, 4}), true), "lrsean#");
    EXPECT_EQ(DebugText(Bytes({4}), false), Bytes({4}));
}

TEST(MaskPassword, HidesEveryOccurrence)
{
    // The '0' in front of the password belongs to the frame and stays; the eight password
    // characters become eight stars.
    EXPECT_EQ(MaskPassword("Send -> \x02" "012345ABC\x03 12345ABC", "12345ABC"), "Send -> \x02" "0********\x03 ********");
    EXPECT_EQ(MaskPassword("Send -> x", ""), "Send -> x");
}

} // namespace
