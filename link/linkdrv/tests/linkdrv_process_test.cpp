// The link end to end with real processes: client programs use liblinkdrv, which
// starts linkctl, which brings the link up against pabxsim on a pseudo-terminal; the
// simulated PABX echoes every block.

#include "link/linkdrv/tests/child_process.h"
#include "platform/folders.h"
#include "platform/messaging.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace linkdrv::testing {
namespace {

constexpr const char *kControlClass = "VEMU2ControlProg";

// One client program, talked to line by line.
class Client {
public:
    Client() : Client(programFolder() + "/linkdrv_test_client", {}) {}
    Client(const std::string &program, const std::vector<std::string> &arguments) : m_process(program, arguments)
    {
        const std::string ready = m_process.readLine();
        EXPECT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    }

    // Sends a command and returns its answer line, skipping notifications (kept).
    std::string ask(const std::string &command)
    {
        m_process.send(command);
        for (;;) {
            const std::string line = m_process.readLine();
            if (line.rfind("event ", 0) != 0)
                return line;
            m_events.push_back(line);
        }
    }

    // Waits for a notification, taking earlier ones in order.
    bool expectEvent(const std::string &event, int timeoutMs = 10000)
    {
        for (auto it = m_events.begin(); it != m_events.end(); ++it)
            if (*it == event) {
                m_events.erase(m_events.begin(), it + 1);
                return true;
            }
        m_events.clear();
        return m_process.waitFor(event, timeoutMs);
    }

    // Opens the service with notifications on and waits until the link is up.
    void openAndConnect(const std::string &service)
    {
        ASSERT_EQ(ask("open " + service), "open 1");
        ASSERT_EQ(ask("enable " + service), "enable ok");
        ASSERT_TRUE(expectEvent("event " + service + " e00"));
    }

    // A block out and its echo back.
    void echo(const std::string &service, const std::string &hex)
    {
        ASSERT_EQ(ask("send " + service + " " + hex), "send 1");
        ASSERT_TRUE(expectEvent("event " + service + " 100"));
        ASSERT_EQ(ask("recv " + service), "recv " + hex);
    }

    ChildProcess &process() { return m_process; }

private:
    ChildProcess m_process;
    std::vector<std::string> m_events;
};

pid_t controlProgramPid()
{
    const platform::Handle control = platform::findTarget(kControlClass, std::nullopt);
    return control ? platform::targetProcessId(control) : 0;
}

// Ended, also when nobody has reaped it yet (an orphan's new parent may never do so).
bool ended(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat))
        return true;
    const auto close = stat.rfind(')');
    return close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

bool processGone(pid_t pid, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended(pid)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class LinkProcessTest : public ::testing::Test {
protected:
    void SetUp() override { startLine(); }

    void TearDown() override
    {
        // Nothing may outlive the case; a leftover linkctl would hold the next one's line.
        if (const pid_t pid = controlProgramPid())
            ::kill(pid, SIGKILL);
    }

    // A simulated PABX on a fresh pseudo-terminal, which COM2 now names.
    void startLine()
    {
        m_sim = std::make_unique<ChildProcess>(programFolder() + "/pabxsim", std::vector<std::string>{"line"});
        const std::string banner = m_sim->readLine();
        const std::string prefix = "pabxsim line on ";
        ASSERT_EQ(banner.rfind(prefix, 0), 0u) << banner;
        platform::ensureFolder(platform::machineFolder());
        std::ofstream(platform::machineFolder() / "serialports.ini")
            << "[Ports]\nCOM2=" << banner.substr(prefix.size()) << "\n";
    }

    std::vector<std::unique_ptr<ChildProcess>> m_oldLines;
    std::unique_ptr<ChildProcess> m_sim;

    // A line of its own for a new control program while a leftover one still holds the old.
    void replaceLine()
    {
        m_oldLines.push_back(std::move(m_sim));
        startLine();
    }
};

TEST_F(LinkProcessTest, BlocksGoBothWaysAndTheLastCloseEndsTheControlProgram)
{
    Client a;
    a.openAndConnect("40");
    const pid_t control = controlProgramPid();
    ASSERT_GT(control, 0);
    a.echo("40", "03018000");
    a.echo("40", std::string(2 * 249, 'a'));
    EXPECT_EQ(a.ask("state 40"), "state 1 0 0 0");
    EXPECT_EQ(a.ask("close 40"), "close 1");
    EXPECT_TRUE(a.expectEvent("event 40 f00"));
    EXPECT_TRUE(processGone(control));
    EXPECT_EQ(controlProgramPid(), 0);
}

TEST_F(LinkProcessTest, TheFirstLoaderSwitchesTheLinkTraceOnForEveryProgram)
{
    const auto log = platform::machineFolder() / "vemu2.log";
    std::ofstream{log};
    {
        Client a;
        a.openAndConnect("40");
        a.echo("40", "0102");
        EXPECT_EQ(a.ask("close 40"), "close 1");
    }
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, ::testing::HasSubstr("] linkdrv_test_client: VEMU2_OpenConnection (0x40)\r\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("] linkctl: VEMU2_DATA_IND to 0x")) << "written by the library in linkctl";
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("CopyRecData Service"))) << "details are never written";
}

