/*
 * Drives a TransferController through whole transfers without a link, with a manual clock and a
 * scripted stack in place of the real ones. A test fills the probe with the states to report,
 * calls Make, which also starts the controller, and then moves time on with Tick. Opening reads
 * the first state at once and each poll reads the next, so two states need one tick. The outcome
 * is read from the controller, from the probe and from what the hooks recorded.
 */
#include "config/transfer/transfer_controller.h"
#include "config/transfer/transfer_texts.h"

#include "platform/clock.h"
#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

using namespace config::transfer;

namespace {

// What the scripted stack did, kept outside it since the controller deletes the stack.
struct StackProbe {
    std::deque<std::uint32_t> states; // one per GetState after the first open; the last repeats
    std::vector<int> openResults{1};  // one per Open; the last repeats
    int opens = 0;
    int closes = 0;
    int stateReads = 0;
    int progress = 0;
    bool destroyed = false;
    std::vector<std::uint32_t> notifications;
};

// Holds no state of its own beyond the transfer layer flag; answers come from the probe and calls
// are counted there, so a test can change the script between two steps.
class ScriptedStack final : public TransferStack {
public:
    ScriptedStack(StackProbe &probe, bool hasTransferLayer) : m_probe(probe), m_hasTransfer(hasTransferLayer) {}
    ~ScriptedStack() override { m_probe.destroyed = true; }
    bool HasTransferLayer() const override { return m_hasTransfer; }
    int Open() override {
        // The increment counts the call and yields its index, which is held at the last entry: {0,
        // 1} fails the first open and lets the second and later ones succeed. The list must not be
        // empty, or size() - 1 wraps round.
        const auto i = std::min<std::size_t>(m_probe.opens++, m_probe.openResults.size() - 1);
        return m_probe.openResults[i];
    }
    void Close() override { ++m_probe.closes; }
    std::uint32_t GetState() override {
        ++m_probe.stateReads;
        // An empty script reads as 0x300. The last entry is never removed, so a script of one
        // state reports it for ever.
        const std::uint32_t state = m_probe.states.empty() ? 0x300 : m_probe.states.front();
        if (m_probe.states.size() > 1)
            m_probe.states.pop_front();
        return state;
    }
    int GetProgress() override { return m_probe.progress; }
    void OnLinkNotify(std::uint32_t event) override { m_probe.notifications.push_back(event); }

private:
    StackProbe &m_probe;
    bool m_hasTransfer;
};

// The controller is declared last and so destroyed first, while the loop, the probe and the
// animation position it works with still exist.
struct TransferFixture : ::testing::Test {
    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    StackProbe probe;
    std::uint32_t position = 0;
    int copies = 0;
    std::vector<TransferSound> beeps;
    std::vector<bool> locks;
    std::unique_ptr<TransferController> controller;

    // Returns a reference that holds until the next Make. The previous controller is deleted by
    // the assignment, after the test has reset the probe; a stack it still owned would mark the
    // fresh probe as destroyed.
    TransferController &Make(std::uint32_t job, std::string pattern = kDefaultPattern, bool hasTransfer = true) {
        TransferHooks hooks;
        hooks.takeTransferCopy = [this](const EditionContext *) { ++copies; };
        hooks.lockInput = [this](bool on) { locks.push_back(on); };
        hooks.beep = [this](TransferSound s) { beeps.push_back(s); };
        controller = std::make_unique<TransferController>(loop, job, std::make_unique<ScriptedStack>(probe, hasTransfer),
                                                          std::move(hooks), std::move(pattern), position);
        controller->Start();
        return *controller;
    }
    // Pumps after every interval, so the controller gets a chance to poll at each step.
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            clock.advance(TransferController::kPollMs);
            loop.pump();
        }
    }
};

struct JobRow {
    std::uint32_t job;
    int running, error, rejected;
};

// Text ids by job. For eight of the jobs the rejected id equals the running one, so a rejection
// leaves their text as it was; 0, 2, 8 and 11 switch to another, and 0 and 2 share 542.
const std::vector<JobRow> kJobs{
    {0, 540, 541, 542},  {1, 550, 551, 550},  {2, 552, 553, 542},  {3, 554, 555, 554},
    {4, 556, 557, 556},  {5, 558, 559, 558},  {6, 560, 561, 560},  {7, 564, 565, 564},
    {8, 562, 563, 566},  {9, 567, 568, 567},  {10, 569, 570, 569}, {11, 571, 572, 573},
};

} // namespace

