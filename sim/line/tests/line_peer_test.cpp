/*
 * Checks the codec against fixed bytes, the peer's protocol under a clock set by the test, and the
 * simulator over a real pseudo-terminal. The peer tests pass times in as plain numbers, so delays
 * and retransmissions need no waiting. Most go through the Peer helper, which feeds bytes or time
 * in and returns what the peer wants to send.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "sim/line/line_peer.h"
#include "sim/line/line_simulator.h"

using namespace sim::line;

namespace {

const Bytes kEscC{0x1B, 0x43};
const Bytes kUStart{0x16, 0x16, 0x3F, 0x00, 0x08, 0xA4};
const Bytes kUUA{0x16, 0x16, 0x73, 0x00, 0x40, 0x05};

Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

struct Peer {
    explicit Peer(LineOptions o = {}) : peer(o, echo) {}
    // Does not run the timers: something that falls due by time alone appears only through at().
    Bytes feed(const Bytes &b, std::int64_t t = 0)
    {
        peer.onReceived(b.data(), b.size(), t);
        return peer.takeOutput();
    }
    Bytes at(std::int64_t t)
    {
        peer.onTime(t);
        return peer.takeOutput();
    }
    // The answer and the UA are thrown away here, so a test's next output holds only what its own
    // step caused.
    void linkUp()
    {
        feed(kEscC);
        feed(kUStart);
    }
    // Declared before peer, which holds a reference to it: members are built in this order and
    // destroyed in reverse.
    EchoPart echo;
    LinePeer peer;
};

Bytes cat(const Bytes &a, const Bytes &b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

} // namespace

TEST(SimLineCodec, GoldenFrames)
{
    // The customary check input for CRC-16 with polynomial 0x1021 and start value 0xFFFF.
    EXPECT_EQ(crc16(reinterpret_cast<const std::uint8_t *>("123456789"), 9), 0x29B1);
    EXPECT_EQ(encodeShort(control::kUStart, 0), kUStart);
    // The last argument ends up in the top three bits of the control byte (1 gives 0x21), and the
    // flag adds 0x10, as in 0x11 on the next line.
    EXPECT_EQ(encodeS(0x00, false, 0, 1), (Bytes{0x16, 0x16, 0x21, 0x00, 0x28, 0xD8}));
    EXPECT_EQ(encodeS(0x00, true, 1, 0), (Bytes{0x16, 0x16, 0x11, 0x01, 0x3D, 0x6C}));
    EXPECT_EQ(encodeI(0x40, 0, 0, Bytes{0x03, 0x01, 0x80, 0x00}),
              (Bytes{0x16, 0x16, 0x00, 0x40, 0x00, 0x04, 0xD9, 0xE9, 0x03, 0x01, 0x80, 0x00, 0x33, 0xB4}));
}

TEST(SimLineCodec, ReaderSkipsDamageAndNoise)
{
    FrameReader reader;
    Bytes bad = encodeI(0x40, 0, 0, Bytes{1, 2}, true);
    // Noise and a lone 0x16 come before the damaged frame, so the reader has to find the start of
    // a frame again twice before it reaches the good one.
    Bytes input = cat(cat(Bytes{0xAA, 0x16}, bad), kUUA);
    reader.push(input.data(), input.size());
    auto f = reader.next();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->control, control::kUUA);
    EXPECT_FALSE(reader.next());
}

TEST(SimLinePeer, AnswersTheServiceRequest)
{
    Peer p(LineOptions{.answerLine = "CTI 38400"});
    EXPECT_EQ(p.feed(text("noise")), Bytes{});
    EXPECT_EQ(p.feed(kEscC), text("\r\nCTI 38400\r\n"));
    EXPECT_EQ(p.peer.lineRate(), 38400);
}

TEST(SimLinePeer, AnswerFaults)
{
    Peer never(LineOptions{.neverAnswer = true});
    // Unanswered requests are still counted, and two in one read count as two.
    EXPECT_EQ(never.feed(cat(kEscC, kEscC)), Bytes{});
    EXPECT_EQ(never.peer.counters().serviceRequests, 2);

    Peer late(LineOptions{.answerDelayMs = 700});
    EXPECT_EQ(late.feed(kEscC, 0), Bytes{});
    EXPECT_EQ(late.at(699), Bytes{});
    EXPECT_EQ(late.at(700), text("\r\nCTI 9600\r\n"));

    Peer starts(LineOptions{.startLinkItself = true});
    // The result, which holds the answer line, is dropped, so the next check sees the start frame
    // alone.
    starts.feed(kEscC, 0);
    EXPECT_EQ(starts.at(20), kUStart);
    starts.feed(kUUA, 30);
    EXPECT_TRUE(starts.peer.linkUp());
}

TEST(SimLinePeer, EchoesBlocksWithAcknowledgement)
{
    Peer p;
    p.feed(kEscC);
    EXPECT_EQ(p.feed(kUStart), kUUA);
    const Bytes block{0x03, 0x01, 0x80, 0x00};
    Bytes out = p.feed(encodeI(0x40, 0, 0, block));
    // The acknowledgement goes first, then the echo as the peer's block 0, which itself carries
    // the number 1 expected next from the PC.
    EXPECT_EQ(out, cat(encodeS(0x00, false, 0, 1), encodeI(0x40, 0, 1, block)));
    // Until the PC acknowledges, the echo is sent again.
    EXPECT_EQ(p.at(700), encodeI(0x40, 0, 1, block));
    // The number 1 acknowledges block 0, so nothing is left to resend at 2000.
    EXPECT_EQ(p.feed(encodeS(0x00, false, 0, 1), 710), Bytes{});
    EXPECT_EQ(p.at(2000), Bytes{});
    EXPECT_EQ(p.peer.counters().blocksAcknowledged, 1);
}

TEST(SimLinePeer, LineFaults)
{
    const Bytes block{0x42};
    Peer dropping(LineOptions{.dropAcks = 1});
    dropping.linkUp();
    Bytes out = dropping.feed(encodeI(0x30, 0, 0, block));
    EXPECT_EQ(out, encodeI(0x30, 0, 1, block));  // no RR in front
    // The PC's retransmission is a duplicate and gets the acknowledgement.
    EXPECT_EQ(dropping.feed(encodeI(0x30, 0, 0, block)), encodeS(0x00, false, 0, 1));
    EXPECT_EQ(dropping.peer.counters().duplicates, 1);

    Peer corrupting(LineOptions{.corruptFrames = 1});
    corrupting.linkUp();
    corrupting.peer.sendBlock(0x40, block, 0);
    EXPECT_EQ(corrupting.peer.takeOutput(), encodeI(0x40, 0, 0, block, true));
    // The fault is set for one frame, so the resend at 700 goes out whole.
    EXPECT_EQ(corrupting.at(700), encodeI(0x40, 0, 0, block));

    Peer skipping(LineOptions{.outOfSequence = 1});
    skipping.linkUp();
    skipping.peer.sendBlock(0x40, block, 0);
    EXPECT_EQ(skipping.peer.takeOutput(), encodeI(0x40, 3, 0, block));
    // The reject asks for block 0 and gets it at once, without waiting for the retransmission
    // time.
    EXPECT_EQ(skipping.feed(encodeS(0x08, false, 0, 0)), encodeI(0x40, 0, 0, block));
}

TEST(SimLinePeer, AnswersPollsAndDisconnect)
{
    Peer p;
    p.linkUp();
    // The reply to a poll has the flag set as well, but 0 in place of 1 as its third argument.
    EXPECT_EQ(p.feed(encodeS(0x00, true, 1, 0)), encodeS(0x00, true, 0, 0));
    EXPECT_EQ(p.feed(encodeShort(control::kUDisc, 0)), kUUA);
    EXPECT_FALSE(p.peer.linkUp());
    // The next program that opens the link is answered as the first was.
    EXPECT_EQ(p.feed(kEscC, 5000), text("\r\nCTI 9600\r\n"));
    EXPECT_EQ(p.feed(kUStart, 5100), kUUA);
    const Bytes block{0x42};
    EXPECT_EQ(p.feed(encodeI(0x40, 0, 0, block), 5200), cat(encodeS(0x00, false, 0, 1), encodeI(0x40, 0, 1, block)));
}

// A PC whose control program died with the link up starts again with a service request: the
// PABX answers it as the first one, and the link comes up anew.
TEST(SimLinePeer, AnswersAServiceRequestWhileTheLinkIsUp)
{
    Peer p;
    p.linkUp();
    const Bytes block{0x42};
    EXPECT_EQ(p.feed(encodeI(0x40, 0, 0, block), 100), cat(encodeS(0x00, false, 0, 1), encodeI(0x40, 0, 1, block)));
    // The request may be split between two reads and may follow a stray byte, so the ESC has to be
    // remembered.
    EXPECT_EQ(p.feed(Bytes{0x00, 0x1B}, 5000), Bytes{}) << "half a request";
    EXPECT_EQ(p.feed(Bytes{0x43}, 5000), text("\r\nCTI 9600\r\n"));
    EXPECT_FALSE(p.peer.linkUp());
    EXPECT_EQ(p.feed(kUStart, 5100), kUUA);
    // Numbering starts again at 0 on the new link. The first link's echo was never acknowledged;
    // if it were kept, it would still fill the window of one and hold this echo back.
    EXPECT_EQ(p.feed(encodeI(0x40, 0, 0, block), 5200), cat(encodeS(0x00, false, 0, 1), encodeI(0x40, 0, 1, block)));
    EXPECT_EQ(p.peer.counters().serviceRequests, 2);
    // Inside a frame the same bytes are data.
    const Bytes escC{0x1B, 0x43};
    // Its second number, 1, acknowledges the previous echo, which frees the window for this one.
    EXPECT_EQ(p.feed(encodeI(0x40, 1, 1, escC), 5300), cat(encodeS(0x00, false, 0, 2), encodeI(0x40, 1, 2, escC)));
    EXPECT_EQ(p.peer.counters().serviceRequests, 2);
}

// An upper part whose replies the PABX holds back, as its late-reply fault does.
struct LateEcho : EchoPart {
    int replyDelayMs() const override { return 6000; }
};

TEST(SimLinePeer, HoldsALateReplyBackUntilItsTime)
{
    LateEcho late;
    LinePeer peer(LineOptions{}, late);
    peer.onReceived(kEscC.data(), kEscC.size(), 0);
    peer.onReceived(kUStart.data(), kUStart.size(), 0);
    peer.takeOutput();
    const Bytes block{0x42}, frame = encodeI(0x40, 0, 0, block);
    peer.onReceived(frame.data(), frame.size(), 100);
    EXPECT_EQ(peer.takeOutput(), encodeS(0x00, false, 0, 1)) << "acknowledged at once, answered later";
    // Received at 100 plus a delay of 6000 gives 6100.
    EXPECT_EQ(peer.nextDeadline(), 6100);
    peer.onTime(6099);
    EXPECT_EQ(peer.takeOutput(), Bytes{});
    peer.onTime(6100);
    EXPECT_EQ(peer.takeOutput(), encodeI(0x40, 0, 1, block));
}

TEST(SimLineSimulator, AnswersOverARealPseudoTerminal)
{
    EchoPart echo;
    LineSimulator sim(LineOptions{.answerLine = "CTI 19200"}, echo);
    ASSERT_TRUE(sim.start()) << sim.error();
    int fd = ::open(sim.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, kEscC.data(), 2), 2);
    std::string got;
    // The answer is 2 + 9 + 2 = 13 bytes, and a read may return only part of it.
    while (got.size() < 13) {
        pollfd pfd{fd, POLLIN, 0};
        ASSERT_GT(::poll(&pfd, 1, 5000), 0) << "no answer";
        char buf[64];
        ssize_t n = ::read(fd, buf, sizeof buf);
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "\r\nCTI 19200\r\n");
    ::close(fd);
}
