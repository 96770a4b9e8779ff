/*
 * Exercises the event loop and its message targets: posting, sending, timers, watched descriptors,
 * nested loops and lookup by name. Most tests share a fixture whose loop runs on a manual clock,
 * so a timer comes due when the test advances the clock and its message arrives when the loop is
 * next served. Posted messages wait in the queue until then, while a send from the loop's own
 * thread goes straight to the handler. Tests with a second thread must serve the loop on this one
 * or let the sender run into its timeout.
 */
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "platform/messaging.h"
#include "platform/registered_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// A loop on a manual clock with one target that records what it gets.
struct LoopFixture : ::testing::Test {
    // The order of these members matters: the loop refers to the clock, and the target to the loop
    // and to the two members its handler uses. Destruction runs in reverse, so the target goes
    // first.
    ManualClock clock;
    EventLoop loop{clock};
    std::vector<Message> got;
    LResult answer = 0;
    CallbackTarget target{loop, "ProbeClass", "Probe Title", [this](const Message &m) {
                              got.push_back(m);
                              return answer;
                          }};

    std::vector<MessageId> ids() const
    {
        std::vector<MessageId> out;
        for (const auto &m : got)
            out.push_back(m.id);
        return out;
    }
};

} // namespace

TEST_F(LoopFixture, PostedMessagesArriveInOrderOnlyWhenPumped)
{
    ASSERT_NE(target.handle(), 0u);
    EXPECT_TRUE(postMessage(target.handle(), kMsgUser + 1, 10, 20));
    EXPECT_TRUE(postMessage(target.handle(), kMsgUser + 2, 0, 0));
    // Posting just queues, even from the loop's own thread.
    EXPECT_TRUE(got.empty());
    loop.pump();
    ASSERT_EQ(ids(), (std::vector<MessageId>{kMsgUser + 1, kMsgUser + 2}));
    EXPECT_EQ(got[0].wParam, 10u);
    EXPECT_EQ(got[0].lParam, 20);
    EXPECT_EQ(got[0].senderPid, ::getpid());
    EXPECT_FALSE(got[0].sent);
}

TEST_F(LoopFixture, SendOnTheOwnThreadRunsTheHandlerAtOnce)
{
    answer = 77;
    // There is no pump here: the handler has run by the time the call returns, and its return
    // value is the result.
    const auto r = sendMessage(target.handle(), kMsgUser, 1, 2);
    EXPECT_EQ(r.status, SendStatus::Delivered);
    EXPECT_EQ(r.result, 77);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].sent);
}

TEST_F(LoopFixture, CopyDataHandsOverACopyWithSenderAndDataWord)
{
    std::vector<std::uint8_t> bytes{0x03, 0x01, 0x80, 0x00};
    answer = 1;
    // The second argument arrives as wParam and the data word as lParam, while the bytes travel in
    // the message's own data member.
    const auto r = sendCopyData(target.handle(), 0x1234, 0x00010040, bytes);
    bytes[0] = 0xFF; // the receiver's copy must not change with ours
    ASSERT_TRUE(r.delivered());
    EXPECT_EQ(r.result, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, kMsgCopyData);
    EXPECT_EQ(got[0].wParam, 0x1234u);
    EXPECT_EQ(got[0].lParam, 0x00010040);
    EXPECT_EQ(got[0].data, (std::vector<std::uint8_t>{0x03, 0x01, 0x80, 0x00}));
}

TEST_F(LoopFixture, TimersFireOnTheClockRepeatAndRestartWhenSetAgain)
{
    // Counted from here, the timer fires at 1000 and 2000. Setting it again at 2500 moves the next
    // firing from 3000 to 3500, so at 3100 nothing has come and 400 remain.
    target.setTimer(0x1200, 1000);
    clock.advance(999);
    loop.pump();
    EXPECT_TRUE(got.empty());
    clock.advance(1);
    loop.pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, kMsgTimer);
    EXPECT_EQ(got[0].wParam, 0x1200u);
    clock.advance(1000);
    loop.pump();
    EXPECT_EQ(got.size(), 2u); // periodic until killed

    clock.advance(500);
    target.setTimer(0x1200, 1000); // restarts: next at +1000 from now
    clock.advance(600);
    loop.pump();
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(loop.msUntilNextTimer(), 400);
    clock.advance(400);
    loop.pump();
    EXPECT_EQ(got.size(), 3u);

    EXPECT_TRUE(target.killTimer(0x1200));
    // The second kill finds no such timer and says so.
    EXPECT_FALSE(target.killTimer(0x1200));
    clock.advance(5000);
    loop.pump();
    EXPECT_EQ(got.size(), 3u);
    // With no timer left there is no waiting time to give, which is not the same as a wait of 0.
    EXPECT_FALSE(loop.msUntilNextTimer());
}

