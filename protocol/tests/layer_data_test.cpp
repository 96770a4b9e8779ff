/*
 * Drives CLayerPP_Data from below through a scripted bottom layer and from above through a
 * scripted record and job states, with time moved by hand. A delivered reply goes up to the layer,
 * which runs the job states; they call TransferRecord, and that lets the record parse the payload.
 * Requests take the opposite way and end in bottom.written. Build or OpenAndConnect has to come
 * first, since the fixture starts without a layer. The last test puts the session and transport
 * layers in between to check the complete bytes.
 */
#include "protocol/clock_timer_host.h"
#include "protocol/layer_data.h"
#include "protocol/layer_spdu.h"
#include "protocol/layer_tpdu.h"

#include "data/cdata.h"
#include "data/edition_context.h"

#include "layer_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace protocol::testing {
namespace {

// A record whose block is scripted: it builds `block` and takes `takes` bytes of a reply.
class ScriptedRecord final : public CData {
public:
    std::unique_ptr<CData> NewDeepCopy() const override { return std::make_unique<ScriptedRecord>(*this); }
    int MoveFile(CData_FileExRam &, int, int) override { return 1; }
    // Modes 0 and 1 parse and return how many bytes were taken; other modes build and return how
    // many were written. The layer compares the taken count with the payload length, so `takes`
    // decides whether a reply is accepted.
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int parameter) override
    {
        calls.push_back({mode, parameter});
        if (mode == 0 || mode == 1) {
            // Replaced on each parse, so it shows the latest payload only.
            parsed.assign(buffer.begin(), buffer.end());
            return takes < 0 ? static_cast<int>(buffer.size()) : takes;
        }
        // The scripted block must fit into the buffer passed in, as the copy goes by the block's
        // size.
        std::copy(block.begin(), block.end(), buffer.begin());
        return static_cast<int>(block.size());
    }
    struct Call {
        int mode;
        int parameter;
    };
    std::vector<Call> calls;
    Bytes block = Hex("10 00 01");
    Bytes parsed;
    int takes = -1; // -1: the whole payload
};

// Job states as a test double: each state requests the record once on entry and moves on after
// one accepted reply; the results of the parses are kept.
class RequestPerState final : public TransferStates {
public:
    // Keeps a reference, so the record has to outlive this object; the fixture declares it first.
    explicit RequestPerState(ScriptedRecord &record) : m_record(record) {}
    // A state is run once on entry and again for a reply. The state number is passed as the
    // record's parameter, which lets tests read from record.calls which state asked.
    void Run(CLayerPP_Data &layer) override
    {
        visited.push_back(layer.State());
        if (layer.IsEntry()) {
            sent.push_back(layer.TransferRecord(3, &m_record, static_cast<int>(layer.State())));
            return;
        }
        // Zero means the reply was not accepted: the state stays and sends nothing new, so the
        // reply time-out keeps its meaning.
        const int taken = layer.TransferRecord(0, &m_record, static_cast<int>(layer.State()));
        parses.push_back(taken);
        if (taken != 0) {
            ++layer.Progress().done;
            // Moving on enters the following state, whose entry run sends the next request before
            // Deliver returns to the test.
            layer.NextState();
        }
    }
    std::vector<std::uint32_t> visited;
    std::vector<int> sent;
    std::vector<int> parses;

private:
    ScriptedRecord &m_record;
};

// The transfer layer straight on a scripted bottom layer, on a manual clock.
class DataLayer : public ::testing::Test {
protected:
    // May be called again within a test: the new layer replaces the former one and the same bottom
    // layer is linked to it. Records, states and bottom.written keep their contents, so loops
    // clear what they count.
    void Build(std::uint32_t job)
    {
        data = std::make_unique<CLayerPP_Data>(registry, nullptr, job, edition, &states);
        bottom.LinkUp(data.get(), 0);
    }
    // A failed ASSERT here leaves this helper only, not the calling test.
    void OpenAndConnect(std::uint32_t job)
    {
        Build(job);
        ASSERT_EQ(data->Open(), 1);
        bottom.Connect();
    }
    void Advance(std::int64_t ms) { RunTimersFor(clock, host, ms); }

    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    // The callback reaches the registry, while the registry needs this host; SetUp closes the
    // circle once both exist.
    ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
    EditionContext edition;
    ScriptedRecord record;
    RequestPerState states{record};
    ScriptedBottom bottom{registry};
    // Declared last and therefore destroyed first, while the registry, states and bottom layer it
    // was linked with still exist.
    std::unique_ptr<CLayerPP_Data> data;

