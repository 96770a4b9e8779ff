// The CAPI layer against a scripted CAPI on a manual clock: what it puts is
// decoded by libcapi20's capiutils, what it gets was coded by them.
#include "protocol/capi/layer_capi.h"
#include "protocol/capi/config_call.h"
#include "protocol/clock_timer_host.h"

#include "fake_capi.h"
#include "layer_fixtures.h"
#include "watching_host.h"

#include <gtest/gtest.h>

#include <map>

namespace protocol::testing {
namespace {

constexpr std::uint32_t kPlci = 0x0201;
// An NCCI carries its PLCI in the low 16 bits: 0x010201 & 0xFFFF is 0x0201. The two constants must
// keep matching if either is changed.
constexpr std::uint32_t kNcci = 0x010201;

// Drives the layer from both sides: `top` opens, writes and closes from above, while `capi` holds
// the queue the layer reads below and the record of what it put. Time moves only through Tick, so
// a queued message stays untouched until a test ticks or calls ReadableProc.
class CapiLayer : public ::testing::Test {
protected:
    void SetUp() override { registry.SetTimerHost(&host); }

    // Builds and links the layer but does not open it. Settings in `capi` and `bindFailure` can
    // still be changed until Open, because the binder reads them when the layer calls it.
    void Make(std::string_view calling = capi::ConfigCallCallingNumber,
              std::string_view called = capi::ConfigCallCalledNumber,
              std::string_view callingSub = capi::ConfigCallCallingSubaddress, std::string_view calledSub = "",
              std::uint16_t cip = capi::ConfigCallCip, CLayerPP_Capi::NotifyCallback notify = nullptr)
    {
        layer = std::make_unique<CLayerPP_Capi>(
            registry, false, calling, called, callingSub, calledSub, cip, true, std::move(notify),
            [this](platform::capi::BindError *error) -> std::unique_ptr<platform::capi::Api> {
                // A null return with the kind filled in is how a binder reports failure. No
                // FakeCapi is created then, so `capi.bound` stays false.
                if (bindFailure != platform::capi::BindError::None) {
                    error->kind = bindFailure;
                    return nullptr;
                }
                // The layer owns this object, but it writes into the fixture's `capi`, which is
                // how a test still sees `released` and `bound` after the layer has destroyed it.
                return std::make_unique<FakeCapi>(capi);
            });
        layer->LinkUp(&top, 0);
    }

    // Moves the clock by exactly one poll interval, so an armed layer polls once.
    void Tick() { RunTimersFor(clock, host, CLayerPP_Capi::kPollMs); }

    // Queues an indication with nothing but its header. `number` is what the layer's response has
    // to echo, so the tests give each indication its own.
    void Indicate(std::uint8_t command, std::uint16_t number, std::uint32_t address)
    {
        _cmsg m;
        capi_cmsg_header(&m, capi.applId, command, CAPI_IND, number, address);
        capi.Queue(m);
    }

    // Queues the answer to one of the layer's requests. 100 is the message number the layer puts
    // on its requests; a non-zero `info` stands for an error from the driver.
    void Confirm(std::uint8_t command, std::uint32_t address, std::uint16_t info = 0, std::uint16_t handle = 0)
    {
        _cmsg m;
        capi_cmsg_header(&m, capi.applId, command, CAPI_CONF, 100, address);
        // capi_cmsg_header clears the whole struct, so these fields have to be set after it.
        m.Info = info;
        m.DataHandle = handle;
        capi.Queue(m);
    }

    // Queues a DATA_B3_IND with its block. `length` changes only the announced DataLength, not the
    // block, so a test can make the two disagree; -1 announces the true size.
    void Data(const Bytes &data, std::uint16_t handle = 9, std::uint16_t number = 0x300, int length = -1)
    {
        _cmsg m;
        capi_cmsg_header(&m, capi.applId, CAPI_DATA_B3, CAPI_IND, number, kNcci);
        m.Data = const_cast<std::uint8_t *>(data.data());
        m.DataLength = std::uint16_t(length < 0 ? data.size() : std::size_t(length));
        m.DataHandle = handle;
        capi.Queue(m, data);
    }

