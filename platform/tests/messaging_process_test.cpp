// Messages between real processes: the helper program is another pid with its own loop.
#include "helper_process.h"

#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "platform/messaging.h"
#include "platform/registered_messages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <poll.h>
#include <set>
#include <sstream>

using namespace platform;
using platform::testing::HelperProcess;

namespace {

// The helper prints its handle in hexadecimal. An empty line, which readLine gives at the end or
// after its timeout, makes stoul throw, so the test stops there.
Handle parseHandle(const std::string &line) { return static_cast<Handle>(std::stoul(line, nullptr, 16)); }

// Keeps what the peer posts back in order of arrival. The loop and the list are declared before
// the target because it uses both, and members are destroyed in reverse order.
struct PeerFixture : ::testing::Test {
    EventLoop loop; // real clock: the peer answers in real time
    std::vector<Message> got;
    CallbackTarget self{loop, "PabxTestSelf", "", [this](const Message &m) {
                            got.push_back(m);
                            return LResult{0};
                        }};

    // Serves our loop until `count` messages came (bounded by a generous safety net).
    void awaitMessages(std::size_t count)
    {
        // At most 2000 rounds of 10 ms, about 20 s; poll returns early once the loop has something
        // to read. Running out is not reported here, so callers check the size themselves.
        for (int i = 0; i < 2000 && got.size() < count; ++i) {
            pollfd pfd{loop.pollFd(), POLLIN, 0};
            ::poll(&pfd, 1, 10);
            loop.processPending();
        }
    }
};

} // namespace

TEST_F(PeerFixture, TwoProcessesExchangePostedSentAndCopyDataMessages)
{
    HelperProcess peer({"peer"});
    // The peer prints this line after creating its target, so from here on the target can be found
    // and posted to.
    const Handle peerHandle = parseHandle(peer.readLine());
    ASSERT_NE(peerHandle, 0u);
    EXPECT_EQ(targetProcessId(peerHandle), peer.pid());
    EXPECT_EQ(findTarget("pabxtestpeer", "TEST PEER"), peerHandle);

    // Posted both ways; each side learns the other's pid from the socket.
    ASSERT_TRUE(postMessage(peerHandle, kMsgUser + 1, self.handle(), 41));
    awaitMessages(1);
    ASSERT_EQ(got.size(), 1u);
    // The peer answers with the sender's pid it saw in wParam and lParam raised by one, 41 + 1 =
    // 42.
    EXPECT_EQ(got[0].id, kMsgUser + 2);
    EXPECT_EQ(got[0].lParam, 42);
    EXPECT_EQ(got[0].wParam, static_cast<WParam>(::getpid()));
    EXPECT_EQ(got[0].senderPid, peer.pid());

    // Sent, with the handler's result.
    const auto sent = sendMessage(peerHandle, kMsgUser + 3, 20, 3, 10000);
    EXPECT_EQ(sent.status, SendStatus::Delivered);
    // The peer returns wParam * 2 + lParam, here 20 * 2 + 3.
    EXPECT_EQ(sent.result, 43);

    // Copy-data: the bytes arrive whole with the data word.
    const std::vector<std::uint8_t> block{0x03, 0x01, 0x80, 0x00, 0xFF};
    const auto copied = sendCopyData(peerHandle, self.handle(), 0x40, block, 10000);
    ASSERT_TRUE(copied.delivered());
    // The peer puts the size above the low 16 bits and adds the data word: 0x50040 for five bytes
    // and 0x40.
    EXPECT_EQ(copied.result, 5 * 0x10000 + 0x40);
    // The count runs from the start of the test, so 2 means the earlier reply plus this one.
    awaitMessages(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].id, kMsgUser + 4);
    EXPECT_EQ(got[1].lParam, 0x03 + 0x01 + 0x80 + 0xFF);

    postMessage(peerHandle, kMsgClose, 0, 0);
    EXPECT_EQ(peer.wait(), 0);
}

