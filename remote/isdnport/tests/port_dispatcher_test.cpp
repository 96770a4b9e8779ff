// The dispatcher on the scripted CAPI: messages in, responses put and events out.
#include "scripted_port.h"

#include <cstdint>
#include <memory>
#include <numeric>

namespace remote::isdnport::testing {
namespace {

using Dispatcher = ScriptedPort;

TEST_F(Dispatcher, AnIncomingCallKeepsItsNumbersWithThePrefixOfTheirType)
{
    SetUpPort();
    struct Case {
        Bytes calling;
        const char *expected;
    };
    // The first byte holds the type of number in bits 4 to 6: 0x21 is national and gets "0", 0x11
    // is international and gets "00", 0x01 is unknown and gets no prefix. The second byte, 0x80,
    // is presentation data and must not show up in the text.
    const Case cases[] = {{{0x21, 0x80, '1', '2', '3'}, "0123"},
                          {{0x11, 0x80, '1', '2', '3'}, "00123"},
                          {{0x01, 0x80, '1', '2', '3'}, "123"}};
    for (const auto &c : cases) {
        const ConnectionId call = IncomingCall(0x101, c.calling);
        ASSERT_NE(call, kNoConnection);
        char text[kIsdnNumberSize];
        EXPECT_EQ(port->GetCallingNumber(call, text), 0u);
        EXPECT_STREQ(text, c.expected);
        EXPECT_EQ(port->GetCalledNumber(call, text), 0u);
        EXPECT_STREQ(text, "42");
        EXPECT_EQ(listener.last(CapiEvent::IncomingCall)->value, 2);
        // A call that nobody has given a parameter yet reports its own handle as the parameter.
        std::uintptr_t parameter = 0;
        port->GetMsgParameter(call, &parameter);
        EXPECT_EQ(parameter, static_cast<std::uintptr_t>(call));
    }
    // The CONNECT_IND stays open until the user answers it, so the dispatcher puts no response by
    // itself.
    EXPECT_TRUE(state.put.empty());
}

TEST_F(Dispatcher, ACallOnAControllerBeyondTheProfileIsIgnored)
{
    // A profile of one controller with two B channels, so controller 1 is the only one that
    // exists.
    state.bChannels = {2};
    SetUpPort();
    EXPECT_NE(IncomingCall(0x81), kNoConnection); // controller 1
    state.put.clear();
    // The low seven bits hold the controller: 0x85 gives 5, where 0x81 above gave 1.
    EXPECT_EQ(IncomingCall(0x85), kNoConnection);
    ASSERT_EQ(state.put.size(), 1u);
    EXPECT_EQ(Command(0), 0x02);
    EXPECT_EQ(Subcommand(0), 0x83);
    EXPECT_EQ(state.put[0][12], 1); // ignore
    EXPECT_EQ(port->Records().connections().size(), 1u);
}

TEST_F(Dispatcher, ARefusedConnectRequestEndsTheCallAndGivesItsChannelBack)
{
    SetUpPort();
    ConnectionId call{};
    char number[] = "0301";
    ASSERT_EQ(port->Connect(listener.handle(), 9, &call, number, nullptr, nullptr, nullptr, 2), 0u);
    // The request holds a channel before CAPI has confirmed it, which leaves one of two.
    EXPECT_EQ(port->FreeBChannels(0), 1);
    // Bytes 6 and 7 of the header are the message number, low byte first. The confirmation must
    // echo it, because the record has no PLCI yet and is found by this tag.
    const std::uint16_t tag = std::uint16_t(state.put[0][6] | (state.put[0][7] << 8));
    Bytes p;
    U32(p, 0x101);
    // An info other than 0 in the CONNECT_CONF means that the request was refused.
    U16(p, 0x2002);
    Deliver(Message(0x02, 0x81, tag, p));
    const auto e = listener.last(CapiEvent::Disconnected);
    ASSERT_TRUE(e);
    // The event, 2, goes in the upper 16 bits and the info, 0x2002, in the lower.
    EXPECT_EQ(MakeCapiNotification(e->event, e->value), 0x00022002u);
    EXPECT_EQ(e->lParam, 9);
    EXPECT_TRUE(port->Records().empty());
    EXPECT_EQ(port->FreeBChannels(0), 2);
}

TEST_F(Dispatcher, AnUnansweredCallThatEndsIsIgnoredFirst)
{
    SetUpPort();
    const ConnectionId call = IncomingCall();
    Bytes p;
    U32(p, 0x101);
    U16(p, 0x3490);
    Deliver(Message(0x04, 0x82, 0x51, p));
    // The CONNECT_IND still waits for its response, so a CONNECT_RESP that ignores the call goes
    // out before the DISCONNECT_RESP.
    ASSERT_EQ(state.put.size(), 2u);
    EXPECT_EQ(Command(0), 0x02);
    EXPECT_EQ(state.put[0][12], 1);
    // Length 12, application 7, command 0x04 with subcommand 0x83, the indication's number 0x51
    // and PLCI 0x101, all low byte first.
    EXPECT_EQ(state.put[1], (Bytes{0x0C, 0x00, 0x07, 0x00, 0x04, 0x83, 0x51, 0x00, 0x01, 0x01, 0x00, 0x00}));
    EXPECT_EQ(listener.last(CapiEvent::Disconnected)->value, 0x3490);
    EXPECT_EQ(port->GetMsgParameter(call, nullptr), std::uint32_t(kIsdnBadConnection));
    // A ringing call holds no channel, so both were free throughout and none may be given back
    // twice.
    EXPECT_EQ(port->FreeBChannels(0), 2);
}

TEST_F(Dispatcher, AnAnsweredCallGetsNoSecondAnswerWhenItEnds)
{
    SetUpPort();
    const ConnectionId call = IncomingCall();
    // Answering puts the CONNECT_RESP, so when the call ends only the DISCONNECT_RESP is left to
    // send.
    ASSERT_EQ(port->AnswerConnect(call, 0, 0, 1, nullptr, 2), 0u);
    state.put.clear();
    Bytes p;
    U32(p, 0x101);
    U16(p, 0);
    Deliver(Message(0x04, 0x82, 0x52, p));
    ASSERT_EQ(state.put.size(), 1u);
    EXPECT_EQ(Command(0), 0x04);
}

TEST_F(Dispatcher, AConnectedCallTakesAChannelAndKeepsItsConnectedNumber)
{
    SetUpPort();
    const ConnectionId call = IncomingCall();
    ASSERT_EQ(port->AnswerConnect(call, 0, listener.handle(), 0x77, nullptr, 2), 0u);
    state.put.clear();
    Bytes p;
    U32(p, 0x101);
    // Three structs, each led by its length: a connected number of 4 bytes, whose first two
    // describe it and whose rest is "42", a subaddress of 3 bytes, and an empty one.
    p.insert(p.end(), {0x04, 0x00, 0x80, '4', '2', 0x03, 0xA0, '1', '2', 0x00});
    Deliver(Message(0x03, 0x82, 0x42, p));
    ASSERT_EQ(state.put.size(), 1u);
    EXPECT_EQ(state.put[0], (Bytes{0x0C, 0x00, 0x07, 0x00, 0x03, 0x83, 0x42, 0x00, 0x01, 0x01, 0x00, 0x00}));
    // An incoming call takes its channel when it becomes connected, not when it rings or is
    // answered.
    EXPECT_EQ(port->FreeBChannels(0), 1);
    const auto e = listener.last(CapiEvent::Connected);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->value, 0);
    EXPECT_EQ(e->lParam, 0x77);
    char text[kIsdnNumberSize];
    port->GetConnectedNumber(call, text);
    EXPECT_STREQ(text, "42");
}

TEST_F(Dispatcher, ReceivedDataIsAnsweredBeforeTheWindowSeesItsCopy)
{
    SetUpPort();
    const DataPipeId pipe = ActivePipe(ConnectedCall());
    // Noted inside the event: a 1 shows that the response had already been put when the window was
    // told.
    std::size_t putsWhenSeen = 0;
    listener.onDataEvent = [&](const Event &) { putsWhenSeen = state.put.size(); };
    // One size fits the 2048-byte limit and one exceeds it, so the second event must carry only
    // the first 2048 bytes.
    for (const std::size_t size : {std::size_t(300), std::size_t(3000)}) {
        state.put.clear();
        Bytes data(size);
        std::iota(data.begin(), data.end(), std::uint8_t(0));
        // The parameters of a DATA_B3_IND: NCCI, a 32-bit data pointer, length, data handle, flags
        // and a 64-bit data pointer. Both pointers are 0, since the harness takes the bytes as a
        // separate argument.
        Bytes p;
        U32(p, 0x10101);
        U32(p, 0);
        U16(p, std::uint16_t(size));
        U16(p, 5);
        U16(p, 0);
        p.insert(p.end(), 8, 0);
        Deliver(Message(0x86, 0x82, 0x61, p), data);
        ASSERT_EQ(state.put.size(), 1u);
        // The last two bytes echo data handle 5. This response gives the block back to CAPI, which
        // is why the window must get a copy.
        EXPECT_EQ(state.put[0], (Bytes{0x0E, 0x00, 0x07, 0x00, 0x86, 0x83, 0x61, 0x00, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00}));
        EXPECT_EQ(putsWhenSeen, 1u);
        const auto e = listener.last(CapiEvent::DataPipeReceive);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->sent);
        EXPECT_EQ(e->dataHandle, 5);
        EXPECT_EQ(e->recordParameter, 0x77u);
        const std::size_t kept = std::min<std::size_t>(size, 2048);
        EXPECT_EQ(e->data, Bytes(data.begin(), data.begin() + std::ptrdiff_t(kept)));
    }
    (void)pipe;
}