TEST_F(LoopFixture, SeveralTimersOfOneTargetKeepTheirIds)
{
    target.setTimer(1, 50);
    target.setTimer(2, 100);
    // The first timer's period has passed twice by now, but it is expected once: missed periods
    // are not made up. The earlier due time comes first.
    clock.advance(100);
    loop.pump();
    std::vector<WParam> timerIds;
    for (const auto &m : got)
        timerIds.push_back(m.wParam);
    EXPECT_EQ(timerIds, (std::vector<WParam>{1, 2}));
}

TEST_F(LoopFixture, AOneShotTimerKilledInItsHandlerFiresOnce)
{
    int fired = 0;
    CallbackTarget oneShot(loop, "OneShot", "", [&](const Message &m) {
        if (m.id == kMsgTimer) {
            ++fired;
            // The kill happens while the loop is delivering this very timer, so the loop must not
            // arm it again afterwards.
            loop.killTimer(m.target, m.wParam);
        }
        return LResult{0};
    });
    oneShot.setTimer(0x1001, 500);
    // Four full periods pass; a timer that survived its kill would fire in each.
    for (int i = 0; i < 4; ++i) {
        clock.advance(500);
        loop.pump();
    }
    EXPECT_EQ(fired, 1);
}

TEST_F(LoopFixture, MessagesAndTimersOfAGoneTargetAreDropped)
{
    Handle gone = 0;
    {
        CallbackTarget shortLived(loop, "Short", "", [&](const Message &) -> LResult {
            ADD_FAILURE() << "a destroyed target got a message";
            return 0;
        });
        gone = shortLived.handle();
        shortLived.setTimer(1, 10);
        // When the block ends, both this message and the timer are still pending, and the pump
        // below must drop them without calling the handler.
        postMessage(gone, kMsgUser, 0, 0); // queued before it goes
    }
    clock.advance(100);
    loop.pump();
    EXPECT_FALSE(postMessage(gone, kMsgUser, 0, 0));
    EXPECT_EQ(sendMessage(gone, kMsgUser, 0, 0).status, SendStatus::NoTarget);
    EXPECT_FALSE(targetExists(gone));
    // A timer left behind would still give a waiting time here.
    EXPECT_FALSE(loop.msUntilNextTimer());
}

TEST_F(LoopFixture, FindsTargetsByClassAndTitleIgnoringCase)
{
    CallbackTarget other(loop, "Vemu2ControlProg", "Dravo CTI Layer II Control", [](const Message &) {
        return LResult{0};
    });
    // nullopt leaves that part of the search open. When both are given, both must match, as the
    // search for title "Other" shows.
    EXPECT_EQ(findTarget("VEMU2ControlProg", std::nullopt), other.handle());
    EXPECT_EQ(findTarget(std::nullopt, "dravo cti layer ii control"), other.handle());
    EXPECT_EQ(findTarget("ProbeClass", "Probe Title"), target.handle());
    EXPECT_EQ(findTarget("ProbeClass", "Other"), 0u);
    // The new title must reach the lookup, not just the target object.
    target.setTitle("Renamed");
    EXPECT_EQ(findTarget(std::nullopt, "Renamed"), target.handle());
    EXPECT_EQ(targetProcessId(other.handle()), ::getpid());
}

TEST_F(LoopFixture, PostFromAnotherThreadWakesTheLoop)
{
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            postMessage(target.handle(), kMsgUser, static_cast<WParam>(i), 0);
    });
    // Joining first means that all 100 messages are queued before the loop is looked at.
    poster.join();
    // The loop's descriptor says there is work, as a host loop would see it.
    pollfd pfd{loop.pollFd(), POLLIN, 0};
    // A timeout of 0 asks without waiting, so the descriptor must already be readable.
    EXPECT_EQ(::poll(&pfd, 1, 0), 1);
    loop.pump();
    ASSERT_EQ(got.size(), 100u);
    // One thread posted them, so they must arrive in the order of posting.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(got[i].wParam, static_cast<WParam>(i));
}