TEST(CrossProcess, AHandlerMaySendBackToTheProcessThatWaitsForIt)
{
    EventLoop loop;
    HelperProcess peer({"peer"});
    const Handle peerHandle = parseHandle(peer.readLine());
    bool inSend = false;
    int postsDuringSend = 0, posts = 0;
    CallbackTarget self(loop, "PabxTestSelf", "", [&](const Message &m) -> LResult {
        if (m.id == kMsgUser + 2) {
            ++posts;
            postsDuringSend += inSend;
            return 0;
        }
        if (m.id == kMsgUser + 6) {
            // Two deep: this handler runs inside our send and sends to the peer again.
            const SendResult again = sendMessage(static_cast<Handle>(m.wParam), kMsgUser + 3, 1, 0);
            return again.delivered() ? m.lParam * 10 + again.result : -1;
        }
        return 0;
    });
    for (int i = 1; i <= 50; ++i) {
        inSend = true;
        const SendResult r = sendMessage(peerHandle, kMsgUser + 5, self.handle(), i, 5000);
        inSend = false;
        ASSERT_EQ(r.status, SendStatus::Delivered) << "send " << i;
        // For i = 7 the innermost send returns 1 * 2 + 0 = 2, our handler 7 * 10 + 2 = 72, and the
        // peer adds 1 to give 73.
        EXPECT_EQ(r.result, i * 10 + 2 + 1);
    }
    EXPECT_EQ(postsDuringSend, 0) << "posts wait in the queue while a send waits";
    // The waiting sends let in only the nested sends, so the 50 posts are still queued and are
    // delivered by the loop now.
    for (int i = 0; i < 2000 && posts < 50; ++i) {
        pollfd pfd{loop.pollFd(), POLLIN, 0};
        ::poll(&pfd, 1, 10);
        loop.processPending();
    }
    EXPECT_EQ(posts, 50);
    postMessage(peerHandle, kMsgClose, 0, 0);
    EXPECT_EQ(peer.wait(), 0);
}

TEST(CrossProcess, TargetsAreFoundByAllOfTheirTitleOrAPartOfIt)
{
    EventLoop loop;
    HelperProcess peer({"peer"});
    const Handle peerHandle = parseHandle(peer.readLine());
    CallbackTarget mine(loop, "PabxTestSelf", "Test peer", [](const Message &) { return LResult{0}; });
    // Titles match whatever the letter case. This process's target is expected first although the
    // peer's was created earlier.
    EXPECT_EQ(findTargets(std::nullopt, "test PEER"), (std::vector<Handle>{mine.handle(), peerHandle}));
    EXPECT_EQ(findTargets("PabxTestPeer", std::nullopt), std::vector<Handle>{peerHandle});
    EXPECT_EQ(findTargetByTitlePart("ST PE"), mine.handle());
    CallbackTarget other(loop, "PabxTestSelf", "Tarifdesk PABX - Default.lcr", [](const Message &) { return LResult{0}; });
    EXPECT_EQ(findTargetByTitlePart("tarifdesk pabx"), other.handle());
    EXPECT_EQ(findTargetByTitlePart("Tarifdesk PHONE"), 0u);
    // Every title contains the empty string, so an empty part has to be treated as matching
    // nothing.
    EXPECT_EQ(findTargetByTitlePart(""), 0u);
}

