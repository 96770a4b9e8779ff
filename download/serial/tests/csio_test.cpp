// CSio on a pseudo-terminal pair: the test plays the PABX on the master side and
// keeps its own descriptor on the slave to see the line settings; the reader
// thread's notifications arrive at a message target on the test's loop.

#include "download/serial/csio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "data/tests/trace_capture.h"
#include "platform/event_loop.h"
#include "platform/folders.h"
#include "platform/message_target.h"
#include "platform/profile.h"
#include "platform/tests/termios2_probe.h"

using platform::LineSettings;
using platform::Parity;
using platform::StopBits;

namespace {

constexpr int kPort = 7;

// Remembers every set of line parameters on its way to the device: a
// pseudo-terminal keeps 8 bits without parity whatever it is told.
class WatchedSio final : public CSio {
public:
    std::vector<LineSettings> configured;

protected:
    bool ConfigurePort(const LineSettings &settings) override
    {
        configured.push_back(settings);
        return CSio::ConfigurePort(settings);
    }
};

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

struct SioFixture : ::testing::Test {
    int master = -1;
    int slave = -1;
    platform::EventLoop loop;
    std::vector<platform::LParam> notes; // lParam of every kMsgCommNotify, in order
    platform::CallbackTarget window{"SerialflashTest", "", [this](const platform::Message &m) {
                                        if (m.id == platform::kMsgCommNotify && m.wParam == 0)
                                            notes.push_back(m.lParam);
                                        return platform::LResult{0};
                                    }};
    TraceCapture trace;

    void SetUp() override
    {
        char name[256];
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        ASSERT_TRUE(platform::ensureFolder(platform::machineFolder()));
        const auto ports = platform::machineFolder() / "serialports.ini";
        ASSERT_TRUE(platform::writeProfileString(ports, "Ports", "COM" + std::to_string(kPort), name));
        ASSERT_TRUE(platform::writeProfileString(ports, "Ports", "COM9", "/dev/pabx-no-such-port"));
    }
    void TearDown() override
    {
        ::close(master);
        ::close(slave);
    }

    void OpenOn(CSio &sio, std::string_view settings = "57600,8N2")
    {
        sio.SetPort(kPort);
        sio.SetQueueSizes(2048, 2048);
        ASSERT_EQ(sio.Settings(settings), 1);
        ASSERT_EQ(sio.Open(window.handle()), 1) << ::testing::PrintToString(trace.lines());
    }

    // Serves the loop until the condition holds; a safety net of 5 s, not a timing.
    bool Until(const std::function<bool()> &condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pollfd pfd{loop.pollFd(), POLLIN, 0};
            ::poll(&pfd, 1, 20);
            loop.pump();
        }
        return true;
    }
    long Count(platform::LParam note) const { return std::count(notes.begin(), notes.end(), note); }

    std::string ReadMaster()
    {
        std::string got;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0)
            got.append(buf, static_cast<std::size_t>(n));
        return got;
    }
    // Bytes that have reached the port's side (the pseudo-terminal hands them on later).
    int WaitingOnSlave() const
    {
        int n = -1;
        ::ioctl(slave, FIONREAD, &n);
        return n;
    }
    void WriteMaster(std::string_view text) { ASSERT_EQ(::write(master, text.data(), text.size()), ssize_t(text.size())); }
};

struct SettingsCase {
    const char *text;
    std::optional<LineSettings> line; // nothing: refused
    const char *refusal;
};

