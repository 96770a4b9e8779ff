// Both serial libraries on a pseudo-terminal: the line settings they hand to the port class (a
// pseudo-terminal keeps 8 bits without parity whatever it is told, so those are checked at that
// seam) and the rate and stop bits read back from the line; PortV24's frames both ways.
#include "lcr/serial/comline_sio.h"
#include "lcr/serial/portv24_api.h"
#include "lcr/serial/portv24_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "platform/app_profile.h"
#include "platform/event_loop.h"
#include "platform/folders.h"
#include "platform/message_target.h"
#include "platform/profile.h"
#include "platform/registered_messages.h"
#include "platform/tests/termios2_probe.h"

using platform::LineSettings;
using platform::Parity;
using platform::StopBits;

namespace {

// Notes each LineSettings on its way into CSio::ConfigurePort. The port object belongs to the
// library under test, so the notes go to a vector outside it, where a test can still read them
// after the port is gone.
class WatchedSio final : public CSio {
public:
    explicit WatchedSio(std::vector<LineSettings> &seen) : m_seen(seen) {}

protected:
    bool ConfigurePort(const LineSettings &settings) override
    {
        // Recorded before the base class runs, so the request is on the list even when configuring
        // the line fails.
        m_seen.push_back(settings);
        return CSio::ConfigurePort(settings);
    }

private:
    // A reference to the fixture's vector, which must outlive every port made by Factory.
    std::vector<LineSettings> &m_seen;
};

// The test plays the remote device on the master end, while the library opens the slave by its COM
// name. The fixture keeps its own slave descriptor as well, to read back the terminal's settings.
struct SerialLibraryTest : ::testing::Test {
    int master = -1, slave = -1;
    platform::EventLoop loop;
    std::vector<LineSettings> configured;
    std::vector<platform::Message> received;
    platform::CallbackTarget window{"SerialLibraryTest", "", [this](const platform::Message &m) {
                                        received.push_back(m);
                                        return platform::LResult{0};
                                    }};

    void SetUp() override
    {
        // openpty fills this with the slave's device path, which is what the port names below are
        // mapped to.
        char name[256];
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        ASSERT_TRUE(platform::ensureFolder(platform::machineFolder()));
        const auto ports = platform::machineFolder() / "serialports.ini";
        // COM2 and COM7 lead to the same slave, so whichever a test opens, the line can be checked
        // in one place.
        ASSERT_TRUE(platform::writeProfileString(ports, "Ports", "COM2", name));
        ASSERT_TRUE(platform::writeProfileString(ports, "Ports", "COM7", name));
    }
    void TearDown() override
    {
        ::close(master);
        ::close(slave);
    }
    // Each call makes a new port, and all of them write into the one configured list.
    auto Factory()
    {
        return [this] { return std::make_unique<WatchedSio>(configured); };
    }
    // Pumps the event loop until the condition holds, or gives up after five seconds. The
    // condition is tested before the deadline, so one that already holds succeeds without waiting.
    bool Until(const std::function<bool()> &condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Sleeps until the loop has work, but for 20 ms at most. The result of poll is
            // ignored, because a condition may depend on something the loop's descriptor does not
            // signal, such as bytes on the master.
            pollfd pfd{loop.pollFd(), POLLIN, 0};
            ::poll(&pfd, 1, 20);
            loop.pump();
        }
        return true;
    }
    // Terminal settings belong to the device and not to a descriptor, so what the library set
    // through its own descriptor shows up through the fixture's.
    bool TwoStopBits() const
    {
        termios tio{};
        ::tcgetattr(slave, &tio);
        return tio.c_cflag & CSTOPB;
    }
    std::vector<std::uint8_t> ReadMaster()
    {
        std::vector<std::uint8_t> got;
        std::uint8_t buf[256];
        // The master is non-blocking, so once it is drained read returns -1 and the loop ends with
        // what has come so far, possibly nothing.
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
            got.insert(got.end(), buf, buf + n);
        return got;
    }
};

struct ComlineCase {
    const char *port;     // "" : no "Port" value, the set-up's default port
    const char *settings; // "" : no "Settings" value
    LineSettings line;
};

