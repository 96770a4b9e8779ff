/*
 * Drives a DownloadPeer as a PC on the serial line would: bytes go in through Receive() with the
 * line settings they were sent at, and the writes that come back are compared. Most of the
 * download tests log in first, then send frames and look at the answers, the image and the
 * complaints. Each test builds its own peer, so no login or frame count carries over.
 */
#include "sim/download/download_peer.h"

#include <gtest/gtest.h>

using sim::download::DownloadOptions;
using sim::download::DownloadPeer;
using sim::download::LineState;

namespace {

const LineState kData{57600, 2};

std::string Frame(const std::string &body) { return "\x02" + body + "\x03"; }
const std::string kAck = Frame("\x06"), kNak = Frame("\x15"), kEot = Frame("\x04");

// Joins all writes of one Receive() into a single string, which loses their number and delays; a
// test that needs those calls Receive() itself.
std::string Answers(DownloadPeer &pabx, const std::string &bytes, const LineState &line = kData)
{
    std::string all;
    for (const auto &w : pabx.Receive(bytes, line))
        all += w.bytes;
    return all;
}

DownloadOptions WithPassword()
{
    DownloadOptions o;
    o.password = "12345ABC";
    return o;
}

TEST(DownloadPeer, VersionRepliesAreGolden)
{
    struct Row { std::string model, version, oem, reply; };
    // In these rows the 2.x versions come with the date 15.03.99 and the 1.x versions with
    // 01.02.98; an OEM version adds a second line.
    for (const Row &row : {Row{"K97n", "2.30", "1.23", "OK K97n V2.30 -- 15.03.99 \nOEM: V1.23\n"},
                           Row{"K53v", "1.90", "", "OK K53v V1.90 -- 01.02.98 \n"},
                           Row{"K31/51", "2.10", "", "OK K31/51 V2.10 -- 15.03.99 \n"},
                           Row{"Q31/51", "1.50", "", "OK Q31/51 S0 (2B+D) V1.50 -- 01.02.98 \n"},
                           Row{"operator", "1.10", "", "OK K-Lantor-QS550 V1.10 -- 01.02.98 \n"}}) {
        DownloadOptions o;
        o.model = row.model;
        o.version = row.version;
        o.oemVersion = row.oem;
        DownloadPeer pabx(o);
        EXPECT_EQ(Answers(pabx, "*90\r"), row.reply) << row.model;
    }
}

TEST(DownloadPeer, LoginNeedsThePassword)
{
    DownloadPeer pabx(WithPassword());
    EXPECT_EQ(Answers(pabx, "\x02" "055555XYZ\x03\r"), kNak);
    // The frame is a 0 followed by the password. The literal is split after \x02 because a hex
    // escape swallows every hex digit behind it, and the 0 would become part of it.
    const auto writes = pabx.Receive("\x02" "012345ABC\x03\r", kData);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].bytes, Frame("\n\rpassword ok \n\r"));
    EXPECT_GT(writes[1].delayMs, 0); // the ready line comes in a read of its own
    EXPECT_EQ(writes[1].bytes, Frame("Ready for download"));
}

TEST(DownloadPeer, StartIsRefusedUnlessThePortRunsAtTheAnnouncedSettings)
{
    DownloadPeer pabx(WithPassword());
    Answers(pabx, "\x02" "012345ABC\x03\r");
    // The 9 frame announces 57600 and is echoed. Each start below that arrives at other settings
    // costs a NAK and one complaint, yet leaves the peer ready for the next try.
    EXPECT_EQ(Answers(pabx, Frame("957600")), Frame("957600"));
    EXPECT_EQ(Answers(pabx, Frame("0"), LineState{9600, 2}), kNak);
    EXPECT_EQ(Answers(pabx, Frame("0"), LineState{57600, 1}), kNak);
    EXPECT_EQ(Answers(pabx, Frame("0"), kData), kAck);
    EXPECT_EQ(pabx.Complaints().size(), 2u);
}

TEST(DownloadPeer, BinaryBlocksFillTheImageAndADamagedOneIsNaked)
{
    DownloadPeer pabx(WithPassword());
    Answers(pabx, "\x02" "012345ABC\x03\r");
    // The length 0x0B counts the whole frame: 6 bytes up to the length, 3 of data, the check and
    // ETX make 11. The explicit 6 keeps the zero bytes in the string.
    std::string block = std::string("\x02:\x00\x00\x00\x0B", 6) + "\x03\x02\x01";
    unsigned sum = 0;
    for (unsigned char c : block) sum += c;
    // The bytes so far add up to 0x4D, so the check is 0xFF - 0x4D = 0xB2; the damaged copy
    // carries 0x00 instead.
    const std::string good = block + static_cast<char>(0xFF - (sum & 0xFF)) + "\x03";
    const std::string bad = block + static_cast<char>(0x00) + "\x03";
    // Split across reads, and with ETX bytes inside the data.
    EXPECT_EQ(Answers(pabx, good.substr(0, 4)), "");
    EXPECT_EQ(Answers(pabx, good.substr(4)), kAck);
    EXPECT_EQ(Answers(pabx, bad), kNak);
    EXPECT_EQ(pabx.Image()[0], 0x03);
    EXPECT_EQ(pabx.Image()[2], 0x01);
    // Still erased, since the damaged block must not be written behind the good one.
    EXPECT_EQ(pabx.Image()[3], 0xFF);
}

TEST(DownloadPeer, TextBlocksAreReadAsRecordsAndTheEndRecordGetsEot)
{
    DownloadPeer pabx(WithPassword());
    Answers(pabx, "\x02" "012345ABC\x03\r");
    // The record breaks off after its data byte 12 and goes on in the next frame, so the peer has
    // to keep the unfinished part. Address 000010 is where the image is checked below.
    EXPECT_EQ(Answers(pabx, Frame("3S20600001012")), kAck);
    EXPECT_EQ(Answers(pabx, Frame("3ABC4\r")), kAck);
    EXPECT_EQ(Answers(pabx, Frame("3S804000000FB\r")), kEot);
    EXPECT_EQ(Answers(pabx, Frame("4")), kAck);
    EXPECT_TRUE(pabx.Restarted());
    EXPECT_EQ(pabx.Image()[0x10], 0x12);
    EXPECT_EQ(pabx.Image()[0x11], 0xAB);
}

TEST(DownloadPeer, FaultSwitches)
{
    DownloadOptions o = WithPassword();
    o.versionFault = sim::download::VersionFault::Nok;
    o.versionFaultTimes = 2;
    o.nakFrame = 1;
    o.nakTimes = 2;
    DownloadPeer pabx(o);
    EXPECT_EQ(Answers(pabx, "*90\r"), "NOK\r\n");
    EXPECT_EQ(Answers(pabx, "*90\r"), "NOK\r\n");
    EXPECT_TRUE(Answers(pabx, "*90\r").starts_with("OK K97n"));
    // The version queries above do not count as frames, so the login is frame 1. Its repeat is
    // still frame 1, which is why the third try gets through.
    EXPECT_EQ(Answers(pabx, "\x02" "012345ABC\x03\r"), kNak);
    EXPECT_EQ(Answers(pabx, "\x02" "012345ABC\x03\r"), kNak);
    EXPECT_TRUE(Answers(pabx, "\x02" "012345ABC\x03\r").starts_with(Frame("\n\rpassword ok \n\r")));
}

} // namespace
