/*
 * Runs SerialPort on the slave end of a pseudo-terminal while the test plays the remote device on
 * the master end. Bytes written to the master must come out of the port's read, and bytes the port
 * writes are collected from the master. Line settings are checked from outside, through the
 * fixture's own slave descriptor, which reaches the same terminal. Other tests cover waiting and
 * waking, use under an EventLoop, the mapping of COM names to device paths, and the error codes of
 * refused opens.
 */
#include "platform/serial_port.h"

#include "platform/event_loop.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "termios2_probe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/epoll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// A pseudo-terminal pair: the test plays the far end on the master and keeps its
// own descriptor on the slave (opened first, as a harness must) to see the settings.
struct PtyFixture : ::testing::Test {
    // Both descriptors stay -1 when openpty fails. The ASSERT in SetUp then skips the test body,
    // but TearDown still runs.
    int master = -1;
    int slave = -1;
    std::string slavePath;

    void SetUp() override
    {
        char name[256];
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        slavePath = name;
    }
    void TearDown() override
    {
        ::close(master);
        ::close(slave);
    }
    // Loops because one read may return only part of what was written. The result is shorter than
    // count when five seconds pass without input or a read fails, so the caller's comparison shows
    // what is missing.
    std::string readMaster(std::size_t count)
    {
        std::string got;
        while (got.size() < count) {
            pollfd pfd{master, POLLIN, 0};
            if (::poll(&pfd, 1, 5000) <= 0)
                break;
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
};

// Only a view: the string must outlive the span.
std::span<const std::uint8_t> bytesOf(const std::string &s)
{
    return {reinterpret_cast<const std::uint8_t *>(s.data()), s.size()};
}

} // namespace

TEST_F(PtyFixture, BytesTravelBothWaysUntouched)
{
    SerialPort port;
    ASSERT_TRUE(port.open(slavePath)) << port.lastError();
    // CR and LF stay as they are: the line parser needs its CRs.
    const std::string down = "\x1b\x43\r\n\x16\x16";
    ASSERT_EQ(::write(master, down.data(), down.size()), static_cast<ssize_t>(down.size()));
    // The port's read does not block, so the test waits first. Reading at once could find nothing
    // yet.
    ASSERT_EQ(port.waitForInput(5000), WaitResult::Ready);
    std::uint8_t buf[64];
    const ssize_t n = port.read(buf);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), static_cast<std::size_t>(n)), down);
    EXPECT_EQ(port.read(buf), 0); // nothing more: non-blocking

    const std::string up = "\r\nCTI 38400\r\n";
    ASSERT_TRUE(port.writeAll(bytesOf(up), 1000));
    EXPECT_EQ(readMaster(up.size()), up);
}