TEST_F(SerialLibraryTest, ComlineOpensThePortOfItsSettingsWithTheirLine)
{
    // "19200,7E1" reads as rate, data bits, parity and stop bits. The lower-case "com7" must find
    // COM7 too, an empty port must fall back to the 2 given to Setup, and empty settings must give
    // 9600,8N1.
    const ComlineCase cases[] = {
        {"COM7", "9600,8N1", {9600, 8, Parity::None, StopBits::One}},
        {"COM7", "19200,7E1", {19200, 7, Parity::Even, StopBits::One}},
        {"com7", "4800,7O2", {4800, 7, Parity::Odd, StopBits::Two}},
        {"", "38400,8N2", {38400, 8, Parity::None, StopBits::Two}},
        {"COM7", "", {9600, 8, Parity::None, StopBits::One}},
    };
    for (const ComlineCase &c : cases) {
        auto profile = platform::AppProfile::inRegistry("Dravo", "LcrSerialTest");
        // Without this the values of the previous case would remain, and an empty field could not
        // stand for a missing entry.
        profile.removeSection(comline::kSettingsSection);
        if (*c.port)
            profile.writeString(comline::kSettingsSection, comline::kPortEntry, c.port);
        if (*c.settings)
            profile.writeString(comline::kSettingsSection, comline::kSettingsEntry, c.settings);
        // Emptied for each case, so that back() below cannot be a leftover from the one before.
        configured.clear();
        comline::ComlineSio sio(Factory());
        ASSERT_EQ(sio.Setup(window.handle(), 2, 0, 0, 1, "LcrSerialTest"), 0);
        ASSERT_EQ(sio.Open(), 0) << c.settings;
        ASSERT_FALSE(configured.empty());
        EXPECT_EQ(configured.back(), c.line) << c.settings;
        EXPECT_EQ(platform::testing::outputRateOf(slave), c.line.baudRate) << c.settings;
        EXPECT_EQ(TwoStopBits(), c.line.stopBits == StopBits::Two) << c.settings;
        EXPECT_NE(sio.Open(), 0) << "open twice";
        // The next case opens the same slave through a new object.
        sio.Close();
    }
}

TEST_F(SerialLibraryTest, ComlineRefusesWithoutSetUpOrWithBadSettings)
{
    comline::ComlineSio sio(Factory());
    // Open before any successful Setup has to fail.
    EXPECT_NE(sio.Open(), 0);
    // Setup itself refuses an empty name, and in the next line a zero as fifth argument.
    EXPECT_NE(sio.Setup(window.handle(), 2, 0, 0, 1, ""), 0);
    EXPECT_NE(sio.Setup(window.handle(), 2, 0, 0, 0, "LcrSerialTest"), 0);
    auto profile = platform::AppProfile::inRegistry("Dravo", "LcrSerialTest");
    // A text with no rate, nine data bits and an unknown parity letter. Setup still returns 0 with
    // each of them; the refusal comes from Open.
    for (const char *bad : {"fast", "9600,9N1", "9600,8X1"}) {
        profile.writeString(comline::kSettingsSection, comline::kSettingsEntry, bad);
        ASSERT_EQ(sio.Setup(window.handle(), 7, 0, 0, 1, "LcrSerialTest"), 0);
        EXPECT_NE(sio.Open(), 0) << bad;
    }
    // Valid settings go back first, so that the path is the only bad value left in the profile.
    profile.writeString(comline::kSettingsSection, comline::kSettingsEntry, "9600,8N1");
    profile.writeString(comline::kSettingsSection, comline::kPortEntry, "/dev/tty");
    EXPECT_NE(sio.Open(), 0) << "a path is no port name";
}

