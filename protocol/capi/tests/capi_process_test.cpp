// The CAPI layer against pabxsim's exchange running as a process of its own.
#include "protocol/capi/config_call.h"
#include "protocol/capi/layer_capi.h"

#include "layer_fixtures.h"
#include "library_ticks.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// POSIX leaves this declaration to the program; the child gets our environment through it.
extern char **environ;

namespace protocol::testing {
namespace {

// Each test starts its own pabxsim before it opens the layer, because the library finds the
// exchange through the rc file that pabxsim writes.
class PabxsimExchange : public ::testing::Test {
protected:
    void SetUp() override { registry.SetTimerHost(&host); }

    void TearDown() override
    {
        // Runs after a failed assertion too, so no child is left behind. The test for a positive
        // pid matters: kill() with -1 would signal every process we may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Starts "pabxsim isdn", which writes the rc file into our HOME, and waits
    // for the line with its port.
    void StartPabxsim(std::vector<std::string> options)
    {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {PABXSIM_PROGRAM, "isdn", "--rc-home", std::getenv("HOME")};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char *> argv;
        // argv points into the strings of args, so args must be complete before this loop and stay
        // unchanged until the spawn.
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&m_pid, PABXSIM_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        char c = 0;
        pollfd fd{out[0], POLLIN, 0};
        // Reads one octet at a time and waits up to 10 seconds for each. The loop ends at the
        // newline, on a time-out or when the pipe ends; the check below then fails on an
        // incomplete banner.
        while (line.find('\n') == std::string::npos && ::poll(&fd, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1)
            line += c;
        ::close(out[0]);
        ASSERT_EQ(line.rfind("pabxsim isdn on 127.0.0.1:", 0), 0u) << line;
    }

    // Returns the raw wait status, which is 0 only when pabxsim handles SIGTERM and exits with
    // code 0; death by the signal itself gives another value. Call it only while a child runs.
    int StopPabxsim()
    {
        int status = -1;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, &status, 0);
        // Keeps TearDown from signalling a pid that is already reaped.
        m_pid = -1;
        return status;
    }

    void MakeLayer()
    {
        // Listening is off, so Open places the call; with no notify callback, events go up the
        // stack to `top`.
        layer = std::make_unique<CLayerPP_Capi>(
            registry, false, capi::ConfigCallCallingNumber, capi::ConfigCallCalledNumber,
            capi::ConfigCallCallingSubaddress, "", capi::ConfigCallCip, true, nullptr,
            RealLibraryKeeping(api));
        layer->LinkUp(&top, 0);
    }

    bool TickUntil(const std::function<bool()> &done) { return protocol::testing::TickUntil(api, *layer, clock, host, done); }

    pid_t m_pid = -1;
    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
    TopProbe top{registry};
    platform::capi::Api *api = nullptr;
    // Declared last and so destroyed first, while the registry, the trace and `top` still exist.
    std::unique_ptr<CLayerPP_Capi> layer;
};

TEST_F(PabxsimExchange, CallsCarriesAndHangsUp)
{
    StartPabxsim({"--subaddress", capi::ConfigCallCallingSubaddress});
    MakeLayer();
    ASSERT_EQ(top.Open(), 1);
    ASSERT_TRUE(TickUntil([&] { return top.events.size() == 1; }));
    EXPECT_EQ(top.events[0], IND_CONNECT);

    top.readOnData = true;
    const Bytes block = Hex("03 01 80 00");
    // The count is that of the caller's block; the layer's own header is not part of it, nor of
    // the block that comes back.
    EXPECT_EQ(top.Write(block.data(), 4), 4);
    ASSERT_TRUE(TickUntil([&] { return !top.received.empty(); }));
    EXPECT_EQ(ToHex(top.received[0]), "03 01 80 00"); // pabxsim's B channel echoes
    EXPECT_EQ(top.Close(), 1);
    EXPECT_EQ(StopPabxsim(), 0);
}

TEST_F(PabxsimExchange, ARefusedCallDisconnects)
{
    StartPabxsim({"--refuse"});
    MakeLayer();
    // Open succeeds even here: it only starts the call, and the refusal arrives later as an event.
    ASSERT_EQ(top.Open(), 1);
    ASSERT_TRUE(TickUntil([&] { return !top.events.empty(); }));
    EXPECT_EQ(top.events, std::vector<std::uint32_t>{IND_DISCONNECT});
    EXPECT_EQ(layer->GetState(), 0x300u);
}

TEST_F(PabxsimExchange, NoExchangeMeansNoOpen)
{
    StartPabxsim({});
    EXPECT_EQ(StopPabxsim(), 0); // its rc file stays, pointing at a closed port
    MakeLayer();
    // Fails at once, without a tick, unlike a refused call.
    EXPECT_EQ(top.Open(), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Capi: Open() CAPI_INSTALLED() fails!"));
}

} // namespace
} // namespace protocol::testing
