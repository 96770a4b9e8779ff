// The port on the real libcapi20 against `pabxsim isdn` as a process of its own,
// driven through its control socket: calls to the PC on the second controller,
// cleared by either side, with no application id assumed.
#include "remote/isdnport/isdnport_wnd.h"

#include "port_harness.h"

#include "platform/process.h"
#include "testing/pabxsim_process.h"
#include "testing/polling.h"
#include "ui/prompter.h"

#include <gtest/gtest.h>

namespace remote::isdnport::testing {
namespace {

// Each test gets a simulator process and a port of its own. The port is built in SetUp once the
// simulator has started, since Construct registers with it.
class PortOverPabxsim : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_control = test_support::Env("XDG_RUNTIME_DIR") + "/isdnport-exchange.ctl";
        ASSERT_TRUE(test_support::StartPabxsimIsdn(m_pabxsim, PABXSIM_PROGRAM, m_control, {"--controllers", "2"}));
        port.reset(new CIsdnportWnd(PortEnvironment{{}, &prompter, nullptr, "Port test"}));
        ASSERT_EQ(port->Construct(listener.handle(), 0, 1), 1);
    }

    void TearDown() override
    {
        // The port goes first, because its teardown still exchanges messages with the simulator.
        // Stopping the process first would leave it without a partner.
        port.reset();
        test_support::StopProcess(m_pabxsim);
    }

    // One command on the control socket and its answer line.
    std::string Control(const std::string &line) { return test_support::ControlLine(m_control, line); }

    struct Deleter {
        void operator()(CIsdnportWnd *p) const { p->Release(); }
    };

    bool UntilEvent(CapiEvent event) { return PumpUntil(loop, [&] { return listener.count(event) > 0; }); }

    // Takes a call up to its open pipe and returns the connection id, which DisConnect needs.
    // Events of the answered call carry 0x31 instead.
    ConnectionId AnsweredCall()
    {
        // rfind with position 0 tests for a prefix, so the PLCI that follows in the answer may be
        // anything.
        EXPECT_EQ(Control("call controller=2 called=42 calling=123").rfind("ok plci=", 0), 0u);
        EXPECT_TRUE(UntilEvent(CapiEvent::IncomingCall));
        const auto call = static_cast<ConnectionId>(listener.last(CapiEvent::IncomingCall)->lParam);
        EXPECT_EQ(port->AnswerConnect(call, 0, listener.handle(), 0x31, nullptr, 2), 0u);
        EXPECT_TRUE(UntilEvent(CapiEvent::DataPipeOpen));
        const auto pipe = static_cast<DataPipeId>(listener.last(CapiEvent::DataPipeOpen)->lParam);
        // Zeros keep the call's own listener and value for the pipe.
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
    // The simulator's controller 2 is index 1 in the port, in the records as well as in
    // FreeBChannels.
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
    // The reason given to the simulator has to arrive unchanged as the event's 16-bit value.
    EXPECT_EQ(listener.last(CapiEvent::Disconnected)->value, 0x3490);
    EXPECT_TRUE(port->Records().empty());
    EXPECT_EQ(port->FreeBChannels(1), 2);
}

} // namespace
} // namespace remote::isdnport::testing