    void SetUp() override { registry.SetTimerHost(&host); }
};

// The layer has no states handler and is never opened, so the numbers alone are tested. 0x300 is
// reported while idle, 0x302 after the end and 0 for an error. States 19 and 86 count as ended
// like state 1, while 87 and 500 lie outside the table and count as errors.
TEST(DataLayerTables, GetStateAndGetProgress)
{
    platform::ManualClock clock;
    NullTrace trace;
    LayerRegistry registry{clock, trace};
    EditionContext edition;
    CLayerPP_Data layer(registry, nullptr, 1, edition, nullptr);
    struct StateCase {
        std::uint32_t state;
        std::uint32_t expected;
    };
    for (const auto c : {StateCase{0, 0x300}, StateCase{1, 0x302}, StateCase{2, 0}, StateCase{3, 0xFFFF},
                         StateCase{19, 0x302}, StateCase{86, 0x302}, StateCase{87, 0}, StateCase{500, 0},
                         StateCase{4, 0}}) { // 4 without a state handler ends in Err
        layer.SetState(c.state);
        EXPECT_EQ(layer.GetState(), c.expected) << c.state;
    }
    struct ProgressCase {
        int done;
        int total;
        int expected;
    };
    // Progress is a percentage cut down to a whole number: 3 of 7 is 42.86 and gives 42, 1 of 3000
    // gives 0. A total of 0 must give 0 and not a division by zero.
    for (const auto c : {ProgressCase{0, 7, 0}, ProgressCase{3, 7, 42}, ProgressCase{7, 7, 100},
                         ProgressCase{0, 0, 0}, ProgressCase{5, 0, 0}, ProgressCase{1, 3000, 0}}) {
        layer.Progress().done = c.done;
        layer.Progress().total = c.total;
        EXPECT_EQ(layer.GetProgress(), c.expected) << c.done << "/" << c.total;
    }
}

TEST(DataLayerTables, EveryJobStartsAtItsFirstState)
{
    // Indexed by job number. The first states do not rise with the job, so they cannot be computed
    // from it.
    const std::uint32_t first[] = {60, 4, 37, 20, 64, 23, 67, 28, 72, 32, 75, 81};
    for (std::uint32_t job = 0; job < 12; ++job)
        EXPECT_EQ(CLayerPP_Data::FirstState(job), first[job]) << job;
    EXPECT_FALSE(CLayerPP_Data::FirstState(12));
}

// Opening alone starts nothing; the connection does. The request is command 1C, a two-byte length
// of 3 and the scripted block, which makes the 6 bytes that TransferRecord returned.
TEST_F(DataLayer, IdleUntilConnectedThenRunsTheJobToItsEnd)
{
    Build(kJobReadDialInd);
    EXPECT_EQ(data->GetState(), 0x300u);
    ASSERT_EQ(data->Open(), 1);
    EXPECT_EQ(data->GetState(), 0x300u);
    bottom.Connect();
    EXPECT_EQ(data->GetState(), 0x301u);
    EXPECT_EQ(data->LinkState(), 0xE00u);
    ASSERT_EQ(bottom.written.size(), 1u);
    EXPECT_EQ(ToHex(bottom.written[0]), "1C 00 03 10 00 01");
    EXPECT_EQ(states.sent, std::vector<int>{6});

    bottom.Deliver(Hex("1C 00 02 AA BB"));
    bottom.Deliver(Hex("1C 00 01 CC"));
    // Each state appears twice, once for its request and once for its reply. State 22 is missing
    // because the end of the job is reached without running the handler.
    EXPECT_EQ(states.visited, (std::vector<std::uint32_t>{20, 20, 21, 21}));
    EXPECT_EQ(data->State(), 1u) << "state 22 ends the job";
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(ToHex(record.parsed), "CC");
    EXPECT_TRUE(trace.Contains("CLayerPP_Data: State_End()"));
    EXPECT_EQ(record.calls.back().parameter, 21);
}

