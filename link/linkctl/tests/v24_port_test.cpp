/*
 * Exercises the serial port class on a pseudo-terminal, which takes rates and stop bits like a
 * real line but has no control lines. Each test opens COM2 itself, and results are read back from
 * the port's settings or from the terminal's master end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <poll.h>
#include <unistd.h>

#include "link/linkctl/v24_port.h"
#include "platform/folders.h"
#include "sim/line/pty_line.h"

using linkctl::V24Port;
using platform::LineSettings;
using platform::StopBits;

namespace {

// A pseudo-terminal that the machine maps to COM2.
struct PortOnPty : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(pty.open()) << pty.error();
        // Written after the open, which is what gives the terminal its path.
        std::ofstream(platform::machineFolder() / "serialports.ini") << "[Ports]\nCOM2=" << pty.slavePath() << "\n";
    }
    sim::line::PtyLine pty;
    V24Port port;
};

} // namespace

TEST_F(PortOnPty, OpensOnceAtTheSettingsRate)
{
    ASSERT_EQ(port.OpenV24("COM2", "19200", false), 1);
    EXPECT_EQ(port.lineSettings()->baudRate, 19200u);
    // A port that is already open refuses a second open.
    EXPECT_EQ(port.OpenV24("COM2", "19200", false), 0);
}

TEST_F(PortOnPty, UnknownOrMissingPortFails)
{
    EXPECT_EQ(port.OpenV24("COM7", "9600", false), 0);  // /dev/ttyS6: no such terminal here
    EXPECT_EQ(port.OpenV24("/dev/null", "9600", false), 0);
    EXPECT_EQ(port.ReadV24(std::span<std::uint8_t>()), -1);
}

TEST_F(PortOnPty, AnswerRateSetsRateAndStopBits)
{
    struct Case {
        const char *text;
        std::uint32_t baud;
        StopBits stop;
    } cases[] = {
        {"38400", 38400, StopBits::One},
        {"4800", 4800, StopBits::Two},
        {"115200", 115200, StopBits::One},
        {"9600 8N1", 1200, StopBits::Two},  // not a rate: the port keeps what it had
    };
    ASSERT_EQ(port.OpenV24("COM2", "9600", false), 1);
    for (const auto &c : cases) {
        // Starts each case from 1200 baud with two stop bits, so a setting left from the case
        // before cannot pass for a new one. The last row expects exactly this state, though
        // InitV24 still returns 1.
        port.InitV24("1200");
        EXPECT_EQ(port.InitV24(c.text), 1);
        auto s = port.lineSettings();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->baudRate, c.baud) << c.text;
        EXPECT_EQ(s->stopBits, c.stop) << c.text;
        EXPECT_EQ(s->dataBits, 8);
        EXPECT_EQ(s->parity, platform::Parity::None);
    }
}

TEST_F(PortOnPty, ControlLinesNeedDsrWhichAPtyHasNot)
{
    // Opening succeeds without DSR; the missing signal shows only in the checks and the refused
    // send.
    ASSERT_EQ(port.OpenV24("COM2", "9600", true), 1);
    EXPECT_FALSE(port.CheckDsr());
    EXPECT_FALSE(port.usable());
    EXPECT_EQ(port.SendV24(std::vector<std::uint8_t>{0x1B, 0x43}), 0);
}

TEST_F(PortOnPty, SendWritesTheBytes)
{
    ASSERT_EQ(port.OpenV24("COM2", "9600", false), 1);
    // Sending nothing gives -1, unlike the 0 of a port that is not usable.
    EXPECT_EQ(port.SendV24({}), -1);
    EXPECT_EQ(port.SendV24(std::vector<std::uint8_t>{0x1B, 0x43}), 1);
    std::uint8_t got[2] = {};
    pollfd pfd{pty.masterFd(), POLLIN, 0};
    // Waits up to five seconds for data, so that a send that wrote nothing fails here and does not
    // block in read.
    ASSERT_GT(::poll(&pfd, 1, 5000), 0);
    ASSERT_EQ(::read(pty.masterFd(), got, 2), 2);
    EXPECT_EQ(got[0], 0x1B);
    EXPECT_EQ(got[1], 0x43);
}
