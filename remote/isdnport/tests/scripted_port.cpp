/*
 * Walks a port through the stages of an incoming call by queueing scripted messages and reading
 * the resulting handles from the recording listener. The stages build on each other: the connected
 * call starts from an incoming one, and the pipe expects a connected call before it.
 */
#include "scripted_port.h"

namespace remote::isdnport::testing {

Bytes ConnectIndParams(std::uint32_t plci, Bytes called, Bytes calling)
{
    Bytes p;
    U32(p, plci);
    U16(p, 2);
    // Each number travels as a length byte and its contents: {0x81, '4', '2'} becomes 3, 0x81,
    // '4', '2'.
    p.push_back(std::uint8_t(called.size()));
    p.insert(p.end(), called.begin(), called.end());
    p.push_back(std::uint8_t(calling.size()));
    p.insert(p.end(), calling.begin(), calling.end());
    for (int i = 0; i < 6; ++i)
        p.push_back(0); // subaddresses, BC, LLC, HLC, additional info
    return p;
}

ConnectionId ScriptedPort::IncomingCall(std::uint32_t plci, Bytes calling)
{
    // Without this, a call the port did not announce would return an earlier call's handle.
    listener.clear();
    Deliver(Message(0x02, 0x82, 0x41, ConnectIndParams(plci, {0x81, '4', '2'}, std::move(calling))));
    const auto e = listener.last(CapiEvent::IncomingCall);
    return e ? static_cast<ConnectionId>(e->lParam) : kNoConnection;
}

ConnectionId ScriptedPort::ConnectedCall(std::uintptr_t parameter)
{
    const ConnectionId call = IncomingCall();
    EXPECT_EQ(port->AnswerConnect(call, 0, listener.handle(), parameter, nullptr, 2), 0u);
    Bytes p;
    U32(p, 0x101);
    p.insert(p.end(), {0, 0, 0});
    Deliver(Message(0x03, 0x82, 0x42, p));
    return call;
}

DataPipeId ScriptedPort::ActivePipe(ConnectionId, std::uint32_t ncci)
{
    Bytes p;
    // The low 16 bits of an NCCI are its PLCI, so 0x10101 belongs to call 0x101.
    U32(p, ncci);
    p.push_back(0);
    Deliver(Message(0x82, 0x82, 0x43, p));
    const auto e = listener.last(CapiEvent::DataPipeOpen);
    const DataPipeId pipe = e ? static_cast<DataPipeId>(e->lParam) : kNoDataPipe;
    EXPECT_EQ(port->AnswerDataPipeOpen(pipe, 0, 0, 0), 0u);
    Bytes a;
    U32(a, ncci);
    a.push_back(0);
    Deliver(Message(0x83, 0x82, 0x44, a));
    // Index 0 in the test is then the first message after the set-up.
    state.put.clear();
    state.putData.clear();
    return pipe;
}

} // namespace remote::isdnport::testing
