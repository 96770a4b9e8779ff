/*
 * Checks the control program from outside, as a separate process between a simulated line and a
 * recording interface library. Blocks and the close request go in as window messages, and what
 * linkctl reports comes back as lines in a log file that the tests poll. The simulator's counters
 * show what crossed the line. The simulator has to run and be mapped before linkctl starts, since
 * linkctl opens its port during startup.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/event_loop.h"
#include "platform/folders.h"
#include "platform/messaging.h"
#include "sim/line/line_simulator.h"

extern char **environ;

namespace fs = std::filesystem;
using sim::line::Bytes;
using sim::line::LineOptions;
using sim::line::LineSimulator;

namespace {

// Writes two digits a byte, zeros included, as the log does: 03 01 80 00 becomes "03018000".
std::string hex(const Bytes &bytes)
{
    std::string out;
    char two[3];
    for (auto b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// linkctl as its own process in a program folder of its own, beside a stand-in
// interface library; the simulated PABX at the other end of a pseudo-terminal that
// the machine maps to COM2, the default port of the link settings.
class LinkctlProcess : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A reaped process id may be given to another process, so it must not be signalled. The
        // waitpid after the kill leaves no zombie behind.
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_sim)
            m_sim->stop();
    }

    // For the next case of a table: no program, no simulator, no events.
    void startAfresh()
    {
        TearDown();
        m_sim.reset();
        m_pid = -1;
        m_reaped = false;
        // The log is opened for appending, so an "info 1" left from the last case would satisfy
        // the next wait at once.
        fs::remove(m_log);
    }

    void mapCom2(const std::string &device)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // linkctl is started.
        std::ofstream(platform::machineFolder() / "serialports.ini") << "[Ports]\nCOM2=" << device << "\n";
    }

    void startSim(LineOptions options)
    {
        m_sim = std::make_unique<LineSimulator>(options, m_echo);
        ASSERT_TRUE(m_sim->start()) << m_sim->error();
        // The terminal's path is known only once the simulator has started.
        mapCom2(m_sim->slavePath());
    }

    void startLinkctl()
    {
        // Both files go into one folder because linkctl loads liblinkdrv.so from the folder it
        // runs in.
        const fs::path dir = fs::current_path() / "program";
        fs::create_directories(dir);
        fs::copy_file(LINKCTL_PROGRAM, dir / "linkctl", fs::copy_options::overwrite_existing);
        fs::copy_file(LINKDRV_DOUBLE, dir / "liblinkdrv.so", fs::copy_options::overwrite_existing);
        // The path reaches the library through the environment, which posix_spawn hands on below.
        m_log = (fs::current_path() / "linkdrv.log").string();
        ::setenv("PABX_LINKDRV_DOUBLE_LOG", m_log.c_str(), 1);
        const std::string program = (dir / "linkctl").string();
        std::string argument = "-bgnd";
        char *argv[] = {const_cast<char *>(program.c_str()), argument.data(), nullptr};
        ASSERT_EQ(::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    }

    void bringUp(LineOptions options = {})
    {
        startSim(options);
        startLinkctl();
        // "info 1" is the sign that the link is up. Tests in which it does not come up call
        // startSim and startLinkctl themselves.
        ASSERT_TRUE(waitForEvent("info 1")) << dump();
    }

    std::vector<std::string> events() const
    {
        std::vector<std::string> lines;
        // A log that does not exist yet reads as no events, so polling may begin before linkctl
        // has written anything.
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::string dump() const
    {
        std::string all;
        for (const auto &e : events())
            all += e + "; ";
        return "events: " + all;
    }

    // Waits in real time for what the other processes do; the limit is a safety net.
    static bool waitUntil(const std::function<bool()> &done, int limitMs = 15000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        // The condition is tested before the time limit, so one that is already met succeeds
        // whatever the limit.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool waitForEvent(const std::string &event, int count = 1)
    {
        // Whole lines are compared, so "info 1" does not match "info 17". The count runs from the
        // start of the log, so waiting for a repeated event needs a higher count.
        return waitUntil([&] {
            const auto all = events();
            return std::count(all.begin(), all.end(), event) >= count;
        });
    }
    // linkctl's exit status, or -1000 when it did not end.
    int waitExit(int limitMs = 15000)
    {
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the process runs and its id once it has ended.
        if (!waitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, limitMs))
            return -1000;
        m_reaped = true;
        // A death by signal is reported as 128 plus its number, so SIGKILL (9) gives 137 and is
        // not taken for a normal exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    platform::Handle control()
    {
        platform::Handle h = 0;
        // The window appears some time after the spawn, so it is polled for; 0 means it was not
        // found within the limit.
        waitUntil([&] { return (h = platform::findTarget("VEMU2ControlProg", std::nullopt)) != 0; });
        return h;
    }
    int sendCopyData(std::uint32_t dataWord, const Bytes &block)
    {
        auto r = platform::sendCopyData(control(), 0, dataWord, block, 5000);
        // -1000 marks a message that was not delivered, apart from linkctl's own answers 0 and 1.
        return r.delivered() ? static_cast<int>(r.result) : -1000;
    }
    // The upper half of the data word is the kind and the lower half the service: service 0x40 is
    // sent as 0x00010040.
    int sendBlock(std::uint32_t service, const Bytes &block) { return sendCopyData(0x00010000 | service, block); }
    void requestClose() { platform::sendMessage(control(), platform::kMsgClose, 0, 0, 5000); }

    // Copies a value out while withPeer gives access to the peer. T must be named by the caller,
    // as it cannot be deduced from a lambda.
    template <typename T> T fromSim(const std::function<T(sim::line::LinePeer &)> &get)
    {
        T value{};
        m_sim->withPeer([&](sim::line::LinePeer &peer) { value = get(peer); });
        return value;
    }
    int simReceived() { return fromSim<int>([](auto &p) { return static_cast<int>(p.received().size()); }); }
    sim::line::LinePeer::Counters simCounters()
    {
        return fromSim<sim::line::LinePeer::Counters>([](auto &p) { return p.counters(); });
    }

    platform::EventLoop m_loop;
    // Declared before the simulator that is given it, and so destroyed after it.
    sim::line::EchoPart m_echo;
    std::unique_ptr<LineSimulator> m_sim;
    std::string m_log;
    pid_t m_pid = -1;
    bool m_reaped = false;
};

const Bytes kBlock{0x03, 0x01, 0x80, 0x00};

} // namespace

TEST_F(LinkctlProcess, LinkUpBlocksBothWaysAndClose)
{
    const fs::path trace = platform::machineFolder() / "vemu2.log";
    std::ofstream(trace).close();  // switches the link trace on
    bringUp(LineOptions{.answerLine = "CTI 38400"});
    EXPECT_EQ(events().front(), "info 17");

    EXPECT_EQ(sendBlock(0x40, kBlock), 1);
    ASSERT_TRUE(waitForEvent("data 40 " + hex(kBlock))) << dump();  // the echo
    m_sim->sendBlock(0x30, Bytes{0xAA, 0x55});
    ASSERT_TRUE(waitForEvent("data 30 aa55")) << dump();
    EXPECT_EQ(sendBlock(0x40, {}), 1);                // nothing to send
    EXPECT_EQ(sendCopyData(0x00020040, kBlock), 0);   // not a kind linkctl knows

    requestClose();
    EXPECT_EQ(waitExit(), 0);
    EXPECT_EQ(events().back(), "info 0");
    EXPECT_EQ(simCounters().uDiscs, 1);
    // Only the first block reached the PABX; the empty one and the one of unknown kind did not.
    EXPECT_EQ(simReceived(), 1);

    std::ifstream in(trace, std::ios::binary);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("] linkctl: Vemu connect: 38400 Bps\r\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("] linkctl: SendFrame U-DISC\r\n"), std::string::npos);
    EXPECT_EQ(lines.find("SendV24"), std::string::npos);  // details are never written
}

TEST_F(LinkctlProcess, LineFaultsAreRecovered)
{
    struct Case {
        const char *what;
        LineOptions options;
    } cases[] = {
        {"corrupted check", LineOptions{.corruptFrames = 1}},
        {"dropped acknowledgement", LineOptions{.dropAcks = 1}},
        {"out of sequence", LineOptions{.outOfSequence = 1}},
        {"paced line", LineOptions{.answerLine = "CTI 19200", .pace = true}},
        {"PABX starts the link", LineOptions{.startLinkItself = true}},
    };
    // The fixture is set up once for the whole table, so each round ends with a close and
    // startAfresh.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bringUp(c.options);
        ASSERT_EQ(sendBlock(0x40, kBlock), 1);
        ASSERT_TRUE(waitForEvent("data 40 " + hex(kBlock))) << dump();
        // Each block crossed exactly once in each direction.
        ASSERT_TRUE(waitUntil([&] { return fromSim<std::size_t>([](auto &p) { return p.pendingBlocks(); }) == 0; }));
        // A frame repeated because of the fault must not be delivered as a second block.
        EXPECT_EQ(simReceived(), 1);
        auto all = events();
        EXPECT_EQ(std::count(all.begin(), all.end(), "data 40 " + hex(kBlock)), 1);
        requestClose();
        EXPECT_EQ(waitExit(), 0);
        startAfresh();
    }
}

TEST_F(LinkctlProcess, CorruptedFrameIsRetransmitted)
{
    bringUp(LineOptions{.corruptFrames = 1});
    sendBlock(0x40, kBlock);
    ASSERT_TRUE(waitForEvent("data 40 " + hex(kBlock))) << dump();
    // A lower bound, because timing may cause more repeats than the one corrupted frame needs.
    EXPECT_GE(simCounters().retransmissions, 1);
}

TEST_F(LinkctlProcess, NoAnswerGivesNackAfterThreeRequests)
{
    startSim(LineOptions{.neverAnswer = true});
    startLinkctl();
    EXPECT_EQ(waitExit(), 0);
    // "info 1" is missing: the link never came up, yet the program ends in order with status 0.
    EXPECT_EQ(events(), (std::vector<std::string>{"info 18", "info 0"}));
    EXPECT_EQ(simCounters().serviceRequests, 3);
}

TEST_F(LinkctlProcess, WrongAnswerLineGivesNack)
{
    startSim(LineOptions{.answerLine = "XYZ 9600"});
    startLinkctl();
    EXPECT_EQ(waitExit(), 0);
    EXPECT_EQ(events(), (std::vector<std::string>{"info 18", "info 0"}));
}

TEST_F(LinkctlProcess, MissingPortGivesNackAndFails)
{
    mapCom2((fs::current_path() / "no-such-tty").string());
    startLinkctl();
    // main returns -1 when the link cannot start, and an exit status keeps only the low eight
    // bits: 255.
    EXPECT_EQ(waitExit(), 255);
    EXPECT_EQ(events(), std::vector<std::string>{"info 18"});
}

TEST_F(LinkctlProcess, DisconnectFromThePabxEndsTheProgram)
{
    bringUp();
    m_sim->disconnect();
    EXPECT_EQ(waitExit(), 0);
    EXPECT_EQ(events().back(), "info 0");
}

TEST_F(LinkctlProcess, RemovedLineEndsTheLinkAfterItsRetries)
{
    bringUp();
    m_sim.reset();  // the line is gone: the port hangs up
    // The block is accepted although nothing can reach the line any more; the loss shows only
    // through the missing acknowledgements.
    EXPECT_EQ(sendBlock(0x40, kBlock), 1);
    // Three retransmissions and four U-START, a second apart, then the release.
    EXPECT_EQ(waitExit(40000), 0);
    EXPECT_EQ(events().back(), "info 0");
}

TEST_F(LinkctlProcess, LateAnswerStillSetsTheLinkUp)
{
    bringUp(LineOptions{.answerDelayMs = 700});
    // The answer takes 700 ms, by which time a second request has gone out. That is still below
    // the three after which linkctl gives up.
    EXPECT_EQ(simCounters().serviceRequests, 2);
    requestClose();
    EXPECT_EQ(waitExit(), 0);
}