    // Opens and runs the call up to IND_CONNECT.
    void Connect()
    {
        // A test that needs other parameters calls Make first, and its layer is kept.
        if (!layer)
            Make();
        ASSERT_EQ(top.Open(), 1);
        // The whole script is queued in advance, including the answer to a CONNECT_B3_REQ the
        // layer has not put yet. The fake does not check that an answer has a request.
        Confirm(CAPI_CONNECT, kPlci);
        Indicate(CAPI_CONNECT_ACTIVE, 0x201, kPlci);
        Confirm(CAPI_CONNECT_B3, kNcci);
        Indicate(CAPI_CONNECT_B3_ACTIVE, 0x202, kNcci);
        for (int i = 0; i < 4; ++i)
            Tick();
        // Exactly one event: a repeated or additional indication to the top fails here.
        ASSERT_EQ(top.events, std::vector<std::uint32_t>{IND_CONNECT});
        // Drops the call setup, so each test counts its own puts from index 0.
        capi.sent.clear();
    }

    // `layer` is declared last and so destroyed first. That order is needed: a FakeCapi still
    // bound writes to `capi` in its destructor.
    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
    TopProbe top{registry};
    FakeCapiState capi;
    platform::capi::BindError::Kind bindFailure = platform::capi::BindError::None;
    std::unique_ptr<CLayerPP_Capi> layer;
};

TEST_F(CapiLayer, RunsTheCallSequenceInOrderTakingEveryWaitingMessageAtATick)
{
    Make();
    ASSERT_EQ(top.Open(), 1);
    // Open puts the CONNECT_REQ and nothing else; the rest of the sequence waits for the driver's
    // messages.
    ASSERT_EQ(capi.sent.size(), 1u);
    _cmsg req = capi.Decoded(0);
    EXPECT_EQ(req.Command, CAPI_CONNECT);
    EXPECT_EQ(req.Messagenumber, 100);
    EXPECT_EQ(req.ApplId, 17);
    EXPECT_EQ(layer->Manufacturer(), "fake");
    EXPECT_EQ(host.IntervalOf(static_cast<unsigned>(layer->Slot())), CLayerPP_Capi::kPollMs);

    Confirm(CAPI_CONNECT, kPlci);
    Indicate(CAPI_CONNECT_ACTIVE, 0x201, kPlci);
    Confirm(CAPI_CONNECT_B3, kNcci);
    Indicate(CAPI_CONNECT_B3_ACTIVE, 0x202, kNcci);

    Tick();
    EXPECT_EQ(capi.fetches, 5) << "four messages, then the look that finds none";
    EXPECT_EQ(layer->Plci(), kPlci);
    // The CONNECT_REQ from Open plus three puts from this tick: the CONNECT_ACTIVE response, the
    // CONNECT_B3 request that follows it, and the CONNECT_B3_ACTIVE response. The two
    // confirmations are not answered.
    ASSERT_EQ(capi.sent.size(), 4u);
    _cmsg resp = capi.Decoded(1);
    EXPECT_EQ(resp.Command, CAPI_CONNECT_ACTIVE);
    EXPECT_EQ(resp.Subcommand, CAPI_RESP);
    EXPECT_EQ(resp.Messagenumber, 0x201); // a response echoes its indication's number
    EXPECT_EQ(resp.adr.adrPLCI, kPlci);
    _cmsg b3 = capi.Decoded(2);
    EXPECT_EQ(b3.Command, CAPI_CONNECT_B3);
    EXPECT_EQ(b3.Subcommand, CAPI_REQ);
    EXPECT_EQ(b3.Messagenumber, 100);
    // The B3 connection is requested on the PLCI learned from CONNECT_CONF; the NCCI is not used
    // until the driver has assigned one.
    EXPECT_EQ(b3.adr.adrPLCI, kPlci);
    ASSERT_NE(b3.NCPI, nullptr);
    EXPECT_EQ(b3.NCPI[0], 0); // empty
    EXPECT_TRUE(trace.Contains("CLayerPP_Capi: CONNECT_B3_CONF")); // traced only
    _cmsg active = capi.Decoded(3);
    EXPECT_EQ(active.Command, CAPI_CONNECT_B3_ACTIVE);
    EXPECT_EQ(active.Messagenumber, 0x202);
    EXPECT_EQ(active.adr.adrNCCI, kNcci);
    EXPECT_EQ(top.events, std::vector<std::uint32_t>{IND_CONNECT});
    EXPECT_EQ(layer->GetState(), 0xE00u);
    EXPECT_TRUE(trace.Contains("CLayerPP_Capi: OnRx CONNECT"));

    Tick(); // nothing queued: returns at once
    // One more fetch, the look that finds the queue empty.
    EXPECT_EQ(capi.fetches, 6);
}

TEST_F(CapiLayer, TheDriversDescriptorWakesTheLayerAtOnceAndTheTickStays)
{
    WatchingHost watching(host);
    registry.SetTimerHost(&watching);
    // Set before Open, because the watch has to be in place as soon as Open returns.
    capi.descriptor = 42;
    Make();
    ASSERT_EQ(top.Open(), 1);
    const auto slot = static_cast<unsigned>(layer->Slot());
    EXPECT_EQ(watching.watched, (std::map<unsigned, int>{{slot, 42}}));
    EXPECT_EQ(host.IntervalOf(slot), CLayerPP_Capi::kPollMs) << "the tick stays";

    Confirm(CAPI_CONNECT, kPlci);
    Indicate(CAPI_CONNECT_ACTIVE, 0x201, kPlci);
    Confirm(CAPI_CONNECT_B3, kNcci);
    Indicate(CAPI_CONNECT_B3_ACTIVE, 0x202, kNcci);
    const std::int64_t before = clock.monotonicMs();
    // Stands for the host finding the descriptor readable. One call takes all four messages while
    // the manual clock stands still, so the progress cannot come from the tick.
    registry.ReadableProc(slot);
    EXPECT_EQ(clock.monotonicMs(), before);
    ASSERT_EQ(capi.sent.size(), 4u);
    EXPECT_EQ(capi.Decoded(3).Command, CAPI_CONNECT_B3_ACTIVE);
    EXPECT_EQ(top.events, std::vector<std::uint32_t>{IND_CONNECT});

    // A hang-up closes the stack from inside the wake-up: the rest stays queued.
    Indicate(CAPI_DISCONNECT, 0x203, kPlci);
    Indicate(CAPI_CONNECT_ACTIVE, 0x204, kPlci);
    registry.ReadableProc(slot);
    EXPECT_EQ(top.events.back(), IND_DISCONNECT);
    EXPECT_TRUE(watching.watched.empty()) << "Close stops the watch";
    // Two messages were queued and only the DISCONNECT_IND was taken. The loop has to stop once
    // the layer is closed, since its binding is gone by then.
    EXPECT_EQ(capi.incoming.size(), 1u);
    // `watching` is a local and dies before the fixture's registry and layer, so the registry must
    // be given the lasting host again.
    registry.SetTimerHost(&host);
}

TEST_F(CapiLayer, WithoutADescriptorTheLayerKeepsToItsTick)
{
    WatchingHost watching(host);
    registry.SetTimerHost(&watching);
    Make();
    ASSERT_EQ(top.Open(), 1);
    // The fake's descriptor is -1 unless a test sets it, and -1 must not be handed to the host as
    // something to watch.
    EXPECT_TRUE(watching.watched.empty());
    Confirm(CAPI_CONNECT, kPlci);
    Tick();
    EXPECT_EQ(layer->Plci(), kPlci);
    registry.SetTimerHost(&host);
}

TEST_F(CapiLayer, CarriesBlocksBothWaysBehindTheLayer3Header)
{
    Connect();
    const Bytes pi = Hex("03 01 80 00");
    EXPECT_EQ(top.Write(pi.data(), 4), 4);
    ASSERT_EQ(capi.sent.size(), 1u);
    _cmsg req = capi.Decoded(0);
    EXPECT_EQ(req.Command, CAPI_DATA_B3);
    EXPECT_EQ(req.Subcommand, CAPI_REQ);
    EXPECT_EQ(req.adr.adrNCCI, kNcci);
    // The three header bytes 10 00 00 and the four written: 3 + 4 = 7. Write still reports 4, the
    // caller's own bytes.
    EXPECT_EQ(req.DataLength, 7);
    EXPECT_EQ(req.DataHandle, 0);
    EXPECT_EQ(req.Flags, 0);
    EXPECT_EQ(req.Messagenumber, 100);
    // 8 bytes of header, 4 of NCCI, 4 for the 32-bit pointer, 2 each for length, handle and flags,
    // and 8 for the 64-bit pointer make 30.
    EXPECT_EQ(capi.sent[0].bytes.size(), 30u); // the form with the 64-bit data pointer
    EXPECT_EQ(ToHex(capi.sent[0].data), "10 00 00 03 01 80 00");

    top.readOnData = true;
    Data(Hex("10 00 00 41 42"), 9, 0x300);
    Tick();
    ASSERT_EQ(capi.sent.size(), 2u);
    _cmsg resp = capi.Decoded(1);
    EXPECT_EQ(resp.Command, CAPI_DATA_B3);
    EXPECT_EQ(resp.Subcommand, CAPI_RESP);
    // The response returns the driver's handle, 9, which is unrelated to the handles the layer
    // gives its own blocks.
    EXPECT_EQ(resp.DataHandle, 9);
    EXPECT_EQ(resp.Messagenumber, 0x300);
    ASSERT_EQ(top.received.size(), 1u);
    EXPECT_EQ(ToHex(top.received[0]), "41 42");
}

TEST_F(CapiLayer, NoPinReachesTheTraceEitherWay)
{
    Connect();
    // The PIN block (code 31) as a transport data message carries it.
    const Bytes pinWrite = Hex("02 F0 80 00 13 03 07 1D 00 0B 1F 00 01 00 04 31 32 33 34 00 00");
    EXPECT_EQ(top.Write(pinWrite.data(), std::uint32_t(pinWrite.size())), int(pinWrite.size()));
    // Masking may touch only the trace's copy: the block put to the driver still ends in the real
    // digits.
    EXPECT_EQ(ToHex(Bytes(capi.sent[0].data.end() - 6, capi.sent[0].data.end())), "31 32 33 34 00 00");
    top.readOnData = true;
    Bytes reply = Hex("10 00 00 02 F0 80 00 13 03 07 1C 00 0B 1F 00 01 00 04 37 35 39 33 00 00");
    Data(reply);
    Tick();
    ASSERT_EQ(top.received.size(), 1u);
    EXPECT_EQ(ToHex(Bytes(top.received[0].end() - 6, top.received[0].end())), "37 35 39 33 00 00");
    int dumps = 0;
    for (const std::string &line : trace.lines) {
        // The comparison adds 1 for each line that holds four masked bytes, so lines are counted,
        // not digits.
        dumps += line.find("2A 2A 2A 2A") != std::string::npos;
        EXPECT_EQ(line.find("31 32 33 34"), std::string::npos) << line;
        EXPECT_EQ(line.find("37 35 39 33"), std::string::npos) << line;
    }
    EXPECT_EQ(dumps, 2); // the Write() and the Read() dump, both masked
}

TEST_F(CapiLayer, ReadsOnlyWholeBlocksWithTheHeader)
{
    struct Case {
        const char *block;
        int announced; // DataLength in the indication; -1: the block's own
        const char *read;
    };
    // One byte more than the largest block the layer writes, which is 253 + 3 = 256.
    const Bytes big(257, 0x10);
    Connect();
    top.readOnData = true;
    // In order: a good block, one shorter than the header, one with a wrong third header byte, a
    // header with nothing behind it, and a block of 5 bytes announced as 6. Only the first gives
    // the top any data.
    for (Case c : {Case{"10 00 00 41 42", -1, "41 42"}, Case{"10 00", -1, ""}, Case{"10 00 01 41", -1, ""},
                   Case{"10 00 00", -1, ""}, Case{"10 00 00 41 42", 6, ""}}) {
        top.received.clear();
        Data(Hex(c.block), 1, 1, c.announced);
        Tick();
        // The top is told of a bad block too and reads once, getting nothing, so there is one
        // empty entry rather than none.
        ASSERT_EQ(top.received.size(), 1u) << c.block;
        EXPECT_EQ(ToHex(top.received[0]), c.read) << c.block;
    }
    top.received.clear();
    Data(big);
    Tick();
    ASSERT_EQ(top.received.size(), 1u);
    EXPECT_TRUE(top.received[0].empty()); // longer than the receive buffer: dropped
}

TEST_F(CapiLayer, WritesUpTo253BytesAndAtMostFourInFlight)
{
    Connect();
    const Bytes block(254, 0x55);
    // 254 bytes plus the 3 of the header would be 257. The write is refused whole, not cut short,
    // and takes no slot, as the four successful writes below show.
    EXPECT_EQ(top.Write(block.data(), 254), 0);
    EXPECT_TRUE(capi.sent.empty());
    EXPECT_EQ(top.Write(block.data(), 253), 253);
    ASSERT_EQ(capi.sent.size(), 1u);
    EXPECT_EQ(capi.sent[0].data.size(), 256u);
    // With the 253-byte block these make four in flight, the most the layer allows.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(top.Write(block.data(), 1), 1);
    EXPECT_EQ(top.Write(block.data(), 1), 0); // every slot waits for its DATA_B3_CONF
    EXPECT_EQ(capi.sent.size(), 4u);

    Confirm(CAPI_DATA_B3, kNcci, 0, 200); // not a slot of ours: ignored
    Tick();
    EXPECT_EQ(top.Write(block.data(), 1), 0);
    // The error in Info is only traced. The driver is done with the block either way, so its slot
    // must come free, or each error would cost one for good.
    Confirm(CAPI_DATA_B3, kNcci, 0x300A, 0);
    Tick();
    EXPECT_TRUE(trace.Contains("CLayerPP_Capi: Data not accepted!"));
    EXPECT_EQ(top.Write(block.data(), 1), 1);
    // The ring has come round: after handles 0 to 3 the fifth block uses slot 0 again.
    EXPECT_EQ(capi.Decoded(4).DataHandle, 0);
}

TEST_F(CapiLayer, AWriteTheDriverRefusesIsNotReportedAsSent)
{
    Connect();
    // Set only after Connect, whose own puts have to succeed.
    capi.putResult = 0x1103;
    const Bytes block(8, 1);
    // Five tries are one more than the four slots, so if a refused write kept its slot, the write
    // after the loop would fail.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(top.Write(block.data(), 8), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Capi: CAPI_PUT_MESSAGE() fails!"));
    capi.putResult = 0;
    EXPECT_EQ(top.Write(block.data(), 8), 8); // the refused blocks left no slot taken
}

TEST_F(CapiLayer, TheFarEndHangsUp)
{
    Connect();
    // Losing the B3 connection is only answered. The top hears nothing and the layer stays open
    // until the DISCONNECT_IND for the call itself.
    Indicate(CAPI_DISCONNECT_B3, 0x401, kNcci);
    Tick();
    ASSERT_EQ(capi.sent.size(), 1u);
    EXPECT_EQ(capi.Decoded(0).Command, CAPI_DISCONNECT_B3);
    EXPECT_EQ(capi.Decoded(0).Subcommand, CAPI_RESP);
    EXPECT_EQ(capi.Decoded(0).Messagenumber, 0x401);

    Indicate(CAPI_DISCONNECT, 0x402, kPlci);
    Tick();
    // The response must go out before the layer releases its registration, since that ends its use
    // of the driver.
    EXPECT_EQ(capi.Decoded(1).Command, CAPI_DISCONNECT);
    EXPECT_EQ(capi.Decoded(1).Subcommand, CAPI_RESP);
    EXPECT_EQ(capi.Decoded(1).Messagenumber, 0x402);
    EXPECT_EQ(capi.Decoded(1).adr.adrPLCI, kPlci);
    EXPECT_EQ(top.events, (std::vector<std::uint32_t>{IND_CONNECT, IND_DISCONNECT}));
    EXPECT_EQ(layer->GetState(), 0x300u);
    EXPECT_TRUE(capi.released);
    EXPECT_FALSE(capi.bound);
    // A timer left running would keep polling a library the layer no longer holds.
    EXPECT_FALSE(host.IsArmed(unsigned(layer->Slot())));
}

TEST_F(CapiLayer, CloseClearsTheCallAndLetsTheLibraryGo)
{
    Connect();
    EXPECT_EQ(top.Close(), 1);
    ASSERT_EQ(capi.sent.size(), 1u);
    // Close clears the call by its PLCI straight away, with no DISCONNECT_B3_REQ before it, and
    // does not wait for the confirmation.
    _cmsg disc = capi.Decoded(0);
    EXPECT_EQ(disc.Command, CAPI_DISCONNECT);
    EXPECT_EQ(disc.Subcommand, CAPI_REQ);
    EXPECT_EQ(disc.adr.adrPLCI, kPlci);
    EXPECT_EQ(disc.Messagenumber, 100);
    EXPECT_TRUE(capi.released);
    EXPECT_FALSE(capi.bound);
    // A second Close still reports success but puts nothing, so callers need not track whether the
    // layer is open.
    EXPECT_EQ(layer->Close(), 1); // closed already
    EXPECT_EQ(capi.sent.size(), 1u);
}

TEST_F(CapiLayer, OpenFailsWithTheDriversReason)
{
    struct Case {
        platform::capi::BindError::Kind bind;
        unsigned installed, registerResult;
        const char *trace;
    };
    using K = platform::capi::BindError;
    // The rows follow the steps of Open: load the library, find its functions, ask whether CAPI is
    // installed, register. Each row lets the earlier steps pass, so its trace line belongs to the
    // step that failed.
    for (Case c : {Case{K::LoadFailed, 0, 0, "CLayerPP_Capi: CAPI_OpenDll() LoadLibrary(CAPI.DLL) fails!"},
                   Case{K::FunctionMissing, 0, 0, "CLayerPP_Capi: CAPI_OpenDll() GetProcAddress() fails!"},
                   Case{K::None, 0x1009, 0, "CLayerPP_Capi: Open() CAPI_INSTALLED() fails!"},
                   Case{K::None, 0, 0x1008, "CLayerPP_Capi: Open() CAPI_REGISTER() fails!"}}) {
        trace.lines.clear();
        bindFailure = c.bind;
        capi.installed = c.installed;
        capi.registerResult = c.registerResult;
        Make();
        EXPECT_EQ(layer->Open(), 0) << c.trace;
        EXPECT_TRUE(trace.Contains(c.trace)) << c.trace;
        // This extra line comes only from the two binding failures; in the other rows the binding
        // succeeds and a later step fails.
        EXPECT_EQ(trace.Contains("CLayerPP_Capi: Open() CAPI_DllOpen() fails!"), c.bind != K::None) << c.trace;
        // In the last two rows a FakeCapi was bound, so this checks that a failed Open lets it go
        // again.
        EXPECT_FALSE(capi.bound) << c.trace;
        EXPECT_FALSE(capi.released) << c.trace; // nothing was registered
        EXPECT_TRUE(capi.sent.empty());
        EXPECT_EQ(layer->GetState(), 0x300u);
    }
}

TEST_F(CapiLayer, CloseOnANeverOpenedLayerOnlyFrees)
{
    Make();
    EXPECT_EQ(layer->Close(), 1);
    EXPECT_TRUE(trace.Contains("CLayerPP_Capi: CAPI_CloseDll()"));
    EXPECT_TRUE(capi.sent.empty());
}

TEST_F(CapiLayer, TextsOfMoreThan24CharactersAreLeftEmpty)
{
    // One length on each side of the limit: 24 characters still go out whole, while 25 drop the
    // text altogether instead of cutting it.
    const std::string n24(24, '7'), n25(25, '7');
    Make(n25, n24, n25, n24);
    ASSERT_EQ(top.Open(), 1);
    _cmsg req = capi.Decoded(0);
    // A _cstruct holds its length in the first byte and the content after it. A null pointer is
    // read as an empty structure.
    auto content = [](const _cstruct s) { return std::string(s ? reinterpret_cast<const char *>(s + 1) : "", s ? s[0] : 0); };
    EXPECT_EQ(content(req.CalledPartyNumber), "\x80" + n24);
    EXPECT_EQ(content(req.CallingPartyNumber), ""); // the empty structure
    EXPECT_EQ(content(req.CalledPartySubaddress), "\x80" + n24);
    // The subaddress keeps its two leading bytes when its text is dropped, unlike the calling
    // number above, whose whole structure becomes empty.
    EXPECT_EQ(content(req.CallingPartySubaddress), "\xA0\xD0");
}

TEST_F(CapiLayer, AMalformedMessageIsTracedAndDropped)
{
    Connect();
    // QueueRaw skips the coder, which would only build complete messages. The length bytes 0A 00
    // match the 10 bytes given, but after the 8-byte header only 2 of the PLCI's 4 bytes are left.
    capi.QueueRaw(Hex("0A 00 11 00 04 82 05 00 01 02")); // DISCONNECT_IND cut short
    capi.QueueRaw(Hex("0C 00 11 00 05 82 05 00 01 02 00 00"));
    Tick();
    Tick();
    EXPECT_TRUE(trace.Contains("CLayerPP_Capi: UNKNOWN STATE 0482{ 0A 00 11 00 04 82 05 00 01 02 }"));
    EXPECT_TRUE(trace.Contains("CLayerPP_Capi: UNKNOWN STATE 0582"));
    // Neither message gets a response, and the cut-short DISCONNECT_IND must not end the call.
    EXPECT_TRUE(capi.sent.empty());
    EXPECT_EQ(layer->GetState(), 0xE00u);
}

TEST_F(CapiLayer, ANotifyCallbackTakesTheEvents)
{
    std::vector<std::uint32_t> notified;
    Make(capi::ConfigCallCallingNumber, capi::ConfigCallCalledNumber, capi::ConfigCallCallingSubaddress, "",
         capi::ConfigCallCip, [&](std::uint32_t event, std::int32_t word) {
             EXPECT_EQ(word, -1);
             notified.push_back(event);
         });
    ASSERT_EQ(top.Open(), 1);
    // This indication alone is enough for IND_CONNECT; the earlier steps of the call are not
    // needed to raise it.
    Indicate(CAPI_CONNECT_B3_ACTIVE, 1, kNcci);
    Tick();
    EXPECT_EQ(notified, std::vector<std::uint32_t>{IND_CONNECT});
    // The callback replaces the indication to the layer above rather than adding to it.
    EXPECT_TRUE(top.events.empty());
}

} // namespace
} // namespace protocol::testing
