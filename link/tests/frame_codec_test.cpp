/*
 * Pins the output of the CRC and the frame builders to fixed bytes. A short frame is two sync
 * bytes, type, address and two check bytes. An I-frame has a header with its own check bytes, then
 * the data with a second pair. The builders give an empty result for a type or length they cannot
 * send, and that is checked as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/core/crc16.h"
#include "link/core/link_frame.h"

using namespace pabxlink;
using Bytes = std::vector<std::uint8_t>;

TEST(Crc16, PublishedCheckValueAndEmptyInput)
{
    const std::string digits = "123456789";
    EXPECT_EQ(CalcCrc16(reinterpret_cast<const std::uint8_t *>(digits.data()), digits.size()), 0x29B1);
    // With no input the start value 0xFFFF comes back unchanged, and the null pointer is not read.
    EXPECT_EQ(CalcCrc16(nullptr, 0), 0xFFFF);
}

TEST(Crc16, RunOverCheckBytesGivesZero)
{
    Bytes data{0x03, 0x01, 0x80, 0x00};
    std::uint16_t crc = CalcCrc16(data);
    // The high byte has to go first. Here the CRC is 0x33B4, and running on over 0x33 and 0xB4
    // brings it to zero; swapped bytes would not.
    data.push_back(static_cast<std::uint8_t>(crc >> 8));
    data.push_back(static_cast<std::uint8_t>(crc));
    EXPECT_EQ(CalcCrc16(data), 0);
}

struct ShortCase {
    std::uint8_t type, address, nr;
    Bytes expected;
};

TEST(FrameBuilder, ShortFramesMatchGoldenBytes)
{
    // The check bytes cover type and address but not the sync bytes. N(R) sits in the top three
    // bits of the type byte, so RR (0x01) with N(R) 1 becomes 0x21.
    const ShortCase cases[] = {
        {kTypeUStart, 0, 0, {0x16, 0x16, 0x3F, 0x00, 0x08, 0xA4}},
        {kTypeUUA, 0, 0, {0x16, 0x16, 0x73, 0x00, 0x40, 0x05}},
        {kTypeUDisc, 0, 0, {0x16, 0x16, 0x53, 0x00, 0x46, 0xE3}},
        {kTypeUDM, 0, 0, {0x16, 0x16, 0x0F, 0x00, 0x0D, 0x31}},
        {kTypeUFrmr, 0, 0, {0x16, 0x16, 0x83, 0x00, 0x53, 0xC4}},
        {kTypeRR, 0, 1, {0x16, 0x16, 0x21, 0x00, 0x28, 0xD8}},
        {kTypeRRPF, 1, 0, {0x16, 0x16, 0x11, 0x01, 0x3D, 0x6C}},
        {kTypeREJ, 0, 0, {0x16, 0x16, 0x09, 0x00, 0xA7, 0x97}},
        {kTypeRR, 0, 0, {0x16, 0x16, 0x01, 0x00, 0x2E, 0x3E}},
        {kTypeRRPF, 0, 0, {0x16, 0x16, 0x11, 0x00, 0x2D, 0x4D}},
    };
    for (const auto &c : cases) {
        auto frame = BuildShortFrame(c.type, c.address, c.nr);
        ASSERT_TRUE(frame) << int(c.type);
        EXPECT_EQ(*frame, c.expected) << "type " << int(c.type);
    }
}

TEST(FrameBuilder, UnknownShortTypeIsNotBuilt)
{
    for (std::uint8_t type : {0x03, 0x0D, 0x13, 0x1D, 0x7F})
        EXPECT_FALSE(BuildShortFrame(type, 0, 0)) << int(type);
}

TEST(FrameBuilder, IFrameMatchesGoldenBytes)
{
    const Bytes data{0x03, 0x01, 0x80, 0x00};
    auto frame = BuildIFrame(0x40, 0, 0, data);
    ASSERT_TRUE(frame);
    // 0xD9 0xE9 checks the four header bytes 0x00 0x40 0x00 0x04, the last two being the length,
    // high byte first. 0x33 0xB4 checks the data alone.
    EXPECT_EQ(*frame, (Bytes{0x16, 0x16, 0x00, 0x40, 0x00, 0x04, 0xD9, 0xE9, 0x03, 0x01, 0x80, 0x00, 0x33, 0xB4}));
    auto numbered = BuildIFrame(0x40, 1, 0, data);
    ASSERT_TRUE(numbered);
    EXPECT_EQ((*numbered)[2], 0x02);
    // N(R) is shifted by five and N(S) by one: 5 gives 0xA0, 7 gives 0x0E, together 0xAE.
    EXPECT_EQ((*BuildIFrame(0x40, 7, 5, data))[2], 0xAE);
}

TEST(FrameBuilder, IFrameLengthLimits)
{
    EXPECT_FALSE(BuildIFrame(0x40, 0, 0, Bytes{}));
    // Ten bytes surround the data: two sync, four header and two pairs of check bytes. 2038 + 10
    // is exactly 2048, so one more data byte is refused.
    auto full = BuildIFrame(0x40, 0, 0, Bytes(2038, 0x55));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), 2048u);
    EXPECT_FALSE(BuildIFrame(0x40, 0, 0, Bytes(2039, 0x55)));
}