TEST_F(PtyFixture, AppliedRateAndStopBitsShowOnTheLine)
{
    SerialPort port;
    ASSERT_TRUE(port.open(slavePath)) << port.lastError();
    // A pseudo-terminal always keeps 8 data bits without parity, so only the rate
    // and the stop bits can be seen on it.
    ASSERT_TRUE(port.configure({38400, 8, Parity::None, StopBits::Two})) << port.lastError();
    // Terminal settings belong to the device, not to a descriptor, so the fixture's slave shows
    // what the port applied.
    termios t{};
    ASSERT_EQ(::tcgetattr(slave, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B38400));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    // ICRNL would turn a received CR into LF, OPOST would allow rewriting of sent line ends, and
    // ECHO would send received bytes back to the far end.
    EXPECT_FALSE(t.c_iflag & ICRNL);
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_FALSE(t.c_lflag & ECHO);

    // The second call must clear CSTOPB again, which shows that new settings replace the old ones
    // instead of adding to them.
    ASSERT_TRUE(port.configure({9600, 8, Parity::None, StopBits::One}));
    ASSERT_EQ(::tcgetattr(slave, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_FALSE(t.c_cflag & CSTOPB);
}

TEST_F(PtyFixture, RatesWithoutAStandardCodeAreSetExactly)
{
    SerialPort port;
    ASSERT_TRUE(port.open(slavePath));
    // 14400 and 56000 have no B constant on Linux, while 115200 has one, so both kinds of rate are
    // tried.
    for (std::uint32_t rate : {14400u, 56000u, 115200u}) {
        ASSERT_TRUE(port.configure({rate, 8, Parity::None, StopBits::One})) << rate;
        // The rate is compared twice: as the kernel holds it, and as the port remembers it.
        EXPECT_EQ(platform::testing::outputRateOf(slave), rate);
        EXPECT_EQ(port.settings()->baudRate, rate);
    }
}

TEST_F(PtyFixture, RefusedSettingsKeepTheOldOnes)
{
    SerialPort port;
    ASSERT_TRUE(port.open(slavePath));
    ASSERT_TRUE(port.configure({4800, 8, Parity::None, StopBits::Two}));
    // A rate of 0 and a frame of 9 data bits are each refused. Neither attempt may leave a trace
    // in settings(), not even the valid parts of the request, such as 9600.
    EXPECT_FALSE(port.configure({0, 8, Parity::None, StopBits::One}));
    EXPECT_EQ(port.error(), SerialError::BadSetting);
    EXPECT_FALSE(port.configure({9600, 9, Parity::None, StopBits::One}));
    const LineSettings kept{4800, 8, Parity::None, StopBits::Two};
    EXPECT_EQ(port.settings(), kept);
}

TEST_F(PtyFixture, ASecondOpenIsRefusedUntilTheFirstCloses)
{
    SerialPort first, second;
    // This succeeds although the fixture already holds the slave open, so the refusal below comes
    // from the first port and not from that descriptor.
    ASSERT_TRUE(first.open(slavePath));
    EXPECT_FALSE(second.open(slavePath));
    EXPECT_EQ(second.error(), SerialError::Busy);
    first.close();
    EXPECT_TRUE(second.open(slavePath)) << second.lastError();
}

TEST_F(PtyFixture, AModemlessLineReportsUnknownAndRefusesDtr)
{
    SerialPort port;
    ASSERT_TRUE(port.open(slavePath));
    // A pseudo-terminal has no modem lines. The port must say Unknown here, so that a caller can
    // tell a missing line from one that is off.
    const ModemLines lines = port.modemLines();
    EXPECT_EQ(lines.dsr, LineState::Unknown);
    EXPECT_EQ(lines.cts, LineState::Unknown);
    EXPECT_EQ(lines.dcd, LineState::Unknown);
    EXPECT_EQ(lines.ring, LineState::Unknown);
    EXPECT_FALSE(port.setDtr(true));
    EXPECT_FALSE(port.setRts(false));
}

TEST_F(PtyFixture, AWaitingReceiveThreadCanBeWokenOrTimesOut)
{
    SerialPort port;
    ASSERT_TRUE(port.open(slavePath));
    EXPECT_EQ(port.waitForInput(10), WaitResult::TimedOut); // kernel clock, kept short
    // Starts as Error so that the final check passes only if the thread stored its result. It
    // needs no lock, because it is read after join.
    WaitResult seen = WaitResult::Error;
    std::thread receiver([&] { seen = port.waitForInput(60000); });
    // This may run before the thread has begun to wait. The interrupt must therefore be kept for
    // the next wait; if it were lost, the thread would time out after a minute and the test would
    // fail.
    port.interruptWait();
    receiver.join();
    EXPECT_EQ(seen, WaitResult::Interrupted);
}

TEST_F(PtyFixture, AWaitSeesRoomToWriteAndBytesToRead)
{
    SerialPort port;
    ASSERT_TRUE(port.open(slavePath));
    Readiness ready;
    // Nothing has been sent yet, so only output can be ready.
    ASSERT_EQ(port.waitFor({.output = true}, 5000, &ready), WaitResult::Ready);
    EXPECT_TRUE(ready.output);
    EXPECT_FALSE(ready.input);
    EXPECT_EQ(port.outputQueued(), 0u); // a pseudo-terminal hands everything on at once
    ASSERT_EQ(::write(master, "x", 1), 1);
    ASSERT_EQ(port.waitFor({.input = true}, 5000, &ready), WaitResult::Ready);
    EXPECT_TRUE(ready.input);
    // Waiting for nothing ends only by an interrupt (or the time).
    port.interruptWait();
    EXPECT_EQ(port.waitFor({}, 60000, &ready), WaitResult::Interrupted);
    // The earlier interrupt ended exactly one wait. It is used up by then, so this wait runs into
    // its time limit.
    EXPECT_EQ(port.waitFor({}, 10, &ready), WaitResult::TimedOut);
}

TEST_F(PtyFixture, TheLoopServesThePort)
{
    SerialPort port;
    ASSERT_TRUE(port.open(slavePath));
    EventLoop loop;
    std::string got;
    // The callback runs inside pump(). A negative result of read is raised to 0, since it would
    // otherwise turn into a huge length.
    loop.watchFd(port.fd(), EPOLLIN, [&](std::uint32_t) {
        std::uint8_t buf[64];
        const ssize_t n = port.read(buf);
        got.append(reinterpret_cast<char *>(buf), static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    });
    ASSERT_EQ(::write(master, "ok", 2), 2);
    // The loop's own descriptor becomes readable when a watched one is ready, so the loop can be
    // nested in another poll. Waiting here ensures that pump() finds the event.
    pollfd pfd{loop.pollFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&pfd, 1, 5000), 1);
    loop.pump();
    EXPECT_EQ(got, "ok");
}

TEST_F(PtyFixture, ComNamesMapThroughTheMachineSetting)
{
    ASSERT_TRUE(ensureFolder(machineFolder()));
    // The entry sends COM2 to the pseudo-terminal. The lookup ignores case, and a name without an
    // entry falls back to ttyS with the number less one.
    ASSERT_TRUE(writeProfileString(machineFolder() / "serialports.ini", "Ports", "COM2", slavePath));
    EXPECT_EQ(serialDevicePath("COM2"), slavePath);
    EXPECT_EQ(serialDevicePath("com2"), slavePath);
    EXPECT_EQ(serialDevicePath("COM1"), "/dev/ttyS0"); // no entry
    // Wrong prefix, no number, zero, leading zero, number too large, trailing text, and paths.
    for (const char *bad : {"LPT1", "COM", "COM0", "COM02", "COM256", "COM2x", "/dev/tty", "COM1/../x"})
        EXPECT_FALSE(serialDevicePath(bad)) << bad;
    SerialPort port;
    EXPECT_TRUE(port.openPort("COM2")) << port.lastError();
}

TEST(SerialPort, OnlyTerminalsOpen)
{
    {
        // The inner block closes the stream, so the file is complete before the port tries it.
        std::ofstream("plain.txt") << "x";
    }
    SerialPort port;
    EXPECT_FALSE(port.open("plain.txt"));
    EXPECT_EQ(port.error(), SerialError::NotATerminal);
    EXPECT_FALSE(port.open("/nonexistent/ttyS9"));
    EXPECT_EQ(port.error(), SerialError::CannotOpen);
    EXPECT_FALSE(port.openPort("LPT1"));
    // Each failed attempt replaces the error of the one before.
    EXPECT_EQ(port.error(), SerialError::UnknownName);
    EXPECT_FALSE(port.isOpen());
}
