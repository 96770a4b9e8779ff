// The packet forms of the ISDN download and the PABX's answer to the manufacturer query.
#include "download/isdnflash/isdn_packets.h"

#include <gtest/gtest.h>

using namespace download;
using namespace std::string_literals;

namespace {

// Checks how ISDN download frames are wrapped for sending and unwrapped on arrival, and what is
// read out of the PABX's manufacturer reply. Bytes turns the table texts into the byte vectors the
// readers take. It copies by length, so zero bytes survive as long as the literal has an explicit
// length or the s suffix.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(IsdnPacketsTest, TextAndBinaryFramesCarryTheirPrefixes)
{
    // The literal is split because a hex escape takes in every hex digit that follows it; unsplit,
    // \x020 would be a single escape.
    EXPECT_EQ(TextPacket("\x02" "0\x03"), std::string("\xFE\x20\x20\x02" "0\x03"));
    const std::vector<std::uint8_t> frame{0x02, ':', 0x00};
    EXPECT_EQ(BinaryPacket(frame), (std::vector<std::uint8_t>{0xFE, 0x00, 0x00, 0x02, ':', 0x00}));
}

TEST(IsdnPacketsTest, ThePacketFrameIsTheLengthFieldsBytesAndNoMore)
{
    // The length is high byte first, so 00 03 passes three bytes on. A zero length gives an empty
    // frame, which is not the same as nullopt.
    struct Row {
        std::string packet;
        std::optional<std::string> frame;
    } rows[] = {
        {std::string("\x01\x00\x03\x02" "6\x03", 6), std::string("\x02" "6\x03")},
        // A length shorter than the data passes only its bytes on.
        {std::string("\x01\x00\x01\x06\x06\x06", 6), std::string("\x06")},
        {std::string("\x01\x00\x00", 3), std::string()},
        // A length beyond what arrived is not believed.
        {std::string("\x01\x00\x04\x02" "6\x03", 6), std::nullopt},
        {std::string("\x01\xFF\xFF", 3), std::nullopt},
        {std::string("\x01\x00", 2), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PacketFrame(Bytes(row.packet)), row.frame) << testing::PrintToString(row.packet);
}

TEST(IsdnPacketsTest, TheManufacturerReplyGivesModelAndOemVersion)
{
    // The model ends at a blank or a zero byte: Q31/51 followed by a zero loses its S0, while
    // Q31/51_S0 stays whole.
    struct Row {
        std::string reply;
        std::string model, oem;
        bool operatorModel;
    } rows[] = {
        {"\x01\x00\x20" "Dravo K97n V2.30 OEM: V1.23"s, "K97n", "1.23", false},
        {"\x01\x00\x20" "Dravo K53v V1.90"s, "K53v", "", false},
        {"\x01\x00\x20" "Dravo K53wv V2.10 OEM: V2.05"s, "K53wv", "2.05", false},
        {"\x01\x00\x20" "Dravo K31/51 V2.00"s, "K31/51", "", false},
        {"\x01\x00\x20" "Q31/51\0S0 V1.5"s, "Q31/51", "", false},
        {"\x01\x00\x20" "Q31/51_S0 V1.5"s, "Q31/51_S0", "", false},
        {"\x01\x00\x20K-Lantor-QS550 V1.00"s, "K-Lantor-QS550 V1.", "", true},
        // The three header bytes are never part of the text.
        {"K97\x00\x00"s, "", "", false},
        {"\x01\x00\x20OEM"s, "", "", false},
    };
    for (const auto &row : rows) {
        const auto got = ReadManufacturerReply(Bytes(row.reply));
        EXPECT_EQ(got.model, row.model) << row.reply;
        EXPECT_EQ(got.oemVersion, row.oem) << row.reply;
        EXPECT_EQ(got.operatorModel, row.operatorModel) << row.reply;
    }
}

} // namespace