TEST_F(PeerFixture, ManyPostsKeepTheirOrderAcrossProcesses)
{
    HelperProcess peer({"peer"});
    const Handle peerHandle = parseHandle(peer.readLine());
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(postMessage(peerHandle, kMsgUser + 1, self.handle(), i));
    awaitMessages(200);
    ASSERT_EQ(got.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(got[i].lParam, i + 1);
}

TEST(CrossProcess, ASendToAHungReceiverTimesOut)
{
    HelperProcess hung({"hang"});
    const Handle h = parseHandle(hung.readLine());
    ASSERT_TRUE(targetExists(h));
    // The kernel is the clock here: keep it short.
    const auto r = sendMessage(h, kMsgUser, 0, 0, 50);
    EXPECT_EQ(r.status, SendStatus::TimedOut);
    // Posts to it do not block either.
    EXPECT_TRUE(postMessage(h, kMsgUser, 0, 0));
}

TEST(CrossProcess, MessagesToADeadTargetAreDroppedAndSendsFailAtOnce)
{
    Handle h = 0;
    {
        HelperProcess peer({"peer"});
        h = parseHandle(peer.readLine());
        ASSERT_TRUE(targetExists(h));
        peer.kill(SIGKILL); // no chance to clean up after itself
        peer.wait();
    }
    EXPECT_FALSE(targetExists(h));
    EXPECT_FALSE(postMessage(h, kMsgUser, 0, 0));
    // With a timeout of a minute, a send that waited would stall the test; it must report
    // NoTarget, not TimedOut.
    EXPECT_EQ(sendMessage(h, kMsgUser, 0, 0, 60000).status, SendStatus::NoTarget);
    EXPECT_EQ(findTarget("PabxTestPeer", std::nullopt), 0u);
}

// True once the process has ended and waits, unreaped, for its parent.
bool becameZombie(pid_t pid)
{
    for (int i = 0; i < 2000; ++i) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat;
        std::getline(in, stat);
        // The process name stands in parentheses and may itself hold spaces or a ")", so the state
        // letter is found from the last one: in "12 (a) b) Z 1" it is two places further on.
        const auto close = stat.rfind(')');
        if (close != std::string::npos && stat.substr(close + 2, 1) == "Z")
            return true;
        ::poll(nullptr, 0, 10);
    }
    return false;
}

TEST(CrossProcess, ATargetOfAKilledProcessNotYetReapedIsGone)
{
    HelperProcess peer({"peer"});
    const Handle h = parseHandle(peer.readLine());
    ASSERT_TRUE(targetExists(h));
    peer.kill(SIGKILL);
    // This waits without reaping. A zombie's pid still accepts signal 0, so a plain test for the
    // pid would call the target alive.
    ASSERT_TRUE(becameZombie(peer.pid()));
    EXPECT_FALSE(targetExists(h));
    EXPECT_EQ(findTarget("PabxTestPeer", std::nullopt), 0u);
    EXPECT_EQ(sendMessage(h, kMsgUser, 0, 0, 60000).status, SendStatus::NoTarget);
    peer.wait();
}

TEST(CrossProcess, TwoProcessesRegisterAThousandNamesAndAgree)
{
    // Both helpers are started before either is read, so they can register the same names at the
    // same time, working from opposite ends.
    HelperProcess up({"register", "1000", "up"});
    HelperProcess down({"register", "1000", "down"});
    auto collect = [](HelperProcess &p) {
        std::map<int, MessageId> ids;
        // An empty line also stops the loop, when the helper has died or timed out; the size check
        // on 1000 then catches the shortfall.
        for (std::string line = p.readLine(); !line.empty() && line != "done"; line = p.readLine()) {
            std::istringstream in(line);
            int name;
            MessageId id;
            in >> name >> id;
            ids[name] = id;
        }
        return ids;
    };
    const auto a = collect(up);
    const auto b = collect(down);
    ASSERT_EQ(a.size(), 1000u);
    EXPECT_EQ(a, b);
    // Equal maps would still pass if two names shared an id, so the distinct ids are counted
    // separately.
    std::set<MessageId> distinct;
    for (const auto &[name, id] : a) {
        EXPECT_GE(id, kFirstRegisteredMessage);
        distinct.insert(id);
    }
    EXPECT_EQ(distinct.size(), 1000u);
    // And this process gets the same ids.
    EXPECT_EQ(registerMessage("Name 500"), a.at(500));
}