TEST_F(TransferFixture, EveryJobFinishesIntoTheDocument) {
    for (const JobRow &row : kJobs) {
        SCOPED_TRACE(row.job);
        probe = StackProbe{};
        // Start takes the first 0x301, the first tick the second, and the second tick reads 0x302
        // and finishes. The third tick finds nothing to do, which the single copy and the single
        // beep confirm.
        probe.states = {0x301, 0x301, 0x302};
        copies = 0;
        beeps.clear();
        TransferController &c = Make(row.job);
        EXPECT_EQ(c.StatusId(), row.running);
        EXPECT_FALSE(TransferText(c.StatusId()).empty());
        EXPECT_FALSE(c.RetryVisible());
        Tick(3);
        EXPECT_EQ(c.Result(), TransferResult::Ok);
        EXPECT_EQ(copies, 1);
        EXPECT_TRUE(probe.destroyed);
        EXPECT_GE(probe.closes, 1);
        EXPECT_EQ(beeps, std::vector<TransferSound>{TransferSound::Ok});
    }
}

TEST_F(TransferFixture, AnErrorShowsTheJobsTextAndRetryReusesTheStack) {
    for (const JobRow &row : kJobs) {
        SCOPED_TRACE(row.job);
        probe = StackProbe{};
        // The 0 that follows 0x301 is the error, read at the second tick.
        probe.states = {0x301, 0x301, 0};
        copies = 0;
        TransferController &c = Make(row.job);
        Tick(3);
        EXPECT_EQ(c.StatusId(), row.error);
        EXPECT_TRUE(c.RetryVisible());
        EXPECT_FALSE(c.Polling());
        // An error is not yet a result: the dialog stays open for Retry, and the stack is closed
        // but kept.
        EXPECT_EQ(c.Result(), TransferResult::Running);
        EXPECT_EQ(copies, 0);
        EXPECT_EQ(probe.closes, 1);
        EXPECT_FALSE(probe.destroyed);

        const int reads = probe.stateReads;
        Tick(4); // no poll while failed
        EXPECT_EQ(probe.stateReads, reads);

        // Retry opens the same stack again and reads 0x301 at once, so 0x302 arrives with the
        // first of the two ticks.
        probe.states = {0x301, 0x302};
        c.Retry();
        EXPECT_EQ(probe.opens, 2);
        EXPECT_EQ(c.StatusId(), row.running);
        EXPECT_FALSE(c.RetryVisible());
        Tick(2);
        EXPECT_EQ(c.Result(), TransferResult::Ok);
        EXPECT_EQ(copies, 1);
    }
}

TEST_F(TransferFixture, ARejectionShowsItsTextAndOffersNoRetry) {
    for (const JobRow &row : kJobs) {
        SCOPED_TRACE(row.job);
        probe = StackProbe{};
        probe.states = {0x301, 0xFFFF};
        TransferController &c = Make(row.job);
        Tick(1);
        EXPECT_EQ(c.StatusId(), row.rejected);
        // This tells the rejection from a running transfer for the jobs whose text does not
        // change.
        EXPECT_TRUE(c.Rejected());
        EXPECT_FALSE(c.RetryVisible());
        EXPECT_FALSE(c.Polling());
        EXPECT_EQ(copies, 0);
    }
}

TEST_F(TransferFixture, AFailedOpenShowsTheConnectionTextAndRetryOpensAgain) {
    probe.openResults = {0, 1};
    probe.states = {0x301, 0x302};
    TransferController &c = Make(2);
    EXPECT_TRUE(c.OpenFailed());
    EXPECT_EQ(c.StatusId(), kTextOpenFailed);
    EXPECT_TRUE(c.RetryVisible());
    EXPECT_FALSE(c.Polling());
    EXPECT_EQ(beeps, std::vector<TransferSound>{TransferSound::Error});
    // After a failed open there is no poll, nor has Start read a state.
    Tick(3);
    EXPECT_EQ(probe.stateReads, 0);

    c.Retry();
    EXPECT_FALSE(c.OpenFailed());
    EXPECT_EQ(c.StatusId(), 552);
    // One tick is enough, because Retry has already consumed 0x301.
    Tick(1);
    EXPECT_EQ(c.Result(), TransferResult::Ok);
}