// Job 12 has no first state, so connecting leads straight to the error state and no request goes
// out.
TEST_F(DataLayer, UnknownJobEndsInErrOnConnect)
{
    OpenAndConnect(12);
    EXPECT_EQ(data->GetState(), 0u);
    EXPECT_TRUE(bottom.written.empty());
}

// The wait for a connection lasts exactly 15000 ms: still idle at 14999, in error and closed one
// millisecond later.
TEST_F(DataLayer, ConnectTimeOutClosesTheStack)
{
    Build(kJobReadConfig);
    ASSERT_EQ(data->Open(), 1);
    Advance(14999);
    EXPECT_EQ(data->GetState(), 0x300u);
    Advance(1);
    EXPECT_EQ(data->GetState(), 0u);
    EXPECT_EQ(bottom.closes, 1);
    EXPECT_FALSE(host.NextDeadlineMs().has_value()) << "the time-out fires once";
    EXPECT_TRUE(trace.Contains("CLayerPP_Data: OnTimer()."));
}

// Without the timer a failed open would leave the layer reporting idle for good.
TEST_F(DataLayer, ConnectTimeOutIsArmedEvenWhenTheOpenFails)
{
    Build(kJobReadConfig);
    bottom.openResult = 0;
    EXPECT_EQ(data->Open(), 0);
    Advance(15000);
    EXPECT_EQ(data->GetState(), 0u);
}

// The time-out is set before the layer is opened. With 5000, the reply comes at 4999, the layer
// still works at 9998 and fails at 9999, which shows that the second wait counts from the second
// request and not from the connection.
TEST_F(DataLayer, ReplyTimeOutFollowsTheEdition)
{
    for (const int timeout : {5000, 12500, 10000}) {
        SCOPED_TRACE(timeout);
        edition.props.m_iTimeoutReply = timeout;
        OpenAndConnect(kJobReadConfig);
        Advance(timeout - 1);
        EXPECT_EQ(data->GetState(), 0x301u);
        bottom.Deliver(Hex("1C 00 01 00")); // a reply restarts the wait with the next request
        Advance(timeout - 1);
        EXPECT_EQ(data->GetState(), 0x301u);
        Advance(1);
        EXPECT_EQ(data->GetState(), 0u);
        bottom.written.clear();
    }
}

