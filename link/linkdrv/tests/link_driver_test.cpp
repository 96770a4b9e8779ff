// The interface library's open, close, notification and queue rules, against a fake
// control program in one process (the section is shared as it is between processes).

#include "link/linkdrv/linkdrv.h"
#include "link/linkdrv/tests/fake_control_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace linkdrv::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Client ids double as process ids: they select a fake process, mark it dead in world.dead and are
// compared with a slot's owner.pid.
constexpr std::int32_t kClientA = 101;
constexpr std::int32_t kClientB = 102;
constexpr std::uint32_t kWindowA = 0x0000A001;
constexpr std::uint32_t kWindowB = 0x0000B001;

class LinkDriverTest : public ::testing::Test {
protected:
    LinkDriver &a() { return world.process(kClientA).driver; }
    LinkDriver &b() { return world.process(kClientB).driver; }

    // The words start as 9, so a getState that writes nothing cannot pass for one that reports
    // zeros. The first word is 1 while the service is open, the third counts the queued blocks and
    // the fourth is the length of the next one: blocks of 300 and 7 bytes read as 1, 0, 2, 300.
    std::array<std::uint16_t, 4> state(LinkDriver &d, std::uint32_t service)
    {
        std::array<std::uint16_t, 4> words{9, 9, 9, 9};
        d.getState(service, words.data());
        return words;
    }

    // Each byte holds its offset plus first, modulo 256, so a received byte shows where it came
    // from: block(300)[99] is 99, and block(300)[256] is 0 again.
    static std::vector<std::uint8_t> block(std::size_t n, std::uint8_t first = 0)
    {
        std::vector<std::uint8_t> v(n);
        std::iota(v.begin(), v.end(), first);
        return v;
    }

    // GoogleTest builds a new fixture for each test, so the section, the start counter and the
    // recorded posts and closes begin afresh every time.
    FakeWorld world;
};

TEST_F(LinkDriverTest, FirstOpenStartsTheControlProgramOnceAndWaitsForItsAnswer)
{
    EXPECT_EQ(a().openConnection(0x40), 1);
    EXPECT_EQ(world.starts, 1);
    EXPECT_THAT(world.requestWaits, ElementsAre(3100));
    EXPECT_EQ(world.section.controlTarget, kControlTarget);
    EXPECT_EQ(world.section.openCount, 1);

    // Refused opens must not touch the count: after four calls openCount is 2, one for 0x40 and
    // one for 0x30.
    EXPECT_EQ(a().openConnection(0x40), 0) << "already open";
    EXPECT_EQ(b().openConnection(0x40), 0) << "open in another process";
    EXPECT_EQ(b().openConnection(0x30), 1);
    EXPECT_EQ(world.starts, 1) << "no second control program";
    EXPECT_EQ(world.requestWaits.size(), 1u) << "no second wait";
    EXPECT_EQ(world.section.openCount, 2);
}

// A valid service is opened first, so the refusals come from the id 0x41 and not from a link that
// is down. sendData answers -12 here, where a valid service that is not open gets -11.
TEST_F(LinkDriverTest, ForeignIdsAreRefusedEverywhere)
{
    ASSERT_EQ(a().openConnection(0x40), 1);
    std::uint8_t byte = 1;
    EXPECT_EQ(a().openConnection(0x41), 0);
    EXPECT_EQ(a().closeConnection(0x41), 0);
    EXPECT_EQ(a().enableNotification(0x41, kWindowA), 0u);
    EXPECT_EQ(a().sendData(0x41, &byte, 1), -12);
    EXPECT_EQ(a().receiveData(0x41, &byte, 1), 0);
    EXPECT_EQ(world.control().copyRecData(0x41, &byte, 1), -1);
    EXPECT_THAT(state(a(), 0x41), ElementsAre(0, 0, 0, 0));
    // An unknown link state is answered with 0; the release, linkInfo(0), is answered with 1.
    EXPECT_EQ(world.control().linkInfo(5), 0);
    EXPECT_EQ(world.starts, 1);
}

// One way for the start to fail. closeSent is false only where no program came up that could be
// told to close; traced is the expected trace text without its leading "1 ", which the test adds.
struct FailedStart {
    const char *name;
    ControlBehaviour behaviour;
    bool closeSent;
    const char *traced;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in a failure
    // message instead of the raw bytes of the struct.
    friend void PrintTo(const FailedStart &f, std::ostream *os) { *os << f.name; }
};