TEST_F(Dispatcher, AnAddressAsMessageParameterComesBackWholeInEveryEvent)
{
    SetUpPort();
    // A caller's own record, as a caller would pass it.
    const auto owner = std::make_unique<int>(0);
    const auto address = reinterpret_cast<std::uintptr_t>(owner.get());
    // The test proves something only if the address needs more than 32 bits: a parameter narrowed
    // on its way would then lose its upper half and fail the comparisons below.
    ASSERT_GT(address, std::uintptr_t{UINT32_MAX}) << "needs a 64-bit address space";
    const ConnectionId call = ConnectedCall(address);
    EXPECT_EQ(listener.last(CapiEvent::Connected)->lParam, static_cast<platform::LParam>(address));
    // The pipe the far end opens takes the call's parameter.
    const DataPipeId pipe = ActivePipe(call);
    std::uintptr_t parameter = 0;
    ASSERT_EQ(port->GetMsgParameter(pipe, &parameter), 0u);
    EXPECT_EQ(parameter, address);

    Bytes received;
    U32(received, 0x10101);
    U32(received, 0);
    U16(received, 2);
    U16(received, 9);
    U16(received, 0);
    received.insert(received.end(), 8, 0);
    Deliver(Message(0x86, 0x82, 0x61, received), {0xAB, 0xCD});
    ASSERT_TRUE(listener.last(CapiEvent::DataPipeReceive));
    EXPECT_EQ(listener.last(CapiEvent::DataPipeReceive)->recordParameter, address);

    const std::uint8_t block[] = {1};
    ASSERT_EQ(port->SendData(pipe, block, 1, 4, 0), 0u);
    // The DATA_B3_CONF for the block just sent, with the same data handle 4 and info 0.
    Bytes confirmed;
    U32(confirmed, 0x10101);
    U16(confirmed, 4);
    U16(confirmed, 0);
    Deliver(Message(0x86, 0x81, 4, confirmed));
    ASSERT_TRUE(listener.last(CapiEvent::DataPipeSent));
    EXPECT_EQ(listener.last(CapiEvent::DataPipeSent)->recordParameter, address);

    // Set again, on a connection, and read back.
    ASSERT_EQ(port->SetParameter(call, listener.handle(), address + 8), 0u);
    ASSERT_EQ(port->GetMsgParameter(call, &parameter), 0u);
    EXPECT_EQ(parameter, address + 8);
}