TEST_F(SioFixture, SettingsTextsAreTakenOrRefusedAndReachTheLine)
{
    const SettingsCase cases[] = {
        {"57600,8N2", LineSettings{57600, 8, Parity::None, StopBits::Two}, nullptr},
        {"9600,8N2", LineSettings{9600, 8, Parity::None, StopBits::Two}, nullptr},
        {"19200,8n1", LineSettings{19200, 8, Parity::None, StopBits::One}, nullptr},
        {"57600;8N2", LineSettings{57600, 8, Parity::None, StopBits::Two}, nullptr},
        {"2400,7E1", LineSettings{2400, 7, Parity::Even, StopBits::One}, nullptr},
        {"1200,5o2", LineSettings{1200, 5, Parity::Odd, StopBits::Two}, nullptr},
        {" 4800,6e1", LineSettings{4800, 6, Parity::Even, StopBits::One}, nullptr},
        {"+120,8N1", LineSettings{120, 8, Parity::None, StopBits::One}, nullptr},
        {"110,8N1", std::nullopt, "Settings(parity,bits) fails!"},
        {"57600,9N1", std::nullopt, "Settings(parity,bits) fails!"},
        {"57600,4N1", std::nullopt, "Settings(parity,bits) fails!"},
        {"57600,8X2", std::nullopt, "Settings(parity,bits) fails!"},
        {"57600,8N3", std::nullopt, "Settings(parity,bits) fails!"},
        {"-9600,8N1", std::nullopt, "Settings(parity,bits) fails!"},
        {"57600,8N", std::nullopt, "Settings(parity,bits) fails!"},
        {"57,8N1", std::nullopt, "Settings(baud) fails!"},
        {"12345678,8N1", std::nullopt, "Settings(baud) fails!"},
        {"fast,8N1", std::nullopt, "Settings(baud) fails!"},
        {"", std::nullopt, "Settings(baud) fails!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        WatchedSio sio;
        sio.SetPort(kPort);
        trace.clear();
        EXPECT_EQ(sio.Settings(c.text), c.line ? 1 : 0);
        std::vector<std::string> expected = {"Settings(" + std::string(c.text) + ")"};
        if (c.refusal)
            expected.push_back(c.refusal);
        EXPECT_EQ(trace.texts("CSio"), expected);
        // Only a valid setting lets the port open, and it is what the line gets.
        EXPECT_EQ(sio.Open(window.handle()), c.line ? 1 : 0);
        if (c.line)
            EXPECT_EQ(sio.configured, std::vector<LineSettings>{*c.line});
        else
            EXPECT_TRUE(sio.configured.empty());
    }
}

TEST_F(SioFixture, SettingsOfAnOpenPortApplyAtOnceAndARefusedOneBarsTheNextOpen)
{
    WatchedSio sio;
    OpenOn(sio, "57600,8N2");
    ASSERT_EQ(sio.Settings("19200,7O1"), 1);
    EXPECT_EQ(sio.configured.back(), (LineSettings{19200, 7, Parity::Odd, StopBits::One}));
    EXPECT_EQ(platform::testing::outputRateOf(slave), 19200u);
    // A rate the device cannot take is refused, and the port keeps its old one.
    trace.clear();
    EXPECT_EQ(sio.Settings("9000000,8N1"), 0);
    EXPECT_EQ(trace.texts("CSio").back(), "Settings() fails!");
    EXPECT_EQ(platform::testing::outputRateOf(slave), 19200u);
    sio.Close();
    EXPECT_EQ(sio.Open(window.handle()), 0) << "no valid settings";
}

TEST_F(SioFixture, RateAndStopBitsReachTheLine)
{
    {
        CSio sio;
        OpenOn(sio, "57600,8N2");
        termios t{};
        ASSERT_EQ(::tcgetattr(slave, &t), 0);
        EXPECT_EQ(::cfgetospeed(&t), B57600);
        EXPECT_TRUE(t.c_cflag & CSTOPB);
        EXPECT_FALSE(t.c_cflag & CRTSCTS) << "no flow control";
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
    }
    for (const auto &[text, rate] : {std::pair{"56000,8N2", 56000u}, std::pair{"14400,8N1", 14400u}}) {
        CSio sio;
        OpenOn(sio, text);
        EXPECT_EQ(platform::testing::outputRateOf(slave), rate) << text;
        termios t{};
        ASSERT_EQ(::tcgetattr(slave, &t), 0);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, rate == 56000u) << text;
    }
}

TEST_F(SioFixture, OpenRefusesWhatHasNoPortAndAPortAlreadyOpen)
{
    WatchedSio sio;
    std::vector<std::uint8_t> scratch(8);
    sio.SetQueueSizes(2048, 2048);
    ASSERT_EQ(sio.Settings("57600,8N2"), 1);
    EXPECT_EQ(sio.Open(window.handle()), 0) << "no port set";
    for (int number : {0, 256, -1}) {
        trace.clear();
        sio.SetPort(number);
        EXPECT_EQ(sio.Open(window.handle()), 0) << number;
        EXPECT_EQ(trace.texts("CSio"),
                  (std::vector<std::string>{"Open(", "Open(): no window, valid settings or port number!"}))
            << "refused before any device is touched";
    }
    // A number without a device fails like a missing port and leaves it closed.
    sio.SetPort(9);
    trace.clear();
    EXPECT_EQ(sio.Open(window.handle()), 0);
    EXPECT_EQ(trace.texts("CSio").at(1).rfind("Open(COM9) fails! /dev/pabx-no-such-port", 0), 0u);
    EXPECT_EQ(sio.Read(scratch), 0);
    EXPECT_TRUE(sio.configured.empty());

    sio.SetPort(kPort);
    EXPECT_EQ(sio.Open(0), 0) << "no window";
    ASSERT_EQ(sio.Open(window.handle()), 1);
    EXPECT_EQ(sio.Open(window.handle()), 0);
    EXPECT_EQ(trace.texts("CSio").back(), "Open(): port already open!");
    // The first stays open, and another program cannot have the port meanwhile.
    WatchedSio other;
    other.SetPort(kPort);
    ASSERT_EQ(other.Settings("57600,8N2"), 1);
    EXPECT_EQ(other.Open(window.handle()), 0);
    EXPECT_EQ(sio.Write(Bytes("still")), 5);
    EXPECT_TRUE(Until([&] { return ReadMaster() == "still"; }));
}

