// The whole stack (transfer, session and transport layers) over a real socket pair, with its
// reads and timers served by the event loop as in the programs. The far end is a small scripted
// PABX that answers each message it receives from a table.

#include "protocol/layer_data.h"
#include "protocol/layer_spdu.h"
#include "protocol/layer_timer_window.h"
#include "protocol/layer_tpdu.h"

#include "data/cdata.h"
#include "data/edition_context.h"

#include "layer_fixtures.h"
#include "value_reads.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace protocol::testing {
namespace {

// A bottom layer on one end of a packet socket: one packet is one message.
class SocketBottom final : public CLayerPP {
public:
    SocketBottom(LayerRegistry &registry, platform::EventLoop &loop, int fd)
        : CLayerPP(registry, 256), m_loop(loop), m_fd(fd)
    {
    }
    // The qualified call names this class's own Close, as virtual dispatch stops at this level
    // during destruction. It removes the watch, whose callback holds this object's address.
    ~SocketBottom() override { SocketBottom::Close(); }
    const char *GetName() const override { return "SocketBottom"; }

    int Open(std::int32_t = kUnused) override
    {
        // A second Open must not register another watch, because m_watch can hold only one to
        // remove later.
        if (m_open)
            return 0;
        m_watch = m_loop.watchFd(m_fd, EPOLLIN, [this](std::uint32_t) { Receive(); });
        m_open = true;
        return 1;
    }
    int Close(std::int32_t = kUnused) override
    {
        // Zero stands for no watch, so Close can run again from the destructor after the stack has
        // closed this layer. The descriptor itself stays open, as the fixture owns it.
        if (m_watch != 0)
            m_loop.unwatchFd(m_watch);
        m_watch = 0;
        m_open = false;
        m_connected = false;
        return 1;
    }
    int Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t = kUnused) override
    {
        if (!m_connected || m_pending.empty())
            return 0;
        // The message leaves the queue before its size is checked, so one too long for the
        // caller's buffer is dropped and cannot block those behind it.
        Bytes message = std::move(m_pending.front());
        m_pending.pop_front();
        if (message.size() > size)
            return 0;
        std::copy(message.begin(), message.end(), buffer);
        return static_cast<int>(message.size());
    }
    int Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t = kUnused) override
    {
        if (!m_connected)
            return 0;
        // MSG_NOSIGNAL turns a send to a closed far end into an error return, and so into 0 here,
        // where SIGPIPE would end the test program.
        const ssize_t sent = ::send(m_fd, buffer, length, MSG_NOSIGNAL);
        return sent == static_cast<ssize_t>(length) ? static_cast<int>(length) : 0;
    }

private:
    void Receive()
    {
        std::uint8_t buffer[512];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // On this socket type a result of 0 is taken as the far end's hang-up, since no test sends
        // an empty packet.
        if (n == 0) {
            OnRx(IND_DISCONNECT, -1, 0, 0);
            return;
        }
        if (n < 0)
            return;
        // The message is queued before the indication, so that a Read made while OnRx is still
        // running already finds it.
        m_pending.emplace_back(buffer, buffer + n);
        OnRx(IND_DATA, -1, 0, 0);
    }

    platform::EventLoop &m_loop;
    int m_fd;
    int m_watch = 0;
    std::deque<Bytes> m_pending;
};

// The PABX end: each message it receives is looked up in the script and answered.
class ScriptedPabx {
public:
    ScriptedPabx(platform::EventLoop &loop, int fd) : m_loop(loop), m_fd(fd)
    {
        m_watch = m_loop.watchFd(m_fd, EPOLLIN, [this](std::uint32_t) { Answer(); });
    }
    ~ScriptedPabx() { m_loop.unwatchFd(m_watch); }
    // The key passes through Hex and ToHex, so it has the same form as the text that Answer builds
    // from received bytes. A second entry for the same message replaces the first answer.
    void On(const char *message, const char *answer) { m_script[ToHex(Hex(message))] = Hex(answer); }
    std::vector<std::string> received;

private:
    void Answer()
    {
        std::uint8_t buffer[512];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            return;
        // Messages are recorded before the lookup, so those without a scripted answer count too.
        received.push_back(ToHex(Bytes(buffer, buffer + n)));
        auto it = m_script.find(received.back());
        if (it != m_script.end())
            ::send(m_fd, it->second.data(), it->second.size(), MSG_NOSIGNAL);
    }
    platform::EventLoop &m_loop;
    int m_fd;
    int m_watch;
    std::map<std::string, Bytes> m_script;
};

class SocketStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SOCK_SEQPACKET keeps packet boundaries, so one recv yields one whole message and neither
        // end needs framing of its own.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
        bottom = std::make_unique<SocketBottom>(registry, loop, fds[0]);
        pabx = std::make_unique<ScriptedPabx>(loop, fds[1]);
        // A layer that waits moves the manual clock on by the time remaining, so no real time
        // passes.
        registry.SetWaitStep([this](std::int64_t remaining) { clock.advance(remaining); });
        data.Progress().total = 2;
        // The stack is joined from the top down, each lower layer being given the one above it.
        ASSERT_EQ(spdu.LinkUp(&data, "6|Username|PC_Konfiguration"), 1);
        ASSERT_EQ(tpdu.LinkUp(&spdu, 0x80), 1);
        ASSERT_EQ(bottom->LinkUp(&tpdu, 0x40), 1);
        pabx->On("03 01 80 00", "03 01 00 00");
        pabx->On("02 F0 80 00 26 01 00 05 00 01 06 01 00 09 55 73 65 72 6E 61 6D 65 00 02 00 11 50 43 5F 4B 6F 6E 66"
                 " 69 67 75 72 61 74 69 6F 6E 00",
                 "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 06");
        // Only the block with index 0 is scripted for every test. Its answer repeats the request's
        // 10 00 01 00 and adds the value 2A.
        pabx->On("02 F0 80 00 09 03 07 1C 00 04 10 00 01 00", "02 F0 80 00 0A 03 07 1C 00 05 10 00 01 00 2A");
    }
    void TearDown() override
    {
        // Both ends remove their watches while the descriptors are still open and the loop still
        // exists.
        bottom.reset();
        pabx.reset();
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // Time moves in steps of 50 ms with one pump after each, so timers and packets take turns.
    // Run(200) makes four passes.
    void Run(std::int64_t ms)
    {
        for (std::int64_t i = 0; i < ms; i += 50) {
            clock.advance(50);
            loop.pump();
        }
    }

    // Declaration order matters here: the loop refers to the clock, and the registry and layers
    // refer to objects above them, so destruction in reverse order leaves no reference dangling.
    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    LayerTimerWindow timers{loop, registry};
    EditionContext edition;
    ValueRecord record;
    TwoReads states{record};
    CLayerPP_Data data{registry, nullptr, kJobReadDialInd, edition, &states};
    CLayerPP_Spdu spdu{registry};
    CLayerPP_Tpdu tpdu{registry};
    int fds[2] = {-1, -1};
    std::unique_ptr<SocketBottom> bottom;
    std::unique_ptr<ScriptedPabx> pabx;
};

TEST_F(SocketStack, AJobRunsToItsEndAndLogsOut)
{
    // With this entry the block with index 1 is answered as well, which lets the job finish.
    pabx->On("02 F0 80 00 09 03 07 1C 00 04 10 00 01 01", "02 F0 80 00 0A 03 07 1C 00 05 10 00 01 01 2B");
    ASSERT_EQ(data.Open(), 1);
    // The socket pair is connected from the start and SocketBottom never reports a connection
    // itself, so the test raises the indication by hand.
    bottom->OnRx(IND_CONNECT, -1, 0, 0);
    Run(200);
    EXPECT_EQ(data.GetState(), 0x302u);
    EXPECT_EQ(data.GetProgress(), 100);
    EXPECT_EQ(record.values, (std::vector<int>{0x2A, 0x2B}));

    data.Close();
    Run(50);
    // The five messages are two from the opening exchange, one request for each of the two blocks,
    // and the logout at index 4.
    ASSERT_EQ(pabx->received.size(), 5u);
    EXPECT_EQ(pabx->received[4], "02 F0 80 00 12 02 07 05 00 01 06 01 00 09 55 73 65 72 6E 61 6D 65 00");
}

TEST_F(SocketStack, ASilentPabxEndsTheJobAfterTheReplyTimeOut)
{
    ASSERT_EQ(data.Open(), 1);
    bottom->OnRx(IND_CONNECT, -1, 0, 0);
    Run(200);
    ASSERT_EQ(data.GetState(), 0x301u) << "the second block is never answered";
    // The job has now had 5000 ms of Run time and still waits. The next 200 ms bring the time-out,
    // which counts from the unanswered request and not from the connect.
    Run(4800);
    EXPECT_EQ(data.GetState(), 0x301u);
    Run(200);
    EXPECT_EQ(data.GetState(), 0u);
    EXPECT_FALSE(bottom->IsOpen());
}

TEST_F(SocketStack, TheFarEndHangingUpEndsTheJob)
{
    ASSERT_EQ(data.Open(), 1);
    bottom->OnRx(IND_CONNECT, -1, 0, 0);
    Run(200);
    ::shutdown(fds[1], SHUT_RDWR);
    // One pass is enough, far short of the reply time-out. The shutdown makes recv return 0 at
    // both ends: SocketBottom turns it into IND_DISCONNECT, while ScriptedPabx ignores it.
    Run(50);
    EXPECT_EQ(data.GetState(), 0u);
    EXPECT_EQ(pabx->received.size(), 4u) << "no logout after the hang-up";
}

} // namespace
} // namespace protocol::testing
