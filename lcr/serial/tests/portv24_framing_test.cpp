// The framing of the serial link protocol library: frames as they go out, and what a receiver
// makes of split, damaged, short and noisy input.
#include "lcr/serial/portv24_framing.h"

#include <gtest/gtest.h>

namespace portv24 {
namespace {

TEST(PortV24FramingTest, AFrameCarriesStartLengthMessageAndCheck)
{
    EXPECT_EQ(*Frame(Bytes{0x05}), (Bytes{0xA5, 0x01, 0x05, 0x04}));
    EXPECT_EQ(*Frame(Bytes{0x32, 0x01, 0x01, 0x25}), (Bytes{0xA5, 0x04, 0x32, 0x01, 0x01, 0x25, 0x04 ^ 0x32 ^ 0x01 ^ 0x01 ^ 0x25}));
    EXPECT_FALSE(Frame(Bytes{}));
    EXPECT_FALSE(Frame(Bytes(256, 1)));
    EXPECT_TRUE(Frame(Bytes(255, 1)));
}

TEST(PortV24FramingTest, MessagesComeWholeWhateverTheBytesAreSplitInto)
{
    Bytes line;
    for (const Bytes &m : {Bytes{0x02}, Bytes{0x04, 0x01, 0x02, 0xAA, 0xA5}, Bytes{0x08}}) {
        const Bytes f = *Frame(m);
        line.insert(line.end(), f.begin(), f.end());
    }
    for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(5), line.size()}) {
        Deframer deframer;
        for (std::size_t at = 0; at < line.size(); at += chunk)
            deframer.Take(std::span(line).subspan(at, std::min(chunk, line.size() - at)));
        ASSERT_EQ(deframer.Waiting(), 3u) << chunk;
        EXPECT_EQ(*deframer.Next(), Bytes{0x02});
        EXPECT_EQ(*deframer.Next(), (Bytes{0x04, 0x01, 0x02, 0xAA, 0xA5}));
        EXPECT_EQ(*deframer.Next(), Bytes{0x08});
        EXPECT_FALSE(deframer.Next());
    }
}

struct DamageCase {
    const char *name;
    Bytes before; // what comes ahead of a good frame of the message 03
};

TEST(PortV24FramingTest, DamagedShortOrNoisyInputNeverBecomesAMessageAndTheNextFrameStillComes)
{
    const DamageCase cases[] = {
        {"noise", {0x11, 0x22, 0x33}},
        {"bad check", {0xA5, 0x01, 0x05, 0x99}},
        {"lying length", {0xA5, 0x09, 0x05, 0x04}},
        {"zero length", {0xA5, 0x00}},
    };
    for (const DamageCase &c : cases) {
        Deframer deframer;
        deframer.Take(c.before);
        deframer.Take(*Frame(Bytes{0x03}));
        // A lying length swallows what follows until its check fails; a second frame comes.
        deframer.Take(*Frame(Bytes{0x03}));
        ASSERT_GE(deframer.Waiting(), 1u) << c.name;
        EXPECT_EQ(*deframer.Next(), Bytes{0x03}) << c.name;
        EXPECT_GT(deframer.Dropped(), 0u) << c.name;
    }
}

} // namespace
} // namespace portv24
