// The simulated PABX's serial LCR: the record protocol with its checksums and faults, and the
// serial link protocol's frames for a send and a read.
#include "sim/lcr/lcr_serial_peer.h"

#include <gtest/gtest.h>

namespace sim::lcr {
namespace {

// Joins the answers to one input into a single string, so a test compares the bytes but not how
// they were divided into answers.
std::string Answers(LcrSerialPeer &pabx, std::string_view bytes)
{
    std::string out;
    for (const auto &a : pabx.Receive(bytes))
        out += a.bytes;
    return out;
}

TEST(LcrSerialPeerTest, RecordsAreAcknowledgedByChecksumAndTheTableIsStored)
{
    LcrSerialPeer pabx(SerialProtocol::Records, {}, {});
    EXPECT_TRUE(pabx.WantsGreeting());
    // A bare ACK takes up the greeting. It gets no answer of its own, and the greeting is no
    // longer wanted.
    EXPECT_EQ(Answers(pabx, "\x06\r\n"), "");
    EXPECT_FALSE(pabx.WantsGreeting());
    // The checksum is the two's complement of the sum of the characters between the colon and
    // itself. For the end record "00000001" they add up to 0x181, which gives 7F.
    EXPECT_EQ(Answers(pabx, "\x02:99000002010B\x03\r"), "\x06");
    EXPECT_EQ(Answers(pabx, "\x02:8B00000225FD\x03\r"), "\x06");
    EXPECT_EQ(Answers(pabx, "\x02LCR 00\x03\r\n"), "\x06GO");
    // The second record lacks its end, so only the first is acknowledged; the rest must be kept
    // until the next bytes complete it.
    EXPECT_EQ(Answers(pabx, "\x02:020000001234B4\x03\r\n\x02:0100020056"), "\x06");
    EXPECT_EQ(Answers(pabx, "12\x03\r\n"), "\x06") << "a record split over two reads";
    EXPECT_EQ(Answers(pabx, "\x02:01000300560F\x03\r\n"), "\x15") << "bad checksum";
    EXPECT_EQ(Answers(pabx, "\x02:000000017F\x03\r\n"), "\x06");
    ASSERT_TRUE(pabx.TakeCompleted());
    EXPECT_TRUE(pabx.Store().lcrSwitch);
    // Mode and depth come from the two digits of one byte, 25 in the 8B record.
    EXPECT_EQ(pabx.Store().fallbackMode, 2);
    EXPECT_EQ(pabx.Store().totalDepth, 5);
    EXPECT_EQ(pabx.Store().table, "\x12\x34\x56");
    EXPECT_TRUE(pabx.WantsGreeting());
}

TEST(LcrSerialPeerTest, RecordFaultsRefuseOrSilence)
{
    SerialFaults faults;
    faults.nakAt[2] = 1;
    // The refused record counts here too: 99, 8B and 8B again are three, so "LCR 00" is the fourth
    // and gets no answer.
    faults.silentAt = 4;
    LcrSerialPeer pabx(SerialProtocol::Records, faults, {});
    Answers(pabx, "\x06\r\n");
    EXPECT_EQ(Answers(pabx, "\x02:99000002010B\x03\r"), "\x06");
    EXPECT_EQ(Answers(pabx, "\x02:8B00000225FD\x03\r"), "\x15");
    EXPECT_EQ(Answers(pabx, "\x02:8B00000225FD\x03\r"), "\x06");
    EXPECT_EQ(Answers(pabx, "\x02LCR 00\x03\r\n"), "");
}

// Built apart from the peer's own framing, so that the test checks it. The check starts from the
// length: message 05 gives 01 ^ 05 = 04, so the frame is A5 01 05 04.
std::string Frame(std::string m)
{
    unsigned char check = static_cast<unsigned char>(m.size());
    for (unsigned char c : m)
        check ^= c;
    return "\xA5" + std::string(1, char(m.size())) + m + std::string(1, char(check));
}

TEST(LcrSerialPeerTest, PortV24ReadGivesTheStartingTableBeforeAnySend)
{
    LcrSerialPeer pabx(SerialProtocol::PortV24, {}, "abc");
    EXPECT_EQ(Answers(pabx, Frame(std::string("\x32\x00", 2))), Frame("\x02"));
    // The literal is split because 'a', 'b' and 'c' are hex digits and would be read as part of
    // the escape before them. The explicit length keeps zero bytes in messages that have them.
    EXPECT_EQ(Answers(pabx, Frame("\x05")), Frame(std::string("\x04\x01\x03" "abc", 6)));
    EXPECT_EQ(Answers(pabx, Frame("\x05")), Frame("\x08"));
}

TEST(LcrSerialPeerTest, PortV24SendAndRead)
{
    SerialFaults faults;
    faults.nakAt[2] = 1; // the second part
    LcrSerialPeer pabx(SerialProtocol::PortV24, faults, "abc");
    // The last byte, 0x23, carries mode 2 and depth 3, which are checked after the transfer.
    EXPECT_EQ(Answers(pabx, Frame(std::string("\x32\x01\x01\x23", 4))), Frame("\x02") + Frame("\x03"));
    EXPECT_EQ(Answers(pabx, Frame(std::string("\x04\x00\x02xy", 5))), Frame("\x05"));
    EXPECT_EQ(Answers(pabx, Frame(std::string("\x04\x01\x01z", 4))), Frame("\x09"));
    // The refused part comes again under the same sequence number 1, and its data must be stored
    // once only.
    EXPECT_EQ(Answers(pabx, Frame(std::string("\x04\x01\x01z", 4))), Frame("\x05"));
    EXPECT_EQ(Answers(pabx, Frame("\x07")), Frame("\x08"));
    EXPECT_TRUE(pabx.TakeCompleted());
    EXPECT_EQ(pabx.Store().table, "xyz");
    EXPECT_EQ(pabx.Store().fallbackMode, 2);
    EXPECT_EQ(pabx.Store().totalDepth, 3);

    EXPECT_EQ(Answers(pabx, Frame(std::string("\x32\x00", 2))), Frame("\x02"));
    // A read gives what was sent last.
    EXPECT_EQ(Answers(pabx, Frame("\x05")), Frame(std::string("\x04\x01\x03" "xyz", 6)));
    EXPECT_EQ(Answers(pabx, Frame("\x05")), Frame("\x08"));
}

} // namespace
} // namespace sim::lcr