TEST_F(Dispatcher, IndicationsWithoutARecordAreAnsweredAndTellNobody)
{
    SetUpPort();
    ConnectedCall();
    listener.clear();
    state.put.clear();
    struct Case {
        std::uint8_t command;
        Bytes params;
    };
    Bytes data;
    U32(data, 0x20101); // a known PLCI, an NCCI without a pipe
    U32(data, 0);
    U16(data, 4);
    U16(data, 3);
    U16(data, 0);
    data.insert(data.end(), 8, 0);
    // In order, these are the indications DATA_B3, DISCONNECT_B3, RESET_B3, DISCONNECT and INFO.
    // CAPI expects a response to each, whether or not the port has a record for its address.
    const Case cases[] = {
        {0x86, data},
        {0x84, {0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00}},
        {0x87, {0x01, 0x01, 0x02, 0x00, 0x00}},
        {0x04, {0x01, 0x02, 0x00, 0x00, 0x00, 0x00}}, // an unknown PLCI
        {0x08, {0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto &c : cases) {
        state.put.clear();
        // Only the data indication brings a block, of the 4 bytes that its length field states.
        Deliver(Message(c.command, 0x82, 0x70, c.params), c.command == 0x86 ? Bytes(4) : Bytes{});
        ASSERT_EQ(state.put.size(), 1u) << int(c.command);
        EXPECT_EQ(Command(0), c.command);
        EXPECT_EQ(Subcommand(0), 0x83);
    }
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(port->Records().connections().size(), 1u);
}

TEST_F(Dispatcher, AConfirmedBlockLowersTheBlocksInFlight)
{
    SetUpPort();
    const DataPipeId pipe = ActivePipe(ConnectedCall());
    const std::uint8_t block[] = {1, 2, 3};
    // Fills the limit of seven, so the eighth send is refused until a confirmation comes in.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(port->SendData(pipe, block, 3, std::uint16_t(i), 0), 0u);
    EXPECT_EQ(port->SendData(pipe, block, 3, 7, 0), std::uint32_t(kIsdnSevenBlocksInFlight));
    // Confirms the block with data handle 4 rather than the oldest one. The count drops from seven
    // to six all the same.
    Bytes p;
    U32(p, 0x10101);
    U16(p, 4);
    U16(p, 0);
    // The user sends its next block from inside the event.
    listener.onDataEvent = [&](const Event &) { EXPECT_EQ(port->SendData(pipe, block, 3, 7, 0), 0u); };
    // The count must fall before the event is raised; otherwise the send from inside the handler
    // would still find seven blocks in flight and be refused.
    Deliver(Message(0x86, 0x81, 4, p));
    const auto e = listener.last(CapiEvent::DataPipeSent);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->dataHandle, 4);
    EXPECT_TRUE(e->data.empty());
    // The seven first blocks and the one sent from the event. The refused send has put nothing.
    EXPECT_EQ(state.put.size(), 8u);
    EXPECT_EQ(state.putData.back(), Bytes(block, block + 3));
}

TEST_F(Dispatcher, ARefusedPipeIsClosedSoTheCallCanOpenAnother)
{
    SetUpPort();
    const ConnectionId call = ConnectedCall();
    DataPipeId pipe{};
    ASSERT_EQ(port->OpenDataPipe(call, &pipe, 0, 0), 0u);
    // The number of the CONNECT_B3_REQ that was put last, needed to make a confirmation that finds
    // the pipe.
    const std::uint16_t tag = std::uint16_t(state.put.back()[6] | (state.put.back()[7] << 8));
    Bytes p;
    // The address is the bare PLCI, without an NCCI, so the call is found by address and the pipe
    // by its tag.
    U32(p, 0x101);
    U16(p, 0x2004);
    Deliver(Message(0x82, 0x81, tag, p));
    EXPECT_EQ(listener.last(CapiEvent::DataPipeClosed)->value, 0x2004);
    EXPECT_EQ(port->GetMsgParameter(pipe, nullptr), std::uint32_t(kIsdnBadDataPipe));
    // A refused pipe that kept its record would make this second open return kIsdnPipeExists.
    EXPECT_EQ(port->OpenDataPipe(call, &pipe, 0, 0), 0u);
}

TEST_F(Dispatcher, MalformedMessagesAreDroppedAndChangeNoRecord)
{
    SetUpPort();
    const ConnectionId call = ConnectedCall();
    state.put.clear();
    listener.clear();
    // The second message claims 0x40, or 64, bytes and has 12. In the third, a struct claims 0x30,
    // or 48, bytes and only one follows.
    const Bytes cases[] = {
        {0x05, 0x00, 0x07},                                                 // shorter than a header
        {0x40, 0x00, 0x07, 0x00, 0x02, 0x82, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00}, // length past its bytes
        Message(0x02, 0x82, 1, {0x02, 0x01, 0x00, 0x00, 0x02, 0x00, 0x30, 0x81}), // struct past the end
        Message(0x02, 0x81, 1, {0x01, 0x01, 0x00, 0x00}),                          // conf without info
        Message(0x99, 0x82, 1, {0x01, 0x01, 0x00, 0x00}),                          // unknown command
    };
    for (const auto &m : cases)
        Deliver(m);
    EXPECT_TRUE(listener.events().empty());
    ASSERT_EQ(port->Records().connections().size(), 1u);
    EXPECT_EQ(port->Records().connections()[0]->id, call);
    // The CONNECT_IND that cannot be read is ignored, so CAPI offers it elsewhere.
    ASSERT_EQ(state.put.size(), 1u);
    EXPECT_EQ(Command(0), 0x02);
    EXPECT_EQ(state.put[0][12], 1);
}

TEST_F(Dispatcher, EveryWaitingMessageIsTakenInOrderAndNothingIsFetchedWithoutOne)
{
    SetUpPort();
    // With an empty queue the port must see that nothing waits and make no fetch at all.
    port->OnCapiNotify();
    EXPECT_EQ(state.emptyFetches, 0);
    Queue(state, Message(0x02, 0x82, 1, ConnectIndParams(0x101, {0x81, '1'}, {})));
    Queue(state, Message(0x02, 0x82, 2, ConnectIndParams(0x201, {0x81, '2'}, {})));
    Queue(state, Message(0x02, 0x82, 3, ConnectIndParams(0x301, {0x81, '3'}, {})));
    // Reset so that the count covers just the one notification below, which has to take all three
    // messages.
    state.fetches = 0;
    port->OnCapiNotify();
    EXPECT_EQ(state.fetches, 3);
    EXPECT_EQ(state.emptyFetches, 0);
    const auto &records = port->Records().connections();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->calledNumber, "1");
    EXPECT_EQ(records[1]->calledNumber, "2");
    EXPECT_EQ(records[2]->calledNumber, "3");
}

} // namespace
} // namespace remote::isdnport::testing