TEST_F(TransferFixture, AStackWithoutTransferLayerIsAFailedOpen) {
    TransferController &c = Make(1, kDefaultPattern, false);
    // The controller looks for the transfer layer before it opens anything, so the stack's Open is
    // never called.
    EXPECT_EQ(probe.opens, 0);
    EXPECT_TRUE(c.OpenFailed());
    EXPECT_EQ(c.StatusId(), kTextOpenFailed);
}

TEST_F(TransferFixture, CancelLeavesTheDocumentAndTakesTheStackDown) {
    probe.states = {0x301};
    TransferController &c = Make(1);
    Tick(2);
    c.Cancel();
    EXPECT_EQ(c.Result(), TransferResult::Cancel);
    EXPECT_EQ(copies, 0);
    EXPECT_TRUE(probe.destroyed);
    EXPECT_EQ(probe.closes, 1);
    EXPECT_EQ(locks.back(), false);
    // Once cancelled, the result is final: neither another Cancel nor Retry opens the stack again.
    c.Cancel(false); // a second close of the dialog does nothing more
    c.Retry();
    EXPECT_EQ(probe.opens, 1);
}

TEST_F(TransferFixture, CancelAfterAnErrorClosesAgainHarmlessly) {
    probe.states = {0};
    TransferController &c = Make(8);
    Tick(1);
    c.Cancel(false);
    // The error closed the stack once and Cancel closes it a second time, so a stack's Close must
    // put up with being called when already closed.
    EXPECT_EQ(probe.closes, 2);
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(c.Result(), TransferResult::Cancel);
}

TEST_F(TransferFixture, PollsEveryFiftyMillisecondsAndMirrorsProgress) {
    probe.states = {0x301};
    probe.progress = 42;
    TransferController &c = Make(1);
    const int reads = probe.stateReads; // the first status read
    // Written as 49 and 1 and not with kPollMs, so a changed interval makes this test fail. The
    // progress stays 0 until the first poll although the probe offers 42 from the start.
    clock.advance(49);
    loop.pump();
    EXPECT_EQ(probe.stateReads, reads);
    EXPECT_EQ(c.Progress(), 0);
    clock.advance(1);
    loop.pump();
    EXPECT_EQ(probe.stateReads, reads + 1);
    EXPECT_EQ(c.Progress(), 42);
}

TEST_F(TransferFixture, TheAnimationRunsByDirectionAndCarriesOver) {
    const std::string p = kDefaultPattern;
    probe.states = {0x301};
    TransferController &read = Make(1);
    // Each tick shows the pattern rotated by the current position and then moves the position: 0
    // shows p and becomes 1, then 1 shows it rotated by one and becomes 2.
    Tick(1);
    EXPECT_EQ(read.AnimationLine(), p);
    Tick(1);
    EXPECT_EQ(read.AnimationLine(), p.substr(1) + p.substr(0, 1));
    EXPECT_EQ(position, 2u);
    // The position belongs to the fixture and outlives the controller, so the next one starts from
    // 2.
    controller.reset();

    TransferController &send = Make(2);
    Tick(1);
    EXPECT_EQ(send.AnimationLine(), p.substr(2) + p.substr(0, 2)); // goes on where the read stopped
    // A send counts down: the tick before went from 2 to 1, and these three go to 0, wrap to 63
    // and end at 62.
    Tick(3);
    EXPECT_EQ(position, 62u);
}

TEST_F(TransferFixture, NoAnimationWhileTheLinkIsStillIdle) {
    // The polls do happen, but in state 0x300 they neither draw a line nor move the position.
    probe.states = {0x300};
    TransferController &c = Make(1);
    Tick(3);
    EXPECT_EQ(c.AnimationLine(), "");
    EXPECT_EQ(position, 0u);
}

TEST_F(TransferFixture, AnEmptyPatternAnimatesNothing) {
    // The link is busy here, so the blank line comes from the empty pattern and not from an idle
    // state.
    probe.states = {0x301};
    TransferController &c = Make(1, "");
    Tick(2);
    EXPECT_EQ(c.AnimationLine(), "");
}

TEST_F(TransferFixture, LinkNotificationsReachTheStack) {
    TransferController &c = Make(1);
    // The event number is passed on unchanged and without waiting for a poll.
    c.OnLinkNotify(7);
    EXPECT_EQ(probe.notifications, std::vector<std::uint32_t>{7});
}