TEST_F(SioFixture, BytesTravelBothWaysWithTheirNotifications)
{
    CSio sio;
    OpenOn(sio);
    std::vector<std::uint8_t> buffer(64);
    EXPECT_EQ(sio.Read(buffer), 0) << "nothing has arrived";

    WriteMaster("\x1b\x43\r\n");
    ASSERT_TRUE(Until([&] { return Count(1) == 1 && WaitingOnSlave() == 4; }));
    EXPECT_EQ(sio.Read(buffer), 4);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "\x1b\x43\r\n");

    const std::string frame = "\x02" "frame\r\x03";
    EXPECT_EQ(sio.Write(Bytes(frame)), int(frame.size()));
    ASSERT_TRUE(Until([&] { return Count(2) == 1; })) << "transmit queue empty";
    std::string got;
    ASSERT_TRUE(Until([&] { return (got += ReadMaster()).size() >= frame.size(); }));
    EXPECT_EQ(got, frame);
}

TEST_F(SioFixture, OneDataNotificationIsOutstandingUntilRead)
{
    CSio sio;
    OpenOn(sio);
    WriteMaster("a");
    ASSERT_TRUE(Until([&] { return Count(1) == 1; }));
    WriteMaster("bc");
    ASSERT_TRUE(Until([&] { return WaitingOnSlave() == 3; }));
    // A write gives a later notification of its own: once it is here, the reader has
    // been round its loop with "bc" waiting.
    ASSERT_EQ(sio.Write(Bytes("x")), 1);
    ASSERT_TRUE(Until([&] { return Count(2) == 1; }));
    loop.pump();
    EXPECT_EQ(Count(1), 1);

    std::vector<std::uint8_t> buffer(2);
    EXPECT_EQ(sio.Read(buffer), 2) << "no more than asked for";
    // What is left is told again, once.
    ASSERT_TRUE(Until([&] { return Count(1) == 2; }));
    std::vector<std::uint8_t> rest(64);
    EXPECT_EQ(sio.Read(rest), 1);
    EXPECT_EQ((std::string{char(buffer[0]), char(buffer[1]), char(rest[0])}), "abc");
    WriteMaster("d");
    ASSERT_TRUE(Until([&] { return Count(1) == 3; }));
}

TEST_F(SioFixture, WriteWhileOneIsPendingTakesNothing)
{
    CSio sio;
    OpenOn(sio);
    // The far end reads nothing, so the line fills and a write stays pending.
    const std::string chunk(2048, 'w');
    std::size_t taken = 0;
    int refusedAfter = -1;
    for (int i = 0; i < 1000 && refusedAfter < 0; ++i) {
        const int n = sio.Write(Bytes(chunk));
        if (n == 0)
            refusedAfter = i;
        taken += static_cast<std::size_t>(n);
    }
    ASSERT_GT(refusedAfter, 0) << "the line never filled";
    EXPECT_EQ(sio.Write(Bytes("refused")), 0);
    EXPECT_EQ(taken % chunk.size(), 0u) << "every write took all or nothing";

    // Reading the line lets the reader write the rest: everything taken arrives,
    // nothing of the refused writes.
    std::string got;
    ASSERT_TRUE(Until([&] {
        got += ReadMaster();
        return got.size() >= taken && Count(2) > 0;
    }));
    EXPECT_EQ(got, std::string(taken, 'w'));
    EXPECT_EQ(sio.Write(Bytes("next")), 4);
    EXPECT_TRUE(Until([&] { return (got += ReadMaster()).size() == taken + 4; }));
}

TEST_F(SioFixture, CloseEndsTheReaderFirstAndIsHarmlessTwice)
{
    {
        CSio sio;
        std::vector<std::uint8_t> scratch(8);
        sio.Close(); // nothing open
        OpenOn(sio);
        sio.Close();
        sio.Close();
        EXPECT_EQ(sio.Read(scratch), 0);
        EXPECT_EQ(sio.Write(Bytes("x")), 0);
        // The port is free again, and opens again.
        OpenOn(sio);
        WriteMaster("y");
        ASSERT_TRUE(Until([&] { return Count(1) == 1; }));
    }
    // The far end hanging up ends the reader; closing stays safe.
    CSio sio;
    OpenOn(sio);
    ::close(master);
    master = -1;
    sio.Close();
    EXPECT_EQ(sio.Com16_OpenDll(), 1);
    EXPECT_EQ(sio.Com16_CloseDll(), 1);
}

TEST(Sio, TracesItsLifeAndKnowsNoOtherSystem)
{
    TraceCapture trace;
    {
        CSio sio;
        EXPECT_EQ(sio.Com16_OpenDll(), 1);
        EXPECT_EQ(sio.Com16_CloseDll(), 1);
    }
    EXPECT_EQ(trace.texts("CSio"), (std::vector<std::string>{"Constructor(", "Destructor(", "Close("}));
}

} // namespace