TEST_F(SerialLibraryTest, ComlineWritesWholeRecordsAndNotifiesReceivedCharacters)
{
    auto profile = platform::AppProfile::inRegistry("Dravo", "LcrSerialTest");
    // The refusal test writes a path into this same entry, so the port is set afresh.
    profile.writeString(comline::kSettingsSection, comline::kPortEntry, "COM7");
    comline::ComlineSio sio(Factory());
    ASSERT_EQ(sio.Setup(window.handle(), 2, 0, 0, 1, "LcrSerialTest"), 0);
    ASSERT_EQ(sio.Open(), 0);
    const std::uint8_t record[] = {0x02, ':', '0', '0', 0x03, 0x0D};
    EXPECT_EQ(sio.Write(record, sizeof record), int(sizeof record));
    std::vector<std::uint8_t> line;
    // The record may arrive in pieces, so they are collected until all six bytes are there.
    ASSERT_TRUE(Until([&] {
        const auto more = ReadMaster();
        line.insert(line.end(), more.begin(), more.end());
        return line.size() >= sizeof record;
    }));
    EXPECT_EQ(line, std::vector<std::uint8_t>(record, record + sizeof record));
    // Ten characters of text, 0x03, CR and LF make 13 bytes; the string's closing zero is not
    // sent.
    ASSERT_EQ(::write(master, "TRANS K120\x03\r\n", 13), 13);
    ASSERT_TRUE(Until([&] {
        return std::any_of(received.begin(), received.end(),
                           [](const platform::Message &m) { return m.id == platform::kMsgCommNotify && m.lParam == 1; });
    }));
    std::uint8_t buffer[64];
    EXPECT_EQ(sio.Read(buffer, sizeof buffer), 13);
}

TEST_F(SerialLibraryTest, PortV24OpensEightBitsNoParityAtTheRateAndCarriesFramesBothWays)
{
    const platform::MessageId message = platform::registerMessage(portv24::kNotificationMessage);
    portv24::PortV24Port port(1, window.handle(), message, Factory());
    // Rate code 5 stands for 9600, as the checks below confirm.
    ASSERT_TRUE(port.Open(2, portv24::RateOfCode(5)));
    ASSERT_FALSE(configured.empty());
    EXPECT_EQ(configured.back(), (LineSettings{9600, 8, Parity::None, StopBits::One}));
    EXPECT_EQ(platform::testing::outputRateOf(slave), 9600u);
    EXPECT_FALSE(TwoStopBits());
    // Counts the notifications of one event. wParam must be 1, the number the port was constructed
    // with.
    auto events = [&](std::uint32_t event) {
        return std::count_if(received.begin(), received.end(), [&](const platform::Message &m) {
            return m.id == message && m.wParam == 1 && m.lParam == platform::LParam(event);
        });
    };
    ASSERT_TRUE(Until([&] { return events(portv24::kEventReady) == 1; }));

    const std::uint8_t ack[] = {0x05};
    EXPECT_EQ(port.Write(ack, 1), 1);
    std::vector<std::uint8_t> line;
    ASSERT_TRUE(Until([&] {
        const auto more = ReadMaster();
        line.insert(line.end(), more.begin(), more.end());
        return line.size() >= 4;
    }));
    // Write adds the framing: start byte A5, length 01, the message 05, and the check 01 ^ 05 =
    // 04.
    EXPECT_EQ(line, (std::vector<std::uint8_t>{0xA5, 0x01, 0x05, 0x04}));

    // Two messages, one of them in a damaged frame between them that is dropped.
    const std::uint8_t in[] = {0xA5, 0x01, 0x02, 0x03, 0xA5, 0x01, 0x03, 0x77, 0xA5, 0x01, 0x08, 0x09};
    // The checks are 01 ^ 02 = 03 and 01 ^ 08 = 09 for the outer frames. The middle one would need
    // 01 ^ 03 = 02 but carries 77, so two data events are expected from three frames.
    ASSERT_EQ(::write(master, in, sizeof in), ssize_t(sizeof in));
    ASSERT_TRUE(Until([&] { return events(portv24::kEventData) == 2; }));
    std::uint8_t buffer[8];
    // Each Read hands over one message without its framing, and returns 0 when none is waiting.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 1);
    EXPECT_EQ(buffer[0], 0x02);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 1);
    EXPECT_EQ(buffer[0], 0x08);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);
}

TEST_F(SerialLibraryTest, PortV24RefusesUnknownPortsAndRates)
{
    portv24::PortV24Port port(1, window.handle(), 0xC000, Factory());
    EXPECT_FALSE(port.Open(0, 9600));
    // Port 2 exists here, so it is the rate for code 10 that gets refused.
    EXPECT_FALSE(port.Open(2, portv24::RateOfCode(10)));
    EXPECT_FALSE(port.Open(9, 9600)) << "COM9 has no device";
}

} // namespace
