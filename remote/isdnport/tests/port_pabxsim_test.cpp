// The port on the real libcapi20 against `pabxsim isdn` as a process of its own,
// driven through its control socket: calls to the PC on the second controller,
// cleared by either side, with no application id assumed.
#include "remote/isdnport/isdnport_wnd.h"

#include "port_harness.h"

#include "platform/process.h"
#include "ui/prompter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace remote::isdnport::testing {
namespace {

std::string Env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

class PortOverPabxsim : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_control = Env("XDG_RUNTIME_DIR") + "/isdnport-exchange.ctl";
        const std::string home = Env("HOME");
        std::remove((home + "/.capi20rc").c_str());
        auto pid = platform::startProgramAt(PABXSIM_PROGRAM, {"pabxsim", "isdn", "--controllers", "2", "--rc-home",
                                                              home, "--control", m_control});
        ASSERT_TRUE(pid);
        m_pabxsim = platform::ProcessHandle(*pid);
        // The rc file is the last thing it writes before it serves.
        ASSERT_TRUE(WaitFor([&] {
            std::ifstream rc(home + "/.capi20rc");
            std::stringstream text;
            text << rc.rdbuf();
            return text.str().find("REMOTE rcapi 127.0.0.1 ") != std::string::npos && text.str().back() == '\n';
        }));
        port.reset(new CIsdnportWnd(PortEnvironment{{}, &prompter, nullptr, "Port test"}));
        ASSERT_EQ(port->Construct(listener.handle(), 0, 1), 1);
    }

    void TearDown() override
    {
        port.reset();
        if (m_pabxsim.pid() > 0) {
            ::kill(m_pabxsim.pid(), SIGTERM);
            m_pabxsim.wait(5000);
            m_pabxsim.exitCode();
        }
    }

    static bool WaitFor(const std::function<bool()> &done)
    {
        for (int i = 0; i < 500; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // One command on the control socket and its answer line.
    std::string Control(const std::string &line)
    {
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        m_control.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(s);
            return "no socket";
        }
        const std::string command = line + "\n";
        [[maybe_unused]] auto written = ::write(s, command.data(), command.size());
        std::string answer;
        char c = 0;
        while (::read(s, &c, 1) == 1 && c != '\n')
            answer += c;
        ::close(s);
        return answer;
    }

    struct Deleter {
        void operator()(CIsdnportWnd *p) const { p->Release(); }
    };

    bool UntilEvent(CapiEvent event) { return PumpUntil(loop, [&] { return listener.count(event) > 0; }); }

    ConnectionId AnsweredCall()
    {
        EXPECT_EQ(Control("call controller=2 called=42 calling=123").rfind("ok plci=", 0), 0u);
        EXPECT_TRUE(UntilEvent(CapiEvent::IncomingCall));
        const auto call = static_cast<ConnectionId>(listener.last(CapiEvent::IncomingCall)->lParam);
        EXPECT_EQ(port->AnswerConnect(call, 0, listener.handle(), 0x31, nullptr, 2), 0u);
        EXPECT_TRUE(UntilEvent(CapiEvent::DataPipeOpen));
        const auto pipe = static_cast<DataPipeId>(listener.last(CapiEvent::DataPipeOpen)->lParam);
        EXPECT_EQ(port->AnswerDataPipeOpen(pipe, 0, 0, 0), 0u);
        EXPECT_TRUE(UntilEvent(CapiEvent::DataPipeOpened));
        return call;
    }

    platform::EventLoop loop;
    Listener listener;
    ui::ScriptedPrompter prompter;
    std::unique_ptr<CIsdnportWnd, Deleter> port;
    platform::ProcessHandle m_pabxsim;
    std::string m_control;
};

TEST_F(PortOverPabxsim, ACallOnTheSecondControllerIsTakenAndClearedByThePc)
{
    const ConnectionId call = AnsweredCall();
    EXPECT_EQ(port->Records().connections().at(0)->controller, 1);
    EXPECT_EQ(port->FreeBChannels(1), 1);
    ASSERT_EQ(port->DisConnect(call), 0u);
    ASSERT_TRUE(UntilEvent(CapiEvent::Disconnected));
    EXPECT_EQ(listener.last(CapiEvent::Disconnected)->lParam, 0x31);
    EXPECT_EQ(port->FreeBChannels(1), 2);
}

TEST_F(PortOverPabxsim, ACallClearedByTheFarEndEndsWithItsReason)
{
    AnsweredCall();
    EXPECT_EQ(Control("hang-up reason=0x3490").rfind("ok", 0), 0u);
    ASSERT_TRUE(UntilEvent(CapiEvent::Disconnected));
    EXPECT_EQ(listener.last(CapiEvent::Disconnected)->value, 0x3490);
    EXPECT_TRUE(port->Records().empty());
    EXPECT_EQ(port->FreeBChannels(1), 2);
}

} // namespace
} // namespace remote::isdnport::testing