class LinkDriverFailedStartTest : public LinkDriverTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(LinkDriverFailedStartTest, OpenFailsAndLeavesNothingOpen)
{
    world.behaviour = GetParam().behaviour;
    // The fake stays up after a close request, so the zero count and state checked below have to
    // come from the failed open itself, not from a program releasing the link as it ends.
    world.controlEndsOnClose = false;
    EXPECT_EQ(a().openConnection(0x40), 0);
    EXPECT_EQ(world.section.openCount, 0);
    EXPECT_THAT(state(a(), 0x40), ElementsAre(0, 0, 0, 0));
    EXPECT_EQ(world.closesSent.size(), GetParam().closeSent ? 1u : 0u);
    EXPECT_THAT(world.traces, ::testing::Contains(std::string("1 ") + GetParam().traced));
    // The next open is a first open again.
    world.behaviour = ControlBehaviour::AnswersAndLinksUp;
    // The fake did not end on the close request, so it is cleared by hand; otherwise this open
    // would meet a leftover program.
    world.controlRunning = false;
    EXPECT_EQ(a().openConnection(0x40), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, LinkDriverFailedStartTest,
    ::testing::Values(FailedStart{"NoAnswer", ControlBehaviour::Silent, true, "VEMU2 LinkRequest failed"},
                      FailedStart{"Nack", ControlBehaviour::Refuses, true, "VEMU2 LinkRequest failed"},
                      FailedStart{"NoProgram", ControlBehaviour::CannotStart, false, "Create VEMU2 Process failed"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LinkDriverTest, AnAnswerWithoutLinkUpIsEnoughToOpen)
{
    world.behaviour = ControlBehaviour::AnswersOnly;
    EXPECT_EQ(a().openConnection(0x42), 1);
    EXPECT_EQ(world.section.linkState, kLinkServiceAnswered);
}

TEST_F(LinkDriverTest, ServicesOpenedDuringAFailedStartAreClosedWithIt)
{
    world.behaviour = ControlBehaviour::Silent;
    world.controlEndsOnClose = false;
    // Starts at -1 so that a hook that did not run is told apart from an open that was refused
    // with 0.
    std::int32_t second = -1;
    // Runs inside a's openConnection, while that waits for the answer. b's service is thus opened
    // and given a window before the start is known to have failed, and the failure must then close
    // it and tell that window.
    world.duringRequestWait = [&] {
        second = b().openConnection(0x30);
        b().enableNotification(0x30, kWindowB);
    };
    EXPECT_EQ(a().openConnection(0x40), 0);
    EXPECT_EQ(second, 1) << "the second open does not wait for the first";
    EXPECT_THAT(state(b(), 0x30), ElementsAre(0, 0, 0, 0));
    EXPECT_THAT(world.posts, ElementsAre(Posted{kWindowB, kMessageId, 0x30, VEMU2_DISCONNECT_IND}));
}

// The order matters: close request, wait of up to 3000 for the old process to end, then the start.
// A release arriving after the new open was recorded would clear the new slot, which is why the
// state, the count and the notification are checked afterwards.
TEST_F(LinkDriverTest, ALeftoverControlProgramIsClosedBeforeTheStart)
{
    world.controlRunning = true; // it releases the link on its way out
    EXPECT_EQ(a().openConnection(0x40), 1);
    EXPECT_THAT(world.closesSent, ElementsAre(kControlTarget));
    EXPECT_THAT(world.processWaits, ElementsAre(3000));
    EXPECT_EQ(world.starts, 1);
    // Its release does not close what the new start opens.
    EXPECT_THAT(state(a(), 0x40), ElementsAre(1, 0, 0, 0));
    EXPECT_EQ(world.section.openCount, 1);
    EXPECT_EQ(a().enableNotification(0x40, kWindowA), kMessageId);
}

TEST_F(LinkDriverTest, OnlyTheLastCloseEndsTheControlProgram)
{
    ASSERT_EQ(a().openConnection(0x40), 1);
    ASSERT_EQ(b().openConnection(0x30), 1);
    EXPECT_EQ(b().closeConnection(0x30), 1);
    EXPECT_THAT(world.closesSent, IsEmpty());
    EXPECT_EQ(b().closeConnection(0x30), 0) << "not open";

    EXPECT_EQ(a().closeConnection(0x40), 1);
    EXPECT_THAT(world.closesSent, ElementsAre(kControlTarget));
    EXPECT_THAT(world.processWaits, ElementsAre(3000));
    EXPECT_EQ(world.section.openCount, 0);
    // The control program released the link on its way out.
    EXPECT_EQ(world.section.linkState, kLinkReleased);
    // Closing a service that is not open has two answers: 0 above, while 0x40 still held the link,
    // and 1 here, once the link is released.
    EXPECT_EQ(a().closeConnection(0x40), 1);
}

// With the link only answered, enabling posts nothing and the connect indication waits for
// linkInfo(1). Once the link is up there is no later event to wait for, so enabling 0x30 has to
// post it at once.
TEST_F(LinkDriverTest, ConnectIndicationFollowsTheLinkOrComesAtOnce)
{
    world.behaviour = ControlBehaviour::AnswersOnly;
    ASSERT_EQ(a().openConnection(0x40), 1);
    EXPECT_EQ(a().enableNotification(0x40, kWindowA), kMessageId);
    EXPECT_THAT(world.posts, IsEmpty());
    world.control().linkInfo(1);
    EXPECT_THAT(world.posts, ElementsAre(Posted{kWindowA, kMessageId, 0x40, VEMU2_CONNECT_IND}));

    world.posts.clear();
    ASSERT_EQ(b().openConnection(0x30), 1);
    EXPECT_EQ(b().enableNotification(0x30, kWindowB), kMessageId);
    EXPECT_THAT(world.posts, ElementsAre(Posted{kWindowB, kMessageId, 0x30, VEMU2_CONNECT_IND}));
}

TEST_F(LinkDriverTest, EnableNeedsAnOpenServiceAndARegisteredMessage)
{
    EXPECT_EQ(a().enableNotification(0x40, kWindowA), 0u);
    ASSERT_EQ(a().openConnection(0x40), 1);
    // The service is open by now, so the 0 can only come from the failed message registration. No
    // connect indication may go out, as there is no message id to post it with.
    world.registerFails = true;
    EXPECT_EQ(a().enableNotification(0x40, kWindowA), 0u);
    EXPECT_THAT(world.posts, IsEmpty());
}

TEST_F(LinkDriverTest, DataAndDisconnectIndicationsGoToTheServicesWindow)
{
    ASSERT_EQ(a().openConnection(0x40), 1);
    ASSERT_EQ(a().enableNotification(0x40, kWindowA), kMessageId);
    // Drops the connect indication that enabling posted, so the checks below see only what the
    // data and the closes cause.
    world.posts.clear();
    const auto data = block(5);
    EXPECT_EQ(world.control().copyRecData(0x40, data.data(), 5), 1);
    ASSERT_EQ(b().openConnection(0x30), 1);
    EXPECT_EQ(world.control().copyRecData(0x30, data.data(), 5), 1) << "stored without notification";
    // This close adds no post because 0x30 has no window; a's own close further down does post a
    // disconnect to the window that closed it.
    EXPECT_EQ(b().closeConnection(0x30), 1);
    EXPECT_THAT(world.posts, ElementsAre(Posted{kWindowA, kMessageId, 0x40, VEMU2_DATA_IND}));
    world.posts.clear();
    EXPECT_EQ(a().closeConnection(0x40), 1);
    EXPECT_THAT(world.posts, ElementsAre(Posted{kWindowA, kMessageId, 0x40, VEMU2_DISCONNECT_IND}));
}

TEST_F(LinkDriverTest, ReleaseClosesEveryServiceWithOneIndicationEach)
{
    ASSERT_EQ(a().openConnection(0x40), 1);
    ASSERT_EQ(a().enableNotification(0x40, kWindowA), kMessageId);
    ASSERT_EQ(b().openConnection(0x30), 1);
    ASSERT_EQ(b().enableNotification(0x30, kWindowB), kMessageId);
    ASSERT_EQ(b().openConnection(0x42), 1);
    world.posts.clear();

    EXPECT_EQ(world.control().linkInfo(0), 1);
    // ElementsAre checks the order too: 0x30 comes before 0x40 although it was opened later. 0x42
    // is closed as well but gets no post, since notification was not enabled for it.
    EXPECT_THAT(world.posts, ElementsAre(Posted{kWindowB, kMessageId, 0x30, VEMU2_DISCONNECT_IND},
                                         Posted{kWindowA, kMessageId, 0x40, VEMU2_DISCONNECT_IND}));
    EXPECT_EQ(world.section.openCount, 0);
    EXPECT_EQ(world.section.controlTarget, 0u);
    for (std::uint32_t service : {0x30u, 0x40u, 0x42u})
        EXPECT_THAT(state(a(), service), ElementsAre(0, 0, 0, 0));
    // With the link already released, a close still answers 1, and with controlTarget at 0 no
    // close request is sent.
    EXPECT_EQ(a().closeConnection(0x40), 1);
    EXPECT_THAT(world.closesSent, IsEmpty());
}

// The limits traced here are 16 blocks per service and 2048 bytes per block. A read takes one
// whole block off the queue even if the buffer is smaller: of 300 bytes, 100 are returned and the
// other 200 are lost.
TEST_F(LinkDriverTest, ReceiveQueueKeepsOrderLimitsAndLengths)
{
    ASSERT_EQ(a().openConnection(0x40), 1);
    EXPECT_THAT(state(a(), 0x40), ElementsAre(1, 0, 0, 0));
    const auto big = block(300);
    EXPECT_EQ(world.control().copyRecData(0x40, big.data(), 300), 1);
    EXPECT_EQ(world.control().copyRecData(0x40, big.data() + 7, 7), 1);
    EXPECT_THAT(state(a(), 0x40), ElementsAre(1, 0, 2, 300));

    std::array<std::uint8_t, 100> buffer{};
    EXPECT_EQ(a().receiveData(0x40, buffer.data(), 100), 100) << "cut to the buffer";
    EXPECT_EQ(buffer[99], 99);
    EXPECT_THAT(state(a(), 0x40), ElementsAre(1, 0, 1, 7)) << "the cut entry is gone";
    EXPECT_EQ(a().receiveData(0x40, buffer.data(), 100), 7);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(a().receiveData(0x40, buffer.data(), 100), 0);
    EXPECT_EQ(a().receiveData(0x40, nullptr, 100), 0);

    const auto full = block(2048);
    // Block i holds the single byte i, so the reading loop below proves first in, first out. The
    // refused 17th block must leave the 16 queued ones as they are.
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(world.control().copyRecData(0x40, full.data() + i, 1), 1) << i;
    EXPECT_EQ(world.control().copyRecData(0x40, full.data(), 1), -1) << "17th block";
    EXPECT_THAT(state(a(), 0x40), ElementsAre(1, 0, 16, 1));
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(a().receiveData(0x40, buffer.data(), 100), 1);
        ASSERT_EQ(buffer[0], i);
    }
    EXPECT_EQ(world.control().copyRecData(0x40, full.data(), 2048), 1);
    std::vector<std::uint8_t> out(4096);
    EXPECT_EQ(a().receiveData(0x40, out.data(), 4096), 2048);
    // full has just 2048 bytes, so the length has to be refused before anything is copied.
    EXPECT_EQ(world.control().copyRecData(0x40, full.data(), 2049), -1);
    // Answers 1 like a stored block, yet the state that follows shows an empty queue, so a reader
    // does not meet a block of length 0.
    EXPECT_EQ(world.control().copyRecData(0x40, nullptr, 0), 1) << "an empty block is dropped";
    EXPECT_THAT(state(a(), 0x40), ElementsAre(1, 0, 0, 0));
    EXPECT_EQ(world.control().copyRecData(0x30, full.data(), 1), -1) << "not open";
}

// -11 means the service is not open. -12 covers bad arguments and also a block the control program
// did not take, so a caller cannot tell these two apart. The longest block is 2038 bytes; data has
// one more, to test both sides of the limit.
TEST_F(LinkDriverTest, SendDataResults)
{
    const auto data = block(2039);
    EXPECT_EQ(a().sendData(0x40, data.data(), 4), -11);
    ASSERT_EQ(a().openConnection(0x40), 1);
    ASSERT_EQ(a().enableNotification(0x40, kWindowA), kMessageId);
    EXPECT_EQ(a().sendData(0x40, nullptr, 4), -12);
    EXPECT_EQ(a().sendData(0x40, data.data(), 0), -12);
    EXPECT_EQ(a().sendData(0x40, data.data(), 2039), -12) << "longer than a frame";
    EXPECT_TRUE(world.copies.empty());

    EXPECT_EQ(a().sendData(0x40, data.data(), 2038), 1);
    ASSERT_EQ(world.copies.size(), 1u);
    EXPECT_EQ(world.copies[0].target, kControlTarget);
    // The sender is the window given to enableNotification, and the data word carries the service
    // in its low part: 0x10040 is 0x10000 plus 0x40.
    EXPECT_EQ(world.copies[0].sender, kWindowA);
    EXPECT_EQ(world.copies[0].dataWord, 0x10040u);
    EXPECT_EQ(world.copies[0].bytes, std::vector<std::uint8_t>(data.begin(), data.begin() + 2038));

    world.copyDataAnswer = 0;
    EXPECT_EQ(a().sendData(0x40, data.data(), 4), -12) << "the control program did not take it";
}

TEST_F(LinkDriverTest, AServiceOfADeadProcessIsFreedAtTheNextOpen)
{
    ASSERT_EQ(a().openConnection(0x40), 1);
    // Only marks the process as dead; its slot stays taken until another call looks at the owner,
    // here b's open of the same service.
    world.dead.insert(kClientA);
    world.controlEndsOnClose = false;
    EXPECT_EQ(b().openConnection(0x40), 1);
    EXPECT_EQ(world.section.slots[slotOf(0x40)].owner.pid, kClientB);
    // It was the only service: this was a first open, which replaces the control program.
    EXPECT_EQ(world.starts, 2);
    EXPECT_THAT(world.closesSent, ElementsAre(kControlTarget));
}

// b's close has to count live owners only. openCount goes from 2 to 0 in one call: b's own service
// and the one the dead client still held, whose slot is freed too.
TEST_F(LinkDriverTest, TheLastLiveClientsCloseEndsTheControlProgramThoughADeadClientHeldAService)
{
    ASSERT_EQ(a().openConnection(0x40), 1);
    ASSERT_EQ(b().openConnection(0x30), 1);
    world.dead.insert(kClientA);
    EXPECT_EQ(b().closeConnection(0x30), 1);
    EXPECT_THAT(world.closesSent, ElementsAre(kControlTarget));
    EXPECT_EQ(world.section.openCount, 0);
    EXPECT_FALSE(world.section.slots[slotOf(0x40)].opened);
}

TEST_F(LinkDriverTest, TheControlProgramsDeathClosesEveryService)
{
    ASSERT_EQ(a().openConnection(0x40), 1);
    ASSERT_EQ(a().enableNotification(0x40, kWindowA), kMessageId);
    // The host of the process that made the first open, as that is where the watch on the started
    // control program is set.
    FakeHost &host = world.process(kClientA).host;
    ASSERT_TRUE(host.watcher);
    EXPECT_EQ(host.watched.pid, world.controlPid);
    world.posts.clear();

    // The stamp names a different process than the watched one, so the services must stay open; a
    // late report about a replaced program would otherwise cut off its successor.
    host.watcher(ProcessStamp{world.controlPid - 1, 1});
    EXPECT_THAT(world.posts, IsEmpty()) << "an older control program is no news";

    host.watcher(host.watched);
    EXPECT_THAT(world.posts, ElementsAre(Posted{kWindowA, kMessageId, 0x40, VEMU2_DISCONNECT_IND}));
    EXPECT_THAT(state(a(), 0x40), ElementsAre(0, 0, 0, 0));
    EXPECT_EQ(world.section.linkState, kLinkReleased);
}

TEST_F(LinkDriverTest, ExportsTraceTheirCalls)
{
    a().openConnection(0x40);
    // Each trace is a number, a space and the text. IsSupersetOf ignores order and allows further
    // entries, so added traces do not break this test, but rewording one of these four does.
    EXPECT_THAT(world.traces, ::testing::IsSupersetOf({std::string("4 VEMU2_OpenConnection (0x40)"),
                                                      std::string("8 Create /opt/pabx/bin/linkctl"),
                                                      std::string("8 Vemu ACK"),
                                                      std::string("8 VEMU2_Linkinfo (0x1)")}));
}

} // namespace
} // namespace linkdrv::testing