// These replies are too long for their length field, under command 1D without payload, or shorter
// than the three-byte header. The state still runs for each and gets 0, but the record is not
// asked to parse. The job stays in state 4 and may yet take a proper reply.
TEST_F(DataLayer, InvalidRepliesReachNoRecord)
{
    OpenAndConnect(kJobReadConfig);
    for (const char *reply : {"1C 00 02 AA BB CC", "1D 00 00", "1C 00", "1C"}) {
        SCOPED_TRACE(reply);
        bottom.Deliver(Hex(reply));
        EXPECT_EQ(record.calls.size(), 1u) << "only the request was built";
    }
    EXPECT_EQ(states.parses, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(data->State(), 4u);

    // One byte taken out of two makes TransferRecord return 0, although the record itself reported
    // 1.
    record.takes = 1; // takes less than the payload: not accepted
    bottom.Deliver(Hex("1C 00 02 AA BB"));
    EXPECT_EQ(states.parses.back(), 0);
    EXPECT_EQ(data->State(), 4u);
}

// Here the header is complete but announces more than follows, such as 2 bytes with 1 present.
// Unlike the replies of the previous test, this ends the job at once.
TEST_F(DataLayer, AReplyCutShortEndsTheJobInErr)
{
    for (const char *reply : {"1C 00 02 AA", "1D 00 05 00", "1C FF FF"}) {
        SCOPED_TRACE(reply);
        OpenAndConnect(kJobReadConfig);
        bottom.Deliver(Hex(reply));
        EXPECT_EQ(data->GetState(), 0u);
        EXPECT_EQ(record.calls.size(), 1u) << "no record saw it";
        // Lets a full reply time-out pass, to show that no timer or state sends again after the
        // error.
        Advance(edition.props.m_iTimeoutReply);
        EXPECT_EQ(bottom.written.size(), 1u) << "nothing more was sent";
        bottom.written.clear();
        record.calls.clear();
    }
}

// The bottom layer is connected but the data layer still reports idle, so a reply arriving now
// must neither run a state nor reach the record.
TEST_F(DataLayer, AReplyBeforeTheConnectionIsDiscarded)
{
    Build(kJobReadDialInd);
    ASSERT_EQ(data->Open(), 1);
    bottom.ConnectSilently();
    bottom.Deliver(Hex("1C 00 01 CC"));
    EXPECT_EQ(data->GetState(), 0x300u);
    EXPECT_TRUE(states.visited.empty());
    EXPECT_TRUE(record.calls.empty());
}

// The job has two states, so two replies bring it to its end. A disconnect then still replaces
// 0x302 by 0 and leaves both layers closed.
TEST_F(DataLayer, DisconnectEndsInErrAlsoAfterEnd)
{
    OpenAndConnect(kJobReadDialInd);
    bottom.Deliver(Hex("1C 00 01 AA"));
    bottom.Deliver(Hex("1C 00 01 BB"));
    ASSERT_EQ(data->GetState(), 0x302u);
    bottom.Disconnect();
    EXPECT_EQ(data->GetState(), 0u);
    EXPECT_FALSE(data->IsOpen());
    EXPECT_FALSE(bottom.IsOpen());
}

// Modes 2, 4 and 5 send the block under command 1D, mode 3 under 1C. The result is the whole
// frame, 3 header bytes + 5 = 8. Modes outside the known range return 0 and send nothing.
TEST_F(DataLayer, BuildModesSendWritesAndRequests)
{
    OpenAndConnect(kJobReadConfig);
    bottom.written.clear();
    record.block = Hex("21 00 01 05 06");
    for (int mode : {2, 4, 5})
        EXPECT_EQ(data->TransferRecord(mode, &record, 7), 8) << mode;
    EXPECT_EQ(data->TransferRecord(3, &record, 7), 8);
    ASSERT_EQ(bottom.written.size(), 4u);
    EXPECT_EQ(ToHex(bottom.written[0]), "1D 00 05 21 00 01 05 06");
    EXPECT_EQ(ToHex(bottom.written[3]), "1C 00 05 21 00 01 05 06");
    EXPECT_EQ(data->TransferRecord(6, &record, 7), 0);
    EXPECT_EQ(data->TransferRecord(-1, &record, 7), 0);
    EXPECT_EQ(bottom.written.size(), 4u);
}

// The one frame written is the request sent on entry. Its reply timer is gone as well, so an empty
// block leaves the layer without a pending time-out.
TEST_F(DataLayer, NothingBuiltIsNothingSentAndNoTimeOut)
{
    OpenAndConnect(kJobReadConfig);
    record.block.clear();
    EXPECT_EQ(data->TransferRecord(2, &record, 0), 0);
    EXPECT_EQ(bottom.written.size(), 1u);
    EXPECT_FALSE(host.NextDeadlineMs().has_value());
}

// The caller sees 0, as with an empty block, but here a time-out is still running and brings the
// layer to its error state.
TEST_F(DataLayer, AWriteRefusedBelowIsNotSentAndTimesOut)
{
    OpenAndConnect(kJobReadConfig);
    bottom.writeResult = -12; // the link library's "no control program"
    EXPECT_EQ(data->TransferRecord(2, &record, 0), 0);
    Advance(5000);
    EXPECT_EQ(data->GetState(), 0u);
}

// The arguments after the text are index, block code and width. Unlike TransferRecord, the result
// counts the payload without the 3 header bytes: 4 for a read request, and 4 + 1 length byte + 8 =
// 13 for a write.
TEST_F(DataLayer, TransferStringFrames)
{
    OpenAndConnect(kJobReadConfig);
    bottom.written.clear();
    std::string text = "Hallo";
    EXPECT_EQ(data->TransferString(3, &text, 5, 0x2A, 8), 4);
    EXPECT_EQ(data->TransferString(2, &text, 5, 0x2A, 8), 13);
    // Text beyond the width is cut: 4 characters remain, the length byte says 04 and the result is
    // 4 + 1 + 4 = 9. Shorter text is padded with zeros, as "Hallo" is above.
    text = "much too long";
    EXPECT_EQ(data->TransferString(2, &text, 6, 0x2A, 4), 9);
    ASSERT_EQ(bottom.written.size(), 3u);
    EXPECT_EQ(ToHex(bottom.written[0]), "1C 00 04 2A 00 01 05");
    EXPECT_EQ(ToHex(bottom.written[1]), "1D 00 0D 2A 00 01 05 05 48 61 6C 6C 6F 00 00 00");
    EXPECT_EQ(ToHex(bottom.written[2]), "1D 00 09 2A 00 01 06 04 6D 75 63 68");

    // A read reply of the written length is taken, the length byte clamped to the width.
    data->TransferString(3, &text, 5, 0x2A, 8);
    struct Case {
        const char *reply;
        int result;
        const char *text;
    };
    const Case cases[] = {
        {"1C 00 0D 2A 00 01 05 03 41 42 43 00 00 00 00 00", 13, "ABC"},
        {"1C 00 0D 2A 00 01 05 FF 31 32 33 34 35 36 37 38", 13, "12345678"},
        {"1C 00 0D 2A 00 01 06 03 41 42 43 00 00 00 00 00", 0, "-"},      // another index
        {"1C 00 0D 2B 00 01 05 03 41 42 43 00 00 00 00 00", 0, "-"},      // another code
        {"1C 00 0F 2A 00 01 05 03 41 42 43 00 00 00 00 00 00 00", 0, "-"}, // width + 7
        {"1D 00 0D 2A 00 01 05 03 41 42 43 00 00 00 00 00", 0, "-"},      // another command
    };
    // In a running state the handler would hand these replies to the record first and move the job
    // on.
    data->SetState(0); // idle: a reply is fetched but no state runs for it
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        bottom.Deliver(Hex(c.reply));
        // The dash shows that a refused reply leaves the caller's string untouched.
        std::string got = "-";
        EXPECT_EQ(data->TransferString(0, &got, 5, 0x2A, 8), c.result);
        EXPECT_EQ(got, c.text);
    }
}

