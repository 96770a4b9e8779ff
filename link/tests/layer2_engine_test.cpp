/*
 * Runs a LinkControl against the fake host through service request, set-up, information transfer,
 * recovery and release. Received bytes, blocks to send and time go in; the frames written, the
 * reports to the driver, the engine state and the exit code are checked. Tests of a working link
 * begin with bringUp(), which clears frames and reports so that later comparisons see only what
 * the test caused. Since take() empties the list, each comparison covers the frames since the one
 * before. Many tests stop one millisecond short of a deadline and then step over it, which pins
 * the exact moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/tests/fake_link_host.h"

using namespace pabxlink;
using namespace pabxlink::testing;

namespace {

const Bytes kEscC{0x1B, 0x43};
const Bytes kUStart{0x16, 0x16, 0x3F, 0x00, 0x08, 0xA4};
const Bytes kUUA{0x16, 0x16, 0x73, 0x00, 0x40, 0x05};
const Bytes kUDisc{0x16, 0x16, 0x53, 0x00, 0x46, 0xE3};
const Bytes kUDM{0x16, 0x16, 0x0F, 0x00, 0x0D, 0x31};
const Bytes kBlock{0x03, 0x01, 0x80, 0x00};

// The result is dereferenced unchecked, so only types that BuildShortFrame knows may be passed. U
// frames can be built with it too.
Bytes sFrame(std::uint8_t type, std::uint8_t address, std::uint8_t nr) { return *BuildShortFrame(type, address, nr); }
Bytes iFrame(std::uint8_t ns, std::uint8_t nr, const Bytes &data = {0xAB}, std::uint8_t address = 0x40)
{
    return *BuildIFrame(address, ns, nr, data);
}
Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

class Layer2 : public ::testing::Test {
protected:
    Layer2() : host(clock), control(host, driver) {}

    void start() { ASSERT_TRUE(control.StartLink(LinkConfig{})); }
    void receive(const Bytes &bytes) { control.OnReceived(bytes); }
    void advance(std::int64_t ms) { host.advance(control, ms); }
    EngineState state() const { return control.state(); }

    // Service answer, U-START, U-UA: the link is up and the line is clear.
    void bringUp()
    {
        start();
        // The CR in front ends the part the parser ignores; without it the answer would be
        // dropped.
        receive(text("\r\nCTI\r\n"));
        // With no rate in the answer the first U-START follows after 50 ms. Tests that check
        // absolute times have to add these 50 ms.
        advance(50);
        // Only the last frame is compared because the service request from start() is still in the
        // list.
        ASSERT_EQ(host.take().back(), kUStart);
        receive(kUUA);
        ASSERT_EQ(state(), EngineState::InformationTransfer);
        host.take();
        driver.infos.clear();
    }
    int send(const Bytes &bytes, std::uint8_t service = 0x40)
    {
        // The upper half 0x0001 marks a block to send, and the low byte carries the service that
        // becomes the frame's address.
        return control.OnCopyData(0x00010000u | service, bytes);
    }

    // The order of these members matters: the host keeps a reference to the clock, and the control
    // is built from host and driver, so each must exist before the one that uses it.
    platform::ManualClock clock;
    RecordingDriver driver;
    FakeLinkHost host;
    LinkControl control;
};

} // namespace

// ---- service request ----

TEST_F(Layer2, NoAnswerSendsThreeRequestsThenNack)
{
    start();
    // One millisecond before the end all three requests are out and the program is still running.
    advance(1499);
    EXPECT_EQ(host.take(), (std::vector<Bytes>{kEscC, kEscC, kEscC}));
    EXPECT_EQ(host.exitCode, -1000);
    advance(1);
    EXPECT_EQ(driver.infos, (std::vector<std::uint32_t>{kNoService, kLinkReleased}));
    EXPECT_TRUE(host.portClosed);
    EXPECT_EQ(host.exitCode, 0);
    EXPECT_EQ(host.endedAt, 1500);
}

TEST_F(Layer2, PortFailureIsReportedAsNack)
{
    host.portOpens = false;
    EXPECT_FALSE(control.StartLink(LinkConfig{"COM3", "9600", 0}));
    EXPECT_EQ(host.openedWith.port, "COM3");
    // There is no kLinkReleased here, unlike after unanswered requests: the only report is that
    // there is no service.
    EXPECT_EQ(driver.infos, (std::vector<std::uint32_t>{kNoService}));
    EXPECT_TRUE(host.written.empty());
}

TEST_F(Layer2, ControlLinesWaitForDsrBeforeTheRequest)
{
    // The third value, 1, turns on the control lines: the request is held back until DSR has been
    // looked at 50 ms later.
    ASSERT_TRUE(control.StartLink(LinkConfig{"COM2", "9600", 1}));
    EXPECT_TRUE(host.written.empty());
    advance(50);
    EXPECT_EQ(host.take(), std::vector<Bytes>{kEscC});
    EXPECT_EQ(state(), EngineState::ServiceRequest);
}

TEST_F(Layer2, MissingDsrFailsTheStart)
{
    host.dsr = false;
    // The start itself succeeds, because DSR is only looked at after 50 ms. The failure then shows
    // as a report and as exit code -1, where an ordinary release gives 0.
    ASSERT_TRUE(control.StartLink(LinkConfig{"COM2", "9600", 1}));
    advance(50);
    EXPECT_TRUE(host.written.empty());
    EXPECT_EQ(driver.infos, (std::vector<std::uint32_t>{kNoService}));
    EXPECT_EQ(host.exitCode, -1);
}

TEST_F(Layer2, RequestTimerFailureEndsStart)
{
    host.timersWork = false;
    EXPECT_FALSE(control.StartLink(LinkConfig{}));
    // The driver hears nothing in this case; the return value alone tells of the failure.
    EXPECT_TRUE(driver.infos.empty());
}

TEST_F(Layer2, AnswerLineSetsRateAndFirstUStart)
{
    // The rate text is everything after "CTI ", passed on as it stands, so "9600 8N1" stays whole.
    // Setting a rate lengthens the pause before the first U-START from 50 to 200 ms.
    struct Case {
        std::string answer;
        const char *rate;  // nullptr: the rate stays
        int firstStartMs;
    } cases[] = {
        {"\r\nCTI 38400\r\n", "38400", 200},
        {"\r\nCTI\r\n", nullptr, 50},
        {"\r\nCTI 4800\r\n", "4800", 200},
        {"\r\nCTI 9600 8N1\r\n", "9600 8N1", 200},
        {"\r\nCTI 1200 2400\r\n", "1200 2400", 200},
        {"\r\nXYZ 9600\r\nCTI 115200\r\n", "115200", 200},
    };
    // Each case has its own clock, host and control, since an accepted answer leaves the parser in
    // frame mode and a U-START pending.
    for (const auto &c : cases) {
        platform::ManualClock caseClock;
        RecordingDriver caseDriver;
        FakeLinkHost caseHost(caseClock);
        LinkControl link(caseHost, caseDriver);
        ASSERT_TRUE(link.StartLink(LinkConfig{}));
        caseHost.take();
        link.OnReceived(text(c.answer));
        EXPECT_EQ(caseDriver.infos, std::vector<std::uint32_t>{kServiceAnswered}) << c.answer;
        EXPECT_EQ(caseHost.rates, c.rate ? std::vector<std::string>{c.rate} : std::vector<std::string>{}) << c.answer;
        EXPECT_EQ(link.state(), EngineState::SetUp);
        EXPECT_FALSE(caseHost.running(kServiceRequestTimer));
        caseHost.advance(link, c.firstStartMs - 1);
        EXPECT_TRUE(caseHost.take().empty()) << c.answer;
        caseHost.advance(link, 1);
        EXPECT_EQ(caseHost.take(), std::vector<Bytes>{kUStart}) << c.answer;
    }
}

TEST_F(Layer2, AnswerBeforeTheFirstLineEndIsIgnored)
{
    start();
    // The CR ends the ignored part and the LF stays buffered, so the second read completes the
    // line "\nCTI 9600", which is accepted.
    receive(text("CTI 9600\r\n"));
    EXPECT_EQ(state(), EngineState::ServiceRequest);
    receive(text("CTI 9600\r"));
    EXPECT_EQ(state(), EngineState::SetUp);
}

TEST_F(Layer2, RepeatRequestRestartsTheServiceRequest)
{
    bringUp();
    // A request value of its own, sent without data, which abandons the working link and starts
    // again with the service request.
    EXPECT_EQ(control.OnCopyData(0x11110000u, {}), 1);
    EXPECT_EQ(host.take(), std::vector<Bytes>{kEscC});
    EXPECT_EQ(state(), EngineState::ServiceRequest);
    // The parser must be back in text mode, or the new answer would be searched for frames and
    // never be found.
    EXPECT_EQ(control.parser().state(), 0);
    receive(text("\r\nCTI\r\n"));
    EXPECT_EQ(state(), EngineState::SetUp);
}

// ---- set-up ----

TEST_F(Layer2, UnansweredUStartEndsTheProgram)
{
    start();
    receive(text("\r\nCTI\r\n"));
    host.take();
    // The first U-START goes out at 50 ms and three waits of 1000 ms follow, so the end comes at
    // 3050.
    advance(3049);
    EXPECT_EQ(host.take(), (std::vector<Bytes>{kUStart, kUStart, kUStart}));
    EXPECT_EQ(host.exitCode, -1000);
    advance(1);
    EXPECT_EQ(host.exitCode, 0);
    EXPECT_EQ(driver.infos, (std::vector<std::uint32_t>{kServiceAnswered, kLinkReleased}));
}

TEST_F(Layer2, UaReportsLinkUpAndArmsIdleTimer)
{
    start();
    receive(text("\r\nCTI\r\n"));
    advance(50);
    receive(kUUA);
    EXPECT_EQ(state(), EngineState::InformationTransfer);
    EXPECT_EQ(driver.infos.back(), kLinkUp);
    // T3 watches an idle link and T1 waits for an answer; the U-UA stops the one and starts the
    // other.
    EXPECT_TRUE(host.running(kT3));
    EXPECT_FALSE(host.running(kT1));
}

TEST_F(Layer2, PabxOwnUStartSetsTheLinkUpAndReportsIt)
{
    start();
    receive(text("\r\nCTI\r\n"));
    host.take();
    receive(kUStart);
    // The PABX was faster than the 50 ms pause, so its U-START is answered and no U-START of our
    // own is sent.
    EXPECT_EQ(host.take(), std::vector<Bytes>{kUUA});
    EXPECT_EQ(state(), EngineState::InformationTransfer);
    EXPECT_EQ(driver.infos, (std::vector<std::uint32_t>{kServiceAnswered, kLinkUp}));
    // A restart of a link that is up is answered but not reported again.
    receive(kUStart);
    EXPECT_EQ(host.take(), std::vector<Bytes>{kUUA});
    EXPECT_EQ(driver.infos.size(), 2u);
}

// ---- information transfer ----

TEST_F(Layer2, BlockGoesOutAsIFrame)
{
    bringUp();
    EXPECT_EQ(send(kBlock), 1);
    EXPECT_EQ(host.take(), std::vector<Bytes>{iFrame(0, 0, kBlock)});
    // With a frame unacknowledged T1 takes over from T3, so the link is not polled as idle
    // meanwhile.
    EXPECT_TRUE(host.running(kT1));
    EXPECT_FALSE(host.running(kT3));
}

TEST_F(Layer2, CopyDataRequestsThatSendNothing)
{
    bringUp();
    // An empty block counts as accepted but puts nothing in the queue. An unknown request value
    // and a block of 2039 bytes, one more than a frame can carry, are refused with 0.
    EXPECT_EQ(control.OnCopyData(0x00010040, {}), 1);
    EXPECT_EQ(control.OnCopyData(0x00020040, kBlock), 0);
    EXPECT_EQ(send(Bytes(2039, 1)), 0);
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(control.engine().queued(), 0u);
}

TEST_F(Layer2, SecondBlockWaitsForTheAcknowledgement)
{
    bringUp();
    send(kBlock);
    send(Bytes{0x55});
    // Only one I-frame may be unacknowledged at a time, so the second block stays in the queue.
    EXPECT_EQ(host.take().size(), 1u);
    // N(R) names the next frame expected, so 1 acknowledges frame 0 and lets the waiting block go
    // out with N(S) 1.
    receive(sFrame(kTypeRR, 0, 1));
    EXPECT_EQ(host.take(), std::vector<Bytes>{iFrame(1, 0, Bytes{0x55})});
}

TEST_F(Layer2, FullSendQueueRefusesTheBlock)
{
    bringUp();
    // This block goes straight to the line and takes no place in the queue. Twenty more fill it,
    // and the 22nd in all is refused.
    send(kBlock);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(send(kBlock), 1);
    EXPECT_EQ(send(kBlock), 0);
    EXPECT_EQ(control.engine().queued(), 20u);
}

TEST_F(Layer2, ReceivedBlockIsDeliveredAndAcknowledged)
{
    bringUp();
    receive(iFrame(0, 0, Bytes{1, 2, 3}, 0x30));
    ASSERT_EQ(driver.blocks.size(), 1u);
    // The frame's address reaches the driver as the service number.
    EXPECT_EQ(driver.blocks[0].service, 0x30u);
    EXPECT_EQ(driver.blocks[0].bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(host.take(), std::vector<Bytes>{sFrame(kTypeRR, 0, 1)});
}

TEST_F(Layer2, RefusedBlockStillCountsAsReceived)
{
    bringUp();
    driver.refuse = true;
    receive(iFrame(0, 0));
    // V(R) moves on although the driver refused the block, so the PABX gets its acknowledgement
    // and has no cause to repeat the frame.
    EXPECT_EQ(control.engine().vr(), 1);
    EXPECT_EQ(host.take(), std::vector<Bytes>{sFrame(kTypeRR, 0, 1)});
}

TEST_F(Layer2, OutOfSequenceFrameGivesOneRejectThenResponses)
{
    bringUp();
    // Frame 0 is expected, so frame 1 leaves a gap. The gap is rejected once; frame 2 brings only
    // a response with N(R) 0, and frame 0 closes the gap.
    receive(iFrame(1, 0));
    EXPECT_EQ(host.take(), (std::vector<Bytes>{sFrame(kTypeREJ, 0, 0), sFrame(kTypeRR, 0, 0)}));
    receive(iFrame(2, 0));
    EXPECT_EQ(host.take(), std::vector<Bytes>{sFrame(kTypeRRPF, 0, 0)});
    EXPECT_TRUE(driver.blocks.empty());
    receive(iFrame(0, 0));
    EXPECT_EQ(driver.blocks.size(), 1u);
    EXPECT_EQ(host.take(), std::vector<Bytes>{sFrame(kTypeRR, 0, 1)});
}

TEST_F(Layer2, IdleLinkIsPolledAndFinalResponseEndsRecovery)
{
    bringUp();
    advance(9999);
    EXPECT_TRUE(host.take().empty());
    advance(1);
    // Address 1 marks the frame as a poll from our side. The answer that ends recovery has the
    // same type but address 0.
    EXPECT_EQ(host.take(), std::vector<Bytes>{sFrame(kTypeRRPF, 1, 0)});
    EXPECT_EQ(state(), EngineState::TimerRecovery);
    receive(sFrame(kTypeRR, 0, 0));  // not final: still recovering
    EXPECT_EQ(state(), EngineState::TimerRecovery);
    receive(sFrame(kTypeRRPF, 0, 0));
    EXPECT_EQ(state(), EngineState::InformationTransfer);
    EXPECT_TRUE(host.running(kT3));
    EXPECT_FALSE(host.running(kT1));
}

TEST_F(Layer2, PollFromThePabxIsAnswered)
{
    bringUp();
    // The same type with address 1 is a poll when the PABX sends it, and it must be answered at
    // once with address 0.
    receive(sFrame(kTypeRRPF, 1, 0));
    EXPECT_EQ(host.take(), std::vector<Bytes>{sFrame(kTypeRRPF, 0, 0)});
}

TEST_F(Layer2, UnacknowledgedFrameIsRetransmittedThenLinkSetUpAnewThenReleased)
{
    bringUp();
    send(kBlock);
    host.take();
    const Bytes frame = iFrame(0, 0, kBlock);
    advance(3000);
    // The first transmission was already taken, so these are the three repeats, at 1000, 2000 and
    // 3000 ms after it.
    EXPECT_EQ(host.take(), (std::vector<Bytes>{frame, frame, frame}));
    EXPECT_EQ(state(), EngineState::TimerRecovery);
    // At 4000 ms the repeats are used up and the first U-START goes out, followed by three more at
    // 5000, 6000 and 7000.
    advance(4000);
    EXPECT_EQ(host.take(), (std::vector<Bytes>{kUStart, kUStart, kUStart, kUStart}));
    EXPECT_EQ(state(), EngineState::SetUp);
    EXPECT_EQ(host.exitCode, -1000);
    advance(1000);
    EXPECT_EQ(host.exitCode, 0);
    // The last wait ends 8000 ms after the block was sent, and bringUp() had used 50 ms before
    // that.
    EXPECT_EQ(host.endedAt, 8000 + 50);
    EXPECT_EQ(driver.infos, std::vector<std::uint32_t>{kLinkReleased});
}

TEST_F(Layer2, RejectFinalRetransmitsThenRrAcknowledges)
{
    bringUp();
    send(kBlock);
    host.take();
    // A final reject with N(R) 0 asks for frame 0 again. It is repeated at once, without waiting
    // for T1.
    receive(sFrame(kTypeREJPF, 0, 0));
    EXPECT_EQ(host.take(), std::vector<Bytes>{iFrame(0, 0, kBlock)});
    EXPECT_EQ(state(), EngineState::InformationTransfer);
    receive(sFrame(kTypeRR, 0, 1));
    EXPECT_EQ(control.engine().va(), 1);
    EXPECT_FALSE(host.running(kT1));
    EXPECT_TRUE(host.running(kT3));
}

TEST_F(Layer2, RejectWithoutFinalTakesTheAcknowledgementButRetransmitsNothing)
{
    bringUp();
    send(kBlock);
    send(Bytes{0x77});
    host.take();
    // N(R) 0 acknowledges nothing, so V(A) stays 0 and the second block keeps waiting behind the
    // first.
    receive(sFrame(kTypeREJ, 0, 0));
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(control.engine().va(), 0);
    EXPECT_EQ(state(), EngineState::InformationTransfer);
}

TEST_F(Layer2, BusyPeerHoldsTheQueueUntilReady)
{
    bringUp();
    send(kBlock);
    send(Bytes{0x77});
    host.take();
    // N(R) 1 acknowledges the first block, but the busy state still holds back the second. T1
    // keeps running so that the PABX will be asked again.
    receive(sFrame(kTypeRNR, 0, 1));
    EXPECT_TRUE(control.engine().peerBusy());
    EXPECT_TRUE(host.take().empty());
    EXPECT_TRUE(host.running(kT1));
    // Nothing is unacknowledged when T1 runs out, so a poll goes out instead of a repeated frame.
    advance(1000);
    EXPECT_EQ(host.take(), std::vector<Bytes>{sFrame(kTypeRRPF, 1, 0)});
    EXPECT_EQ(state(), EngineState::TimerRecovery);
    // This one answer clears the busy state, ends recovery and releases the waiting block.
    receive(sFrame(kTypeRRPF, 0, 1));
    EXPECT_FALSE(control.engine().peerBusy());
    EXPECT_EQ(state(), EngineState::InformationTransfer);
    EXPECT_EQ(host.take(), std::vector<Bytes>{iFrame(1, 0, Bytes{0x77})});
}

TEST_F(Layer2, InvalidNrSetsTheLinkUpAnew)
{
    bringUp();
    // No I-frame has been sent, so 0 is the only valid N(R). A 5 means the two sides disagree on
    // the numbering, which only a new set-up can repair.
    receive(sFrame(kTypeRR, 0, 5));
    EXPECT_EQ(state(), EngineState::SetUp);
    EXPECT_EQ(host.take(), std::vector<Bytes>{kUStart});
    EXPECT_TRUE(host.running(kT1));
    receive(kUUA);
    EXPECT_EQ(state(), EngineState::InformationTransfer);
}

TEST_F(Layer2, AnInSequenceFrameWithAnInvalidNrGivesOnlyTheUStart)
{
    bringUp();
    // N(S) is the expected 0 and N(R) alone is wrong, so a valid data part does not save the frame
    // from forcing a new set-up.
    receive(iFrame(0, 5));
    EXPECT_EQ(state(), EngineState::SetUp);
    EXPECT_EQ(host.take(), std::vector<Bytes>{kUStart}) << "no RR of the old numbering after it";
}

TEST_F(Layer2, DisconnectedModeSetsTheLinkUpAnew)
{
    bringUp();
    receive(kUDM);
    // The U-START goes out at once, without the pause that follows a service answer.
    EXPECT_EQ(host.take(), std::vector<Bytes>{kUStart});
    EXPECT_EQ(state(), EngineState::SetUp);
    EXPECT_TRUE(host.running(kT1));
    EXPECT_FALSE(host.running(kT3));
}

TEST_F(Layer2, FrameRejectIsIgnored)
{
    bringUp();
    receive(sFrame(kTypeUFrmr, 0, 0));
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(state(), EngineState::InformationTransfer);
}

// ---- release ----

TEST_F(Layer2, DisconnectFromThePabxIsAnsweredAndReleasesAfterAPause)
{
    bringUp();
    send(kBlock);
    send(kBlock);
    host.take();
    receive(kUDisc);
    EXPECT_EQ(host.take(), std::vector<Bytes>{kUUA});
    // The second block was still waiting behind the unacknowledged first one; the disconnect
    // discards it.
    EXPECT_EQ(control.engine().queued(), 0u);
    receive(kUStart);  // too late: nothing revives the link now
    EXPECT_TRUE(host.take().empty());
    // The U-UA is written at once, but the program ends only 100 ms later.
    advance(99);
    EXPECT_EQ(host.exitCode, -1000);
    advance(1);
    EXPECT_EQ(host.exitCode, 0);
    EXPECT_EQ(driver.infos, std::vector<std::uint32_t>{kLinkReleased});
}

TEST_F(Layer2, DisconnectDuringSetUpIsAnsweredWithDm)
{
    start();
    receive(text("\r\nCTI\r\n"));
    host.take();
    receive(kUDisc);
    // There is no link to take down yet, so the answer is U-DM instead of U-UA, and our own set-up
    // carries on.
    EXPECT_EQ(host.take(), std::vector<Bytes>{kUDM});
    EXPECT_EQ(state(), EngineState::SetUp);
}

TEST_F(Layer2, CloseSendsDiscAndEndsOnUa)
{
    bringUp();
    control.OnClose();
    EXPECT_EQ(host.take(), std::vector<Bytes>{kUDisc});
    EXPECT_EQ(state(), EngineState::Disconnecting);
    // A U-START that crosses our U-DISC is turned down with U-DM and does not revive the link; the
    // release still waits for the U-UA.
    receive(kUStart);
    EXPECT_EQ(host.take(), std::vector<Bytes>{kUDM});
    receive(kUUA);
    EXPECT_EQ(host.exitCode, 0);
    EXPECT_EQ(driver.infos, std::vector<std::uint32_t>{kLinkReleased});
}

TEST_F(Layer2, UnansweredCloseRepeatsDiscThreeTimes)
{
    bringUp();
    control.OnClose();
    host.take();
    // The first U-DISC was already taken, so these are three repeats, and the wait after the last
    // one ends at 4000 ms.
    advance(3999);
    EXPECT_EQ(host.take(), (std::vector<Bytes>{kUDisc, kUDisc, kUDisc}));
    EXPECT_EQ(host.exitCode, -1000);
    advance(1);
    EXPECT_EQ(host.exitCode, 0);
}

TEST_F(Layer2, DmWhileDisconnectingReleases)
{
    bringUp();
    control.OnClose();
    // The PABX reports that it has no link, which ends the wait for an answer just as a U-UA does.
    receive(kUDM);
    EXPECT_EQ(host.exitCode, 0);
}

TEST_F(Layer2, CloseDuringServiceRequestReleasesAtOnce)
{
    start();
    // No link exists at this stage, so there is nothing to disconnect and no answer to wait for.
    control.OnClose();
    EXPECT_EQ(host.exitCode, 0);
    EXPECT_EQ(driver.infos, std::vector<std::uint32_t>{kLinkReleased});
    EXPECT_FALSE(host.running(kServiceRequestTimer));
}

TEST_F(Layer2, SecondCloseWhileDisconnectingReleasesAtOnce)
{
    bringUp();
    control.OnClose();
    EXPECT_EQ(host.exitCode, -1000);
    // The second close gives up waiting for the U-UA and ends the program without any time
    // passing.
    control.OnClose();
    EXPECT_EQ(host.exitCode, 0);
    EXPECT_EQ(state(), EngineState::Terminating);
}
