#pragma once
// A port set up on the scripted CAPI, on a manual clock, with a recording
// listener: the fixture of the dispatcher, check and teardown tests.

#include "remote/isdnport/isdnport_wnd.h"

#include "port_harness.h"
#include "scripted_capi.h"

#include "ui/prompter.h"

#include <gtest/gtest.h>

namespace remote::isdnport::testing {

struct PortDeleter {
    void operator()(CIsdnportWnd *port) const { port->Release(); }
};

class ScriptedPort : public ::testing::Test {
protected:
    PortEnvironment Environment()
    {
        return {[this](platform::capi::BindError *) { return std::make_unique<ScriptedCapi>(state); }, &prompter,
                &clock, "Port test"};
    }
    // Set up; the set-up's own messages are forgotten.
    void SetUpPort()
    {
        state.clock = &clock;
        port.reset(new CIsdnportWnd(Environment()));
        ASSERT_EQ(port->Construct(listener.handle(), 0, 1), 1);
        state.put.clear();
        state.putData.clear();
    }
    // Hands the port one message (and its data) and lets the posted events arrive.
    void Deliver(Bytes message, Bytes data = {})
    {
        Queue(state, std::move(message), std::move(data));
        port->OnCapiNotify();
        loop.processPending();
    }
    std::uint8_t Command(std::size_t i) const { return state.put.at(i).at(4); }
    std::uint8_t Subcommand(std::size_t i) const { return state.put.at(i).at(5); }

    // An incoming call on controller 1 with PLCI 0x101, as its handle.
    ConnectionId IncomingCall(std::uint32_t plci = 0x101, Bytes calling = {0x21, 0x80, '1', '2', '3'});
    // That call accepted with the given message parameter, and connected.
    ConnectionId ConnectedCall(std::uintptr_t parameter = 0x77);
    // A pipe opened by the far end on it, active.
    DataPipeId ActivePipe(ConnectionId call, std::uint32_t ncci = 0x10101);

    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    Listener listener;
    ui::ScriptedPrompter prompter;
    ScriptedState state;
    std::unique_ptr<CIsdnportWnd, PortDeleter> port;
};

Bytes ConnectIndParams(std::uint32_t plci, Bytes called, Bytes calling);

} // namespace remote::isdnport::testing