// With the trace on, the library's unload trace runs while the processes end: after every
// static object of the process is gone. It must still end both programs cleanly (in the
// sanitizer build a report of either one fails the case).
TEST_F(LinkProcessTest, ClientAndControlProgramEndCleanlyWithTheTraceOn)
{
    const auto log = platform::machineFolder() / "vemu2.log";
    std::ofstream{log};
    Client a;
    a.openAndConnect("40");
    const pid_t control = controlProgramPid();
    ASSERT_GT(control, 0);
    EXPECT_EQ(a.ask("close 40"), "close 1");
    EXPECT_TRUE(processGone(control));
    a.process().send("quit");
    EXPECT_EQ(a.process().wait(), 0);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, ::testing::HasSubstr("] linkdrv_test_client:  - Process_Detach\r\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("] linkctl:  - Process_Detach\r\n"));
}

TEST_F(LinkProcessTest, TwoClientsOnTwoServicesShareOneControlProgram)
{
    Client a, b;
    a.openAndConnect("40");
    const pid_t control = controlProgramPid();
    b.openAndConnect("30");
    EXPECT_EQ(controlProgramPid(), control);
    a.echo("40", "0102");
    b.echo("30", "0a0b0c");
    EXPECT_EQ(a.ask("state 30"), "state 1 0 0 0") << "b's service is open";
    EXPECT_EQ(a.ask("close 40"), "close 1");
    b.echo("30", "0d");
    EXPECT_EQ(controlProgramPid(), control);
    EXPECT_EQ(b.ask("close 30"), "close 1");
    EXPECT_TRUE(processGone(control));
}

TEST_F(LinkProcessTest, AServiceIsOpenInOneProcessAtATime)
{
    Client a, b;
    a.openAndConnect("40");
    EXPECT_EQ(b.ask("open 40"), "open 0");
    a.echo("40", "55");
}

TEST_F(LinkProcessTest, AKilledClientsServiceIsFreedAndItsControlProgramServesTheOthers)
{
    Client a, b;
    a.openAndConnect("40");
    b.openAndConnect("30");
    const pid_t control = controlProgramPid();
    a.process().kill(SIGKILL);
    a.process().wait();
    b.echo("30", "0102") ;
    Client c;
    EXPECT_EQ(c.ask("open 40"), "open 1");
    EXPECT_EQ(c.ask("enable 40"), "enable ok");
    EXPECT_TRUE(c.expectEvent("event 40 e00"));
    c.echo("40", "0304");
    EXPECT_EQ(controlProgramPid(), control);
}

TEST_F(LinkProcessTest, AClientKilledButNotYetReapedHasLostItsService)
{
    Client a;
    a.openAndConnect("40");
    a.process().kill(SIGKILL);
    ASSERT_TRUE(processGone(a.process().pid())) << "left unreaped";
    replaceLine(); // it held the only service: the open starts the link anew
    Client c;
    EXPECT_EQ(c.ask("open 40"), "open 1");
}

TEST_F(LinkProcessTest, TheLastLiveClientsCloseEndsTheControlProgramThoughADeadClientHeldAService)
{
    Client a, b;
    a.openAndConnect("40");
    b.openAndConnect("30");
    const pid_t control = controlProgramPid();
    a.process().kill(SIGKILL);
    ASSERT_TRUE(processGone(a.process().pid())) << "left unreaped";
    EXPECT_EQ(b.ask("close 30"), "close 1");
    EXPECT_TRUE(processGone(control));
}

TEST_F(LinkProcessTest, ALeftoverControlProgramIsReplacedByTheNextFirstOpen)
{
    Client a;
    a.openAndConnect("40");
    const pid_t leftover = controlProgramPid();
    a.process().kill(SIGKILL);
    a.process().wait();
    ASSERT_FALSE(ended(leftover)) << "it outlives the client that started it";

    replaceLine();
    Client b;
    b.openAndConnect("40");
    EXPECT_TRUE(processGone(leftover));
    EXPECT_NE(controlProgramPid(), leftover);
    b.echo("40", "0506");
}

TEST_F(LinkProcessTest, AProgramOutsideTheProgramFolderFindsTheControlProgramBesideTheLibrary)
{
    const std::filesystem::path elsewhere = platform::stateFolder() / "elsewhere";
    platform::ensureFolder(elsewhere);
    std::filesystem::copy_file(programFolder() + "/linkdrv_test_client", elsewhere / "client",
                               std::filesystem::copy_options::overwrite_existing);
    Client outside((elsewhere / "client").string(), {programFolder() + "/liblinkdrv.so"});
    outside.openAndConnect("40");
    outside.echo("40", "0809");
}

TEST_F(LinkProcessTest, AKilledControlProgramDisconnectsEveryClient)
{
    Client a, b;
    a.openAndConnect("40");
    b.openAndConnect("42");
    const pid_t control = controlProgramPid();
    ASSERT_EQ(::kill(control, SIGKILL), 0);
    EXPECT_TRUE(a.expectEvent("event 40 f00"));
    EXPECT_TRUE(b.expectEvent("event 42 f00"));
    EXPECT_EQ(a.ask("state 40"), "state 0 0 0 0");
    EXPECT_EQ(b.ask("send 42 01"), "send -11");
    // The link can be opened again, on the same line: the simulator answers the new control
    // program's service request although the link was never closed.
    a.openAndConnect("40");
    a.echo("40", "07");
}

} // namespace
} // namespace linkdrv::testing