TEST_F(LoopFixture, SendFromAnotherThreadWaitsForTheResultOrTimesOut)
{
    answer = 5;
    std::atomic<bool> done{false};
    SendResult r;
    std::thread sender([&] {
        // The result is stored before the atomic flag is set, so whoever sees the flag also sees
        // the result.
        r = sendMessage(target.handle(), kMsgUser, 0, 0, 10000);
        done = true;
    });
    // The sender is blocked until its message is handled here. Joining it first would leave the
    // loop unserved and turn the send into a timeout.
    while (!done)
        loop.processPending();
    sender.join();
    EXPECT_EQ(r.status, SendStatus::Delivered);
    EXPECT_EQ(r.result, 5);

    // Nobody pumps: the kernel's clock ends the wait (kept short).
    SendResult late;
    // The 30 ms pass in real time; the manual clock does not move.
    std::thread hung([&] { late = sendMessage(target.handle(), kMsgUser, 0, 0, 30); });
    hung.join();
    EXPECT_EQ(late.status, SendStatus::TimedOut);
}

TEST_F(LoopFixture, WatchedDescriptorsAreServedByTheLoop)
{
    const int fd = ::eventfd(0, EFD_NONBLOCK);
    int calls = 0;
    // The callback has to read the eventfd, which sets its counter back to 0; otherwise the
    // descriptor would stay readable and be reported again.
    const int watch = loop.watchFd(fd, EPOLLIN, [&](std::uint32_t) {
        std::uint64_t v;
        ::read(fd, &v, sizeof v);
        ++calls;
    });
    loop.pump();
    EXPECT_EQ(calls, 0);
    std::uint64_t one = 1;
    ::write(fd, &one, sizeof one);
    loop.pump();
    EXPECT_EQ(calls, 1);
    // The next write makes the descriptor readable again, but the count must stay at 1.
    loop.unwatchFd(watch);
    ::write(fd, &one, sizeof one);
    loop.pump();
    EXPECT_EQ(calls, 1);
    ::close(fd);
}

TEST_F(LoopFixture, HandlersMayRunANestedLoop)
{
    // A handler that runs a modal loop until a timer fires, as dialogs do.
    bool timerSeen = false;
    CallbackTarget modal(loop, "Modal", "", [&](const Message &m) {
        if (m.id == kMsgUser) {
            loop.setTimer(m.target, 7, 100);
            // This loop runs inside a handler that the outer pump is still delivering, so the
            // event loop must allow being entered again. The timer is due at 100 and each round
            // adds 50, so the second round brings it and ends the loop.
            while (!timerSeen) {
                clock.advance(50);
                loop.processPending();
            }
        } else if (m.id == kMsgTimer) {
            timerSeen = true;
            loop.killTimer(m.target, 7);
        }
        return LResult{0};
    });
    postMessage(modal.handle(), kMsgUser, 0, 0);
    // Queued behind the message that starts the nested loop, so it must not have to wait for that
    // handler to return.
    postMessage(target.handle(), kMsgUser + 9, 0, 0);
    loop.pump();
    EXPECT_TRUE(timerSeen);
    EXPECT_EQ(ids(), (std::vector<MessageId>{kMsgUser + 9})); // delivered inside the nested loop
}

TEST(RegisteredMessages, SameNameSameIdAnyCaseDistinctNamesDistinctIds)
{
    const MessageId a = registerMessage("CTI_LayerII_Event");
    EXPECT_GE(a, kFirstRegisteredMessage);
    EXPECT_LE(a, kLastRegisteredMessage);
    // Case does not distinguish names, so programs that spell one differently still share the id.
    EXPECT_EQ(registerMessage("cti_layerii_event"), a);
    const MessageId b = registerMessage("CAPI trigger");
    EXPECT_NE(b, 0u);
    EXPECT_NE(b, a);
    // An empty name gets no id; 0 marks the failure.
    EXPECT_EQ(registerMessage(""), 0u);
}

TEST(MessageTarget, HandlesAreDistinctAndPrintAsEightHexDigits)
{
    EventLoop loop;
    CallbackTarget a(loop, "A", "", [](const Message &) { return LResult{0}; });
    // Class and title equal those of the first target, so just the handle tells the two apart.
    CallbackTarget b(loop, "A", "", [](const Message &) { return LResult{0}; });
    EXPECT_NE(a.handle(), b.handle());
    EXPECT_NE(a.handle(), 0u);
    EXPECT_EQ(formatHandle(0x00AB12CD), "00AB12CD");
}

TEST(MessageTarget, MayOutliveItsLoop)
{
    auto loop = std::make_unique<EventLoop>();
    CallbackTarget orphan(*loop, "Orphan", "", [](const Message &) { return LResult{0}; });
    orphan.setTimer(1, 10);
    loop.reset(); // the target's own end must not touch the loop any more
    // The handle still exists as a number, but without its loop nothing can take the message. The
    // target itself is destroyed after this line, with its loop already gone.
    EXPECT_FALSE(postMessage(orphan.handle(), kMsgUser, 0, 0));
}