// Layers are linked from the top down, each lower one receiving the layer above it. The three
// frames written are the connect, the login and, once the state message accepts the session, the
// first request. That request's session length is 8: 2 header bytes + 6 of the data layer.
TEST_F(DataLayer, FirstRequestOverTheSessionStackIsByteExact)
{
    CLayerPP_Spdu spdu(registry);
    CLayerPP_Tpdu tpdu(registry);
    data = std::make_unique<CLayerPP_Data>(registry, nullptr, kJobReadDialInd, edition, &states);
    ASSERT_EQ(spdu.LinkUp(data.get(), "6|Username|PC_Konfiguration"), 1);
    ASSERT_EQ(tpdu.LinkUp(&spdu, 0x80), 1);
    ASSERT_EQ(bottom.LinkUp(&tpdu, 0x40), 1);
    ASSERT_EQ(data->Open(), 1);
    bottom.Connect();
    bottom.Deliver(Hex("03 01 00 00"));
    bottom.Deliver(Hex("02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 06"));
    ASSERT_EQ(bottom.written.size(), 3u);
    EXPECT_EQ(ToHex(bottom.written[2]), "02 F0 80 00 08 03 07 1C 00 03 10 00 01");

    // A message of another session reference reaches the layer as nothing: no reply.
    bottom.Deliver(Hex("02 F0 80 00 06 03 08 1C 00 01 AA"));
    EXPECT_EQ(data->State(), 20u);
    EXPECT_TRUE(states.parses.empty());
    bottom.Deliver(Hex("02 F0 80 00 06 03 07 1C 00 01 AA"));
    // A parse yields the payload bytes taken, here 1, whereas a request yields the length of its
    // frame.
    EXPECT_EQ(states.parses, std::vector<int>{1});
    EXPECT_EQ(data->State(), 21u);

    // Closing from the top logs out once.
    registry.SetWaitStep([this](std::int64_t remaining) { clock.advance(remaining); });
    // Closing waits, and a manual clock stands still by itself, so the wait step has to advance it
    // by the time remaining.
    EXPECT_EQ(data->Close(), 1);
    ASSERT_EQ(bottom.written.size(), 5u) << "the request of state 21, then the logout";
    EXPECT_EQ(ToHex(bottom.written[4]), "02 F0 80 00 12 02 07 05 00 01 06 01 00 09 55 73 65 72 6E 61 6D 65 00");
}

} // namespace
} // namespace protocol::testing
