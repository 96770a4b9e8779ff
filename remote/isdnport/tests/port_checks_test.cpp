// Every operation checks its handle and arguments before anything is built or put.
#include "scripted_port.h"

namespace remote::isdnport::testing {
namespace {

using Checks = ScriptedPort;

// Runs a table of bad calls against one port. Each must return its own code and put no message,
// and together they must leave the number of records as it was.
TEST_F(Checks, RefuseBeforeAnythingIsPut)
{
    SetUpPort();
    // This call stays unanswered, which makes it the wrong state for a pipe, while the connected
    // call below already has one and so refuses a second.
    const ConnectionId ringing = IncomingCall(0x201);
    const ConnectionId connected = ConnectedCall();
    const DataPipeId pipe = ActivePipe(connected);
    // Ids count up from 1 in each port's records, so neither of these values can name a record
    // made here.
    const ConnectionId stale{0xDEAD};
    const DataPipeId stalePipe{0xBEEF};
    char number[] = "0301";
    // Forty valid digits and a zero, so the length alone is the reason for the refusal.
    char longNumber[41];
    std::fill(longNumber, longNumber + 40, '1');
    longNumber[40] = '\0';
    char letters[] = "03a1";
    // The buffer really has 40 bytes; the cases pass 39, so only the stated size is too small.
    std::uint8_t buffer[40];
    // One byte more than the 2048 that a block may have.
    std::uint8_t block[2049] = {};
    struct Case {
        const char *name;
        // Wrapped in a lambda so that the call runs inside the loop, after the list of puts has
        // been cleared.
        std::function<std::uint32_t()> call;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {"Alert", [&] { return port->Alert(stale); }, kIsdnBadConnection},
        {"AnswerConnect", [&] { return port->AnswerConnect(stale, 0, 0, 0, nullptr, 2); }, kIsdnBadConnection},
        {"GetInfo", [&] { return port->GetInfo(stale); }, kIsdnBadConnection},
        {"DisConnect", [&] { return port->DisConnect(stale); }, kIsdnBadConnection},
        {"OpenDataPipeStale", [&] { DataPipeId out{}; return port->OpenDataPipe(stale, &out, 0, 0); }, kIsdnBadConnection},
        {"OpenDataPipeRinging", [&] { DataPipeId out{}; return port->OpenDataPipe(ringing, &out, 0, 0); }, kIsdnWrongState},
        {"OpenDataPipeTwice", [&] { DataPipeId out{}; return port->OpenDataPipe(connected, &out, 0, 0); }, kIsdnPipeExists},
        {"SelectOtherProtocol", [&] { return port->SelectBProtocol(connected, 1); }, kIsdnBProtocolNotSupported},
        {"SetParameterNotAWindow", [&] { return port->SetParameter(connected, 0x7FFFFFF0, 1); }, kIsdnNotAWindow},
        {"SetPipeParameterNotAWindow", [&] { return port->SetParameter(pipe, 0x7FFFFFF0, 1); }, kIsdnNotAWindow},
        {"SetPipeParameterStale", [&] { return port->SetParameter(stalePipe, listener.handle(), 1); }, kIsdnBadDataPipe},
        {"CloseStalePipe", [&] { return port->CloseDataPipe(stalePipe); }, kIsdnBadDataPipe},
        {"ResetStalePipe", [&] { return port->ResetDataPipe(stalePipe); }, kIsdnBadDataPipe},
        {"AnswerNoPipe", [&] { return port->AnswerDataPipeOpen(kNoDataPipe, 0, 0, 0); }, kIsdnBadDataPipe},
        {"SendOnStalePipe", [&] { return port->SendData(stalePipe, block, 1, 1, 0); }, kIsdnBadDataPipe},
        {"SubaddressBufferTooSmall", [&] { return port->GetCalledSubAddress(connected, buffer, 39); }, kIsdnBufferTooSmall},
        {"CallingSubaddressBufferTooSmall", [&] { return port->GetCallingSubAddress(connected, buffer, 39); }, kIsdnBufferTooSmall},
        {"BlockOverTheRegisteredSize", [&] { return port->SendData(pipe, block, 2049, 1, 0); }, 0x2007},
        {"NumberTooLong", [&] { ConnectionId out{}; return port->Connect(0, 0, &out, longNumber, nullptr, nullptr, nullptr, 2); }, 0x2007},
        {"NumberWithLetters", [&] { ConnectionId out{}; return port->Connect(0, 0, &out, letters, nullptr, nullptr, nullptr, 2); }, 0x2007},
        {"CallingNumberWithLetters", [&] { ConnectionId out{}; return port->Connect(0, 0, &out, number, letters, nullptr, nullptr, 2); }, 0x2007},
    };
    // Counted after the setup, so the ringing and the connected call are both in it.
    const std::size_t records = port->Records().connections().size();
    for (const auto &c : cases) {
        // Cleared for each case, so a message put by one call is not blamed on the next.
        state.put.clear();
        EXPECT_EQ(c.call(), static_cast<std::uint32_t>(c.expected)) << c.name;
        EXPECT_TRUE(state.put.empty()) << c.name;
    }
    EXPECT_EQ(port->Records().connections().size(), records);
    // The SelectOtherProtocol case asked for type 1 and was refused, yet the type reads back as 1.
    std::uint32_t type = 0;
    port->GetConnectionType(connected, &type);
    EXPECT_EQ(type, 1u); // recorded even though refused
}

TEST_F(Checks, ANotActivePipeCannotBeReset)
{
    SetUpPort();
    const ConnectionId call = ConnectedCall();
    // The open is requested but no confirmation is delivered, so the pipe has a record without
    // being active.
    DataPipeId pipe{};
    ASSERT_EQ(port->OpenDataPipe(call, &pipe, 0, 0), 0u);
    state.put.clear();
    EXPECT_EQ(port->ResetDataPipe(pipe), std::uint32_t(kIsdnWrongState));
    EXPECT_TRUE(state.put.empty());
}

TEST_F(Checks, WithEveryChannelTakenNoCallIsPlaced)
{
    // One controller with a single B channel. The first call holds it from the moment of its
    // request, with no answer from CAPI needed.
    state.bChannels = {1};
    SetUpPort();
    char number[] = "0301";
    ConnectionId first{}, second{};
    ASSERT_EQ(port->Connect(listener.handle(), 1, &first, number, nullptr, nullptr, nullptr, 2), 0u);
    state.put.clear();
    EXPECT_EQ(port->Connect(listener.handle(), 2, &second, number, nullptr, nullptr, nullptr, 2),
              std::uint32_t(kIsdnNoFreeBChannel));
    EXPECT_TRUE(state.put.empty());
    EXPECT_EQ(port->Records().connections().size(), 1u);
}

TEST_F(Checks, ARequestCapiRefusesEndsItsRecordAndSaysSo)
{
    SetUpPort();
    // Makes the put itself fail. Connect has to return that code, take its new record away again
    // and free the channel.
    state.refusePut = 0x1103;
    char number[] = "0301";
    ConnectionId call{};
    EXPECT_EQ(port->Connect(listener.handle(), 4, &call, number, nullptr, nullptr, nullptr, 2), 0x1103u);
    // The event reaches the listener through the loop, so the loop must run before the check.
    loop.processPending();
    EXPECT_EQ(listener.last(CapiEvent::Disconnected)->value, 0x1103);
    EXPECT_TRUE(port->Records().empty());
    EXPECT_EQ(port->FreeBChannels(0), 2);
}

TEST_F(Checks, ARefusedBlockIsNotInFlight)
{
    SetUpPort();
    const DataPipeId pipe = ActivePipe(ConnectedCall());
    const std::uint8_t block[] = {1};
    state.refusePut = 0x1103;
    // Eight tries are one more than the seven blocks allowed in flight. If refused blocks were
    // counted, the eighth would return kIsdnSevenBlocksInFlight instead of 0x1103.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(port->SendData(pipe, block, 1, 1, 0), 0x1103u);
    state.refusePut = 0;
    EXPECT_EQ(port->SendData(pipe, block, 1, 1, 0), 0u);
}

TEST_F(Checks, HandlesAreNeverReused)
{
    SetUpPort();
    const ConnectionId first = IncomingCall();
    // A DISCONNECT_IND for PLCI 0x101 removes the first record. The next call comes in on the same
    // PLCI and must still get a new id, so the old handle stays bad.
    Bytes p;
    U32(p, 0x101);
    U16(p, 0);
    Deliver(Message(0x04, 0x82, 1, p));
    const ConnectionId second = IncomingCall();
    EXPECT_NE(first, second);
    EXPECT_EQ(port->GetMsgParameter(first, nullptr), std::uint32_t(kIsdnBadConnection));
}

TEST_F(Checks, DisConnectClosesThePipesFirst)
{
    SetUpPort();
    const ConnectionId call = ConnectedCall();
    ActivePipe(call);
    Bytes p;
    // NCCI 0x00020101 is the second pipe on PLCI 0x101.
    U32(p, 0x20101);
    p.push_back(0);
    Deliver(Message(0x82, 0x82, 0x45, p)); // a second pipe, not yet answered
    state.put.clear();
    ASSERT_EQ(port->DisConnect(call), 0u);
    // The active pipe gets a DISCONNECT_B3_REQ, the unanswered one a refusing CONNECT_B3_RESP, and
    // only then does the DISCONNECT_REQ for the call follow.
    ASSERT_EQ(state.put.size(), 3u);
    EXPECT_EQ(Command(0), 0x84);
    EXPECT_EQ(Command(1), 0x82);
    EXPECT_EQ(Subcommand(1), 0x83);
    // Byte 12 comes after the 8-byte header and the 4-byte NCCI. It is the reject field, and any
    // value but 0 turns the pipe down.
    EXPECT_EQ(state.put[1][12], 2);
    EXPECT_EQ(Command(2), 0x04);
}

} // namespace
} // namespace remote::isdnport::testing
