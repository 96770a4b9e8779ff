// The service bottom layer against the simulated client service library, loaded by its path,
// with the library's notifications travelling through the event loop to a notify window that
// forwards them as the main frame does. Behind the library sits a small PABX protocol side.

#include "protocol/svc/layer_svcx.h"

#include "protocol/layer_data.h"
#include "protocol/clock_timer_host.h"
#include "protocol/layer_timer_window.h"
#include "protocol/states/transfer_state_machine.h"
#include "sim/isdn/upper_part_peer.h"
#include "sim/pabx/block_store.h"
#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/golden_records.h"
#include "sim/pabx/pabx_part.h"
#include "sim/svcclient/sim_svc_control.h"

#include "data/all/cdata_all.h"
#include "data/cdata.h"
#include "data/edition_context.h"
#include "platform/message_target.h"

#include "layer_fixtures.h"
#include "value_reads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace protocol::testing {
namespace {

const char *const kSimLibrary = SIM_SVCCLIENT_LIBRARY;

// The PABX's protocol side: takes the transport connect and the login (session reference
// 0x07), answers each session data message from a table of data frames, and keeps what came.
class PabxSide final : public sim::isdn::B3Peer {
public:
    std::vector<Bytes> received(std::span<const std::uint8_t> message) override
    {
        Bytes m(message.begin(), message.end());
        seen.push_back(ToHex(m));
        if (m.size() >= 2 && m[0] == 0x03 && m[1] == 0x01)
            return {Hex("03 01 00 00")};
        // Byte 5 is the message type and byte 6 the session reference. Type 1 is the login.
        if (m.size() > 6 && m[0] == 0x02 && m[5] == 0x01) {
            if (refuseLogin)
                return {Hex("02 F0 80 00 0A 04 00 03 00 01 02 04 00 01 05")};
            // The length 0D counts 13 bytes, the user id added below included. The 07 after the
            // type is the session reference that later data messages must carry.
            Bytes state = Hex("02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01");
            // Before the id lie 02 F0 80, two length bytes, type, reference and the three bytes 05
            // 00 01, which puts it at index 10.
            state.push_back(m[10]); // the user id that logged in
            return {state};
        }
        if (m.size() > 7 && m[0] == 0x02 && m[5] == 0x03 && m[6] == 0x07) {
            // Drops the seven bytes of envelope, so frames and the reply table hold only what the
            // layer above wrote.
            const Bytes frame(m.begin() + 7, m.end());
            frames.push_back(frame);
            const auto it = replies.find(ToHex(frame));
            // Neither a script nor echo means silence, which is how a test brings about an
            // unanswered request.
            if (it == replies.end() && !echo)
                return {};
            const Bytes &reply = it != replies.end() ? it->second : frame;
            Bytes answer = Hex("02 F0 80");
            // The length covers the type and reference bytes as well: a reply of 8 bytes is
            // announced as 00 0A.
            answer.push_back(static_cast<std::uint8_t>((reply.size() + 2) >> 8));
            answer.push_back(static_cast<std::uint8_t>(reply.size() + 2));
            answer.push_back(0x03);
            answer.push_back(0x07);
            answer.insert(answer.end(), reply.begin(), reply.end());
            return {answer};
        }
        // Anything else, the logout for example, is kept in seen but gets no answer.
        return {};
    }
    // Going through Hex and ToHex gives the key the same spelling as the lookup in received. A
    // second script for the same frame replaces the first.
    void On(const char *frame, Bytes reply) { replies[ToHex(Hex(frame))] = std::move(reply); }

    bool refuseLogin = false;
    // Frames without a scripted reply come back as their own reply.
    bool echo = false;
    std::vector<std::string> seen;
    std::vector<Bytes> frames; // the bare data frames, in order
    std::map<std::string, Bytes> replies;
};

class SvcLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads the same file as the layer will, so that the control object fetched here governs
        // the library the layer calls.
        ASSERT_TRUE(simLibrary.loadPath(kSimLibrary)) << simLibrary.lastError();
        const auto controlOf = simLibrary.function<sim::svc::ControlFunction>(sim::svc::kControlExport);
        ASSERT_NE(controlOf, nullptr);
        control = controlOf();
        control->Reset();
        control->SetPabxSide(&pabx);
    }
    void TearDown() override
    {
        // The layer goes first because its destructor still closes and releases through the
        // simulated library.
        layer.reset();
        control->Reset();
    }

    CLayerPP_SvcX &Make(bool openAtStart, std::uint32_t kind = 0, std::string library = kSimLibrary)
    {
        // The new layer is built before the assignment destroys the old one, so its QueryInterface
        // stands in the call list ahead of the old one's Close and Release. The null name selects
        // the default, which PathLoader ignores.
        layer = std::make_unique<CLayerPP_SvcX>(registry, frame.handle(), &message, openAtStart, kind, nullptr,
                                                svc::SvcLibrary::PathLoader(library));
        return *layer;
    }
    // Time passes on the manual clock while the loop delivers what is due.
    void Run(std::int64_t ms)
    {
        // Run(0) only delivers what is queued already. Longer times pass in steps of 10 ms with a
        // pump after each, so a 50 ms timer is met at the fifth step.
        loop.pump();
        for (std::int64_t i = 0; i < ms; i += 10) {
            clock.advance(10);
            loop.pump();
        }
    }
    std::vector<std::string> Calls() const { return control->Calls(); }
    bool Called(const std::string &call) const
    {
        const auto calls = Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // The order of these members matters: the loop and registry refer to the clock, and the timers
    // to both of them, so each is built after what it uses and destroyed before it.
    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    LayerTimerWindow timers{loop, registry};
    // Stays 0 until the library's Open writes its notification id, and the frame forwards nothing
    // while it is 0.
    std::uint32_t message = 0;
    std::unique_ptr<CLayerPP_SvcX> layer;
    // The main frame: hands every notification of the library to the layer.
    platform::CallbackTarget frame{loop, "Frame", "", [this](const platform::Message &m) -> platform::LResult {
                                       // Splits the words as NotificationWord joins them: a wParam
                                       // of 0x00040009 is code 9, SVC_DATARECEIVED, with 4 bytes
                                       // waiting.
                                       if (m.id == message && message != 0 && layer)
                                           layer->OnRx(static_cast<std::uint32_t>(m.wParam & 0xFFFF), -1,
                                                       static_cast<std::uint32_t>((m.wParam >> 16) & 0xFFFF),
                                                       static_cast<std::uint32_t>(m.lParam));
                                       return 0;
                                   }};
    PabxSide pabx;
    platform::Library simLibrary;
    sim::svc::SimSvcControl *control = nullptr;
    TopProbe probe{registry};
};

TEST_F(SvcLayer, OpenConnectsAndTheConnectionReachesTheStack)
{
    CLayerPP_SvcX &svc = Make(false);
    ASSERT_EQ(svc.LinkUp(&probe, 0), 1);
    EXPECT_EQ(svc.GetState(), 0x300u);
    ASSERT_EQ(svc.Open(), 1);
    EXPECT_TRUE(probe.events.empty()) << "the library reports the connection later, never inside Connect";
    // The notification was posted during Open, so one pump without any time passing is enough to
    // deliver it.
    Run(0);
    EXPECT_EQ(probe.events, (std::vector<std::uint32_t>{IND_CONNECT}));
    EXPECT_EQ(svc.GetState(), IND_CONNECT);
    EXPECT_NE(message, 0u) << "Open wrote the notification message id";
    // The simulated library's first connection has the handle 0x101, which the other tests count
    // on too.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"QueryInterface 0", "Open", "Connect 00000101"}));
    EXPECT_EQ(pabx.seen.front(), "03 01 80 00");
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: Open() Svc.Connect()"));

    // Without open at start, Close runs both steps of Shut: the connection ends, then the library
    // closes.
    svc.Close();
    EXPECT_EQ(Calls().back(), "Close");
    EXPECT_TRUE(Called("Disconnect 00000101"));
    // The 07 in the seventh byte is the session reference that PabxSide gave in its login reply.
    EXPECT_EQ(pabx.seen.back(), "02 F0 80 00 12 02 07 05 00 01 01 01 00 09 55 73 65 72 6E 61 6D 65 00")
        << "the service side logs out";
    EXPECT_EQ(svc.GetState(), 0x300u);
}

TEST_F(SvcLayer, TheKindPicksTheServiceIndex)
{
    for (const auto &[kind, call] : std::vector<std::pair<std::uint32_t, const char *>>{
             {0, "QueryInterface 0"}, {1, "QueryInterface 2"}, {2, "QueryInterface 1"}, {3, "QueryInterface 6"},
             {9, "QueryInterface 0"}}) {
        // Empties the call list, so its first entry is the QueryInterface of the layer made next.
        control->Reset();
        Make(false, kind);
        EXPECT_EQ(Calls().front(), call) << kind;
    }
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: Constructor() unknown Service use Config as default!"));
}

TEST_F(SvcLayer, EachKindLogsInWithTheUserIdOfItsService)
{
    // Configuration, charges, download, phone book.
    for (const auto &[kind, userId] : std::vector<std::pair<std::uint32_t, const char *>>{
             {0, "01"}, {1, "07"}, {2, "02"}, {3, "08"}}) {
        pabx.seen.clear();
        Make(false, kind);
        ASSERT_EQ(layer->Open(), 1);
        Run(0);
        // The first message is the transport connect and the second the login, so fewer than two
        // means that no login was sent.
        ASSERT_GE(pabx.seen.size(), 2u) << kind;
        // The login: 02 F0 80, its length, type 1, reference 0, then parameter 5 with the user id.
        EXPECT_EQ(pabx.seen[1].substr(15, 17), std::string("01 00 05 00 01 ") + userId) << kind;
        // Destroyed here and not by the next Make, which runs after seen is cleared; what the old
        // layer sends at its end would otherwise mix with the new login.
        layer.reset();
    }
}

TEST_F(SvcLayer, AnOfferedCallAnsweredWithARefusalStillLogsIn)
{
    svc::SvcLibrary library(svc::SvcLibrary::PathLoader(kSimLibrary));
    ASSERT_EQ(library.Bind("SVCZELKO.DLL", svc::kServiceLcr), svc::BindResult::Bound);
    // The id goes to a local variable, so message stays 0 and the frame forwards none of these
    // notifications to a layer.
    std::uint32_t id = 0;
    ASSERT_EQ(library.Interface()->Open(frame.handle(), &id, 0), 0);
    const std::uint32_t connection = control->CallIn();
    ASSERT_NE(connection, 0u);
    // Accept is 0 here, a refusal. No pump follows before the check, so the login must have gone
    // out by the time this call returns.
    EXPECT_EQ(library.Interface()->ConnectResp(connection, 0, 0, nullptr, nullptr, 0), 0);
    ASSERT_GE(pabx.seen.size(), 2u);
    EXPECT_EQ(pabx.seen[1].substr(15, 17), "01 00 05 00 01 04") << "LCR's user id";
}

TEST_F(SvcLayer, OpenAtStartTakesAnIncomingCallAndReportsIt50msAfterOpen)
{
    CLayerPP_SvcX &svc = Make(true);
    EXPECT_TRUE(svc.IsOpen()) << "open from the start";
    const std::uint32_t call = control->CallIn();
    // The pump delivers the offer, the layer answers it, and SVC_CONNECTED follows, all before
    // anything is linked above the layer.
    Run(0);
    EXPECT_TRUE(Called("ConnectResp 00000101"));
    EXPECT_TRUE(svc.IsConnected());
    EXPECT_TRUE(svc.IsIncoming());
    EXPECT_EQ(svc.Connection(), call);

    // The stack is linked only now and has missed the connection's IND_CONNECT, which is the case
    // the deferred report exists for.
    ASSERT_EQ(svc.LinkUp(&probe, 0), 1);
    ASSERT_EQ(svc.Open(), 1);
    // 40 ms must bring nothing, and the 10 ms after them reach kDeferredConnectMs.
    Run(40);
    EXPECT_TRUE(probe.events.empty());
    Run(10);
    EXPECT_EQ(probe.events, (std::vector<std::uint32_t>{IND_CONNECT}));
    Run(200);
    EXPECT_EQ(probe.events.size(), 1u) << "the deferred report fires once";
    EXPECT_FALSE(Called("Connect 00000102")) << "no second connection";

    // The end of the transfer keeps the call and the library.
    svc.Close();
    // Shut(true) spares this call because it is incoming and the library was open from the start.
    EXPECT_TRUE(svc.IsConnected());
    EXPECT_TRUE(svc.IsOpen());
    EXPECT_FALSE(Called("Disconnect 00000101"));
    EXPECT_FALSE(Called("Close"));

    // The user's disconnect ends the call; the library stays open from the start.
    EXPECT_EQ(svc.Disconnect(-1), 1);
    EXPECT_TRUE(Called("Disconnect 00000101"));
    EXPECT_FALSE(Called("Close"));
    // Nothing was pumped since Disconnect, so this event comes from the layer itself and not from
    // the library's notice.
    EXPECT_EQ(probe.events.back(), IND_DISCONNECT);
    EXPECT_EQ(svc.Connection(), 0u);
    // Delivers the library's notice for 0x101. The layer's handle is 0 by now, so OnRx treats the
    // notice as foreign.
    Run(0);
    EXPECT_EQ(probe.events.size(), 2u) << "the library's own notice of that end moves nothing";
}

TEST_F(SvcLayer, DisconnectWithoutOpenAtStartClosesTheLibraryToo)
{
    CLayerPP_SvcX &svc = Make(false);
    ASSERT_EQ(svc.Open(), 1);
    Run(0);
    svc.Disconnect(-1);
    // The connection must end before the library closes, so the whole list is compared in order.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"QueryInterface 0", "Open", "Connect 00000101",
                                                 "Disconnect 00000101", "Close"}));
    EXPECT_FALSE(svc.IsOpen());
}

TEST_F(SvcLayer, CloseWhileTheConnectionIsSetUpEndsIt)
{
    CLayerPP_SvcX &svc = Make(true);
    ASSERT_EQ(svc.Open(), 1);
    // The connection is outgoing, so Shut(true) does not spare it although the library is open
    // from the start.
    svc.Close(); // before SVC_CONNECTED arrived
    EXPECT_TRUE(Called("Disconnect 00000101"));
    Run(0);
    EXPECT_FALSE(svc.IsConnected()) << "the late SVC_CONNECTED names a connection the layer gave up";
    // With the handle cleared, Open sets up a new connection instead of waiting for the abandoned
    // one.
    ASSERT_EQ(svc.Open(), 1);
    EXPECT_TRUE(Called("Connect 00000102"));
}

TEST_F(SvcLayer, NotificationsForOtherConnectionsAndUnknownCodesMoveNothing)
{
    CLayerPP_SvcX &svc = Make(false);
    ASSERT_EQ(svc.LinkUp(&probe, 0), 1);
    ASSERT_EQ(svc.Open(), 1);
    Run(0);
    ASSERT_EQ(probe.events.size(), 1u);
    const std::uint32_t mine = svc.Connection();

    // The layer holds 0x101, so this handle is 0x108 and belongs to no connection of the test.
    control->Post(svc::SVC_DISCONNECT_IND, 0, mine + 7);
    control->Post(svc::SVC_DATARECEIVED, 4, mine + 7);
    // An offer that comes while another connection is held must be left unanswered, hence the
    // check for ConnectResp 00000108 below.
    control->Post(svc::SVC_CONNECT_IND, 0, mine + 7);
    // Code 7 is none of the defined notification codes and ends in the default branch, which only
    // traces it.
    control->Post(7, 0, mine);
    control->Post(svc::SVC_DATASENT, 0, mine);
    Run(0);
    EXPECT_EQ(probe.events.size(), 1u);
    EXPECT_TRUE(svc.IsConnected());
    EXPECT_EQ(svc.Connection(), mine);
    EXPECT_FALSE(Called("ConnectResp 00000108"));
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: OnRx SVC_???: 0x00000007"));
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: OnRx SVC_DATASENT"));

    // Unlike the posted notices above, this one concerns the connection the layer holds, so it
    // must reach the probe.
    control->HangUp();
    Run(0);
    EXPECT_EQ(probe.events.back(), IND_DISCONNECT);
    EXPECT_FALSE(svc.IsOpen()) << "the far end's hang-up closes the library";
}

TEST_F(SvcLayer, DataTravelsBareBothWays)
{
    pabx.On("1C 00 03 10 00 01", Hex("1C 00 05 10 00 01 00 2A"));
    CLayerPP_SvcX &svc = Make(false);
    // Makes the probe call Read from inside IND_DATA, which works only because OnRx stores the
    // length before passing the notice up.
    probe.readOnData = true;
    ASSERT_EQ(svc.LinkUp(&probe, 0), 1);
    ASSERT_EQ(svc.Open(), 1);
    Run(0);
    const Bytes request = Hex("1C 00 03 10 00 01");
    EXPECT_EQ(svc.Write(request.data(), request.size()), 6);
    // The service side adds the envelope: 00 08 is the frame's 6 bytes plus the type 03 and the
    // reference 07.
    EXPECT_EQ(pabx.seen.back(), "02 F0 80 00 08 03 07 1C 00 03 10 00 01");
    // The answer is announced by a posted notification, so it reaches the probe only with this
    // pump.
    Run(0);
    EXPECT_EQ(probe.received, (std::vector<Bytes>{Hex("1C 00 05 10 00 01 00 2A")}));
    EXPECT_EQ(probe.events, (std::vector<std::uint32_t>{IND_CONNECT, IND_DATA}));
}

TEST_F(SvcLayer, AFrameLongerThanTheBufferIsRefusedWhole)
{
    Bytes longReply = Hex("1C 01 29");
    // The frame's own length field agrees with its size: 0x0129 is 297, and the three leading
    // bytes make 300.
    longReply.resize(300, 0x55);
    pabx.On("1C 00 03 10 00 01", longReply);
    pabx.On("1C 00 03 10 00 02", Hex("1C 00 05 10 00 02 00 2B"));
    CLayerPP_SvcX &svc = Make(false);
    probe.readOnData = true;
    ASSERT_EQ(svc.LinkUp(&probe, 0), 1);
    ASSERT_EQ(svc.Open(), 1);
    Run(0);
    const Bytes first = Hex("1C 00 03 10 00 01");
    ASSERT_EQ(svc.Write(first.data(), first.size()), 6);
    Run(0);
    // The probe's buffer takes 256 of the 300 bytes, so 44 are left for Discard to fetch.
    EXPECT_TRUE(Called("ReceiveData 00000101 256")) << "asks for no more than the buffer holds";
    EXPECT_EQ(probe.received, (std::vector<Bytes>{Bytes{}})) << "the read gives nothing";
    EXPECT_EQ(control->Waiting(svc.Connection()), 0u) << "nothing of it is left behind";

    // A second exchange shows what leftover bytes would spoil: they would be read as the start of
    // this reply.
    const Bytes second = Hex("1C 00 03 10 00 02");
    ASSERT_EQ(svc.Write(second.data(), second.size()), 6);
    Run(0);
    EXPECT_EQ(probe.received.back(), Hex("1C 00 05 10 00 02 00 2B")) << "the next reply is in step";
}

TEST_F(SvcLayer, LibraryFailuresEndTheOperation)
{
    struct Row {
        const char *failing;
        const char *trace;
    };
    for (const Row &row : {Row{"Open", "CLayerPP_SvcX: Open() Svc.Open() fails!"},
                           Row{"Connect", "CLayerPP_SvcX: Open() Svc.Connect() fails!"}}) {
        control->Reset();
        // Set again in each round so that the PABX side stands behind the library after the Reset.
        control->SetPabxSide(&pabx);
        CLayerPP_SvcX &svc = Make(false);
        // Make(false) does not open the library, so the failure is met inside svc.Open(), where
        // the expected trace line comes from.
        control->FailNext(row.failing);
        EXPECT_EQ(svc.Open(), 0) << row.failing;
        EXPECT_TRUE(trace.Contains(row.trace)) << row.failing;
        // When Connect fails, the library has been opened already, and Open must close it again
        // before returning 0.
        EXPECT_FALSE(svc.IsOpen()) << row.failing;
    }

    // A refused login at the PABX ends the set-up with SVC_DISCONNECT.
    pabx.refuseLogin = true;
    CLayerPP_SvcX &svc = Make(false);
    ASSERT_EQ(svc.LinkUp(&probe, 0), 1);
    ASSERT_EQ(svc.Open(), 1);
    // Open itself returned 1, since it only begins the set-up; the refusal arrives as a
    // notification in this pump.
    Run(0);
    EXPECT_EQ(probe.events, (std::vector<std::uint32_t>{IND_DISCONNECT}));
    EXPECT_EQ(svc.Connection(), 0u);

    // Send and receive failures give 0 to the layer above.
    pabx.refuseLogin = false;
    // The same object can open again because SVC_DISCONNECT set its handle to 0; otherwise Open
    // would return without calling Connect.
    ASSERT_EQ(svc.Open(), 1);
    Run(0);
    control->FailNext("SendData");
    const Bytes frame = Hex("1C 00 03 10 00 01");
    EXPECT_EQ(svc.Write(frame.data(), frame.size()), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: Write() Svc.SendData() fails!"));
    std::uint8_t buffer[256];
    control->FailNext("ReceiveData");
    // The notice is made by hand, so Read has 4 bytes to ask for although the PABX sent none.
    svc.OnRx(svc::SVC_DATARECEIVED, -1, 4, svc.Connection());
    EXPECT_EQ(svc.Read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: Read() Svc.ReceiveData() fails!"));
}

TEST_F(SvcLayer, AFailedAnswerToAnOfferedCallLetsItGo)
{
    CLayerPP_SvcX &svc = Make(true);
    // Affects one call only, so the second offer below is answered normally.
    control->FailNext("ConnectResp");
    control->CallIn();
    Run(0);
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: OnRx() Svc.ConnectResp() fails!"));
    EXPECT_EQ(svc.Connection(), 0u);
    // Had the first call stayed in m_connection, OnRx would treat this offer as foreign and leave
    // it to the library.
    const std::uint32_t next = control->CallIn();
    Run(0);
    EXPECT_EQ(svc.Connection(), next) << "the next call is taken";
    EXPECT_TRUE(svc.IsConnected());
}

TEST_F(SvcLayer, SvcExistOpensAndClosesTheService)
{
    EXPECT_EQ(Make(false).SvcExist(), 1);
    // The probe opens and closes the library itself, without any connection.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"QueryInterface 0", "Open", "Close"}));
    EXPECT_EQ(Make(true).SvcExist(), 1) << "open already";

    // A layer made without open at start does not use up this failure in its constructor, so it
    // strikes SvcExist's own Open.
    control->FailNext("Open");
    EXPECT_EQ(Make(false).SvcExist(), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: SvcExist() Svc.Open() fails!"));

    // The library still loads but gives no interface. The operations below must then return 0
    // instead of calling through a null pointer.
    control->SetAvailable(false);
    CLayerPP_SvcX &none = Make(false);
    EXPECT_FALSE(none.HasInterface());
    EXPECT_EQ(none.SvcExist(), 0);
    EXPECT_EQ(none.Open(), 0);
    EXPECT_EQ(none.ConfigDialog(), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: SvcExist() Svc Object don't exist"));
    EXPECT_TRUE(trace.Contains("CLayerPP_SvcX: Constructor() m_pSVC NULL-Pointer!"));

    // Here the library does not load at all, which ends in the same null interface by an earlier
    // step of Bind.
    EXPECT_EQ(Make(false, 0, "/nonexistent/libsvcclient-sim.so").SvcExist(), 0);
}

TEST_F(SvcLayer, ConfigDialogReportsTheLibrarysAnswer)
{
    CLayerPP_SvcX &svc = Make(false);
    EXPECT_EQ(svc.ConfigDialog(), 1);
    control->FailNext("ConfigDialog");
    EXPECT_EQ(svc.ConfigDialog(), 0);
}

TEST_F(SvcLayer, TheDestructorClosesAndReleases)
{
    Make(true);
    layer.reset();
    // Close comes from the layer's destructor and Release from Unbind, in that order, since
    // Release ends the object.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"QueryInterface 0", "Open", "Close", "Release"}));
}


// Puts a data layer with a job of two scripted reads on top of the service layer, so that its
// progress, end and failure can be watched over the library.
class SvcTransfer : public SvcLayer {
protected:
    void SetUp() override
    {
        SvcLayer::SetUp();
        // Waiting moves the manual clock forward by the time that remains, so a wait inside the
        // registry passes no real time.
        registry.SetWaitStep([this](std::int64_t remaining) { clock.advance(remaining); });
        pabx.On("1C 00 04 10 00 01 00", Hex("1C 00 05 10 00 01 00 2A"));
        pabx.On("1C 00 04 10 00 01 01", Hex("1C 00 05 10 00 01 01 2B"));
        // Matches the two scripted blocks, so that the job reaches 100 percent with the second
        // reply.
        data.Progress().total = 2;
    }
    void TearDown() override
    {
        // The data layer is a member and outlives the service layer, which the base TearDown
        // destroys; the link between them is cut first.
        data.Unlink();
        SvcLayer::TearDown();
    }

    // Each member uses those above it: the states fill the record, and the data layer runs the
    // states in this edition.
    EditionContext edition;
    ValueRecord record;
    TwoReads states{record};
    CLayerPP_Data data{registry, nullptr, kJobReadDialInd, edition, &states};
};

TEST_F(SvcTransfer, AJobRunsToItsEndOverTheLibrary)
{
    CLayerPP_SvcX &svc = Make(false);
    ASSERT_EQ(svc.LinkUp(&data, 0), 1);
    ASSERT_EQ(data.Open(), 1);
    Run(100);
    // 0x302 is the state of a job that came to its end, 0x301 that of one still running; the
    // failing jobs below end in 0.
    EXPECT_EQ(data.GetState(), 0x302u);
    EXPECT_EQ(data.GetProgress(), 100);
    // The values are the last bytes of the two scripted replies, in the order of the requests.
    EXPECT_EQ(record.values, (std::vector<int>{0x2A, 0x2B}));
    data.Close();
    EXPECT_TRUE(Called("Disconnect 00000101"));
    EXPECT_EQ(Calls().back(), "Close");
}

TEST_F(SvcTransfer, AnIncomingCallCarriesTheJobAndSurvivesIt)
{
    CLayerPP_SvcX &svc = Make(true);
    // The call comes in and is answered before the data layer exists in the stack, as when the
    // PABX calls ahead of a transfer.
    control->CallIn();
    Run(0);
    ASSERT_EQ(svc.LinkUp(&data, 0), 1);
    ASSERT_EQ(data.Open(), 1);
    // Includes the 50 ms until the deferred report, without which the job would not begin to send.
    Run(100);
    EXPECT_EQ(data.GetState(), 0x302u);
    data.Close();
    // Closing the job goes through Shut(true), so the PABX's call outlasts the transfer.
    EXPECT_TRUE(svc.IsConnected());
    EXPECT_FALSE(Called("Disconnect 00000101"));
}

TEST_F(SvcTransfer, AFarEndHangUpEndsTheJobInErr)
{
    // Without this script the PABX stays silent on the second request, which holds the job in
    // 0x301 until the hang-up.
    pabx.replies.erase(ToHex(Hex("1C 00 04 10 00 01 01")));
    CLayerPP_SvcX &svc = Make(false);
    ASSERT_EQ(svc.LinkUp(&data, 0), 1);
    ASSERT_EQ(data.Open(), 1);
    Run(100);
    ASSERT_EQ(data.GetState(), 0x301u) << "the second block is never answered";
    control->HangUp();
    Run(0);
    EXPECT_EQ(data.GetState(), 0u);
    EXPECT_FALSE(svc.IsOpen());
}

TEST_F(SvcTransfer, ASilentPabxEndsTheJobAfterTheReplyTimeOut)
{
    pabx.replies.erase(ToHex(Hex("1C 00 04 10 00 01 01")));
    Make(false).LinkUp(&data, 0);
    ASSERT_EQ(data.Open(), 1);
    // This run and the next bracket the reply time-out: the job still waits after 4900 ms and has
    // given up by 5100 ms.
    Run(4900);
    EXPECT_EQ(data.GetState(), 0x301u);
    Run(200);
    EXPECT_EQ(data.GetState(), 0u);
    // The time-out must also end the connection, since the far end did not.
    EXPECT_TRUE(Called("Disconnect 00000101"));
}

// Whole jobs on a whole configuration: over the client library they send the same frames and
// end in the same state as over any other bottom layer, here a scripted one. The PABX answers
// every frame with the frame itself.
class SvcWholeJobs : public SvcLayer {
protected:
    // What two runs of a job are compared by: the end state, the progress and the bare frames in
    // the order sent.
    struct Outcome {
        std::uint32_t state = 0;
        int progress = 0;
        std::vector<Bytes> frames;
    };

    Outcome OverTheLibrary(std::uint32_t job)
    {
        // Every frame without a script now comes back as its own reply, so a job is not stopped by
        // a missing answer.
        pabx.echo = true;
        EditionContext edition; // a read refills it: every run starts from the default
        ScopedEditionContext current{edition};
        CData_All all;
        TransferStateMachine states;
        CLayerPP_Data data(registry, &all, job, edition, &states);
        CLayerPP_SvcX &svc = Make(false);
        svc.LinkUp(&data, 0);
        EXPECT_EQ(data.Open(), 1);
        loop.pump(); // the connection comes up
        // The limit of 100 rounds keeps a stuck job from hanging the test; its state is then still
        // 0x301 and fails the comparison. The clock stands still here, so no time-out can end the
        // job instead.
        for (int round = 0; round < 100 && data.GetState() == 0x301u; ++round)
            loop.pump();
        // Taken before Close, so the outcome shows how the job itself ended.
        Outcome out{data.GetState(), data.GetProgress(), pabx.frames};
        data.Close();
        // The service layer is linked to the local data layer and belongs to the fixture, so it
        // has to go before data leaves its scope.
        layer.reset();
        return out;
    }

    Outcome OverAScriptedBottom(std::uint32_t job, std::function<Bytes(const Bytes &)> answer = nullptr)
    {
        // A registry and timer host of its own keep this run apart from the fixture's layers;
        // clock and trace are shared.
        LayerRegistry scriptedRegistry{clock, trace};
        ClockTimerHost host{clock, [&](unsigned id) { scriptedRegistry.TimerProc(id); }};
        scriptedRegistry.SetTimerHost(&host);
        EditionContext edition;
        ScopedEditionContext current{edition};
        CData_All all;
        TransferStateMachine states;
        CLayerPP_Data data(scriptedRegistry, &all, job, edition, &states);
        ScriptedBottom bottom(scriptedRegistry);
        bottom.LinkUp(&data, 0);
        EXPECT_EQ(data.Open(), 1);
        bottom.Connect();
        // Delivering a reply can make the job write its next frame, so the size is read anew each
        // time and the loop ends when no frame is left unanswered.
        for (std::size_t answered = 0; answered < bottom.written.size() && data.GetState() == 0x301u;)
        {
            const Bytes &frame = bottom.written[answered++];
            // Both branches yield a separate copy of the bytes. That matters because written may
            // grow, and move its elements, while the reply is being delivered.
            bottom.Deliver(answer ? answer(frame) : frame);
        }
        Outcome out{data.GetState(), data.GetProgress(), bottom.written};
        data.Close();
        return out;
    }
};

TEST_F(SvcWholeJobs, ReadingAndSendingTheConfigurationGoAsOverOtherMedia)
{
    // A send asks for the access PIN first (global block 2 of the oldest firmware, which an
    // echoed identity gives); it must come as a block, not as the request's echo.
    // A read needs the model (port 2 of the base board) and the identity as blocks too; the
    // identity names no firmware, as an echo would.
    const std::map<std::string, Bytes> replies = {
        {"1C 00 03 11 00 01", Hex("1C 00 09 11 00 01 00 04 37 35 39 33")},
        {"1C 00 05 01 00 01 00 02", sim::pabx::Frame(0x1C, sim::pabx::golden::NoPort(0, 2))},
        {"1C 00 03 10 00 01", sim::pabx::Frame(0x1C, sim::pabx::golden::Identity("", "", "", 0))},
    };
    // The same replies serve both runs: the PABX side's table for the library, and the lambda
    // below for the scripted bottom.
    for (const auto &[request, reply] : replies)
        pabx.On(request.c_str(), reply);
    const auto answer = [&](const Bytes &frame) {
        for (const auto &[request, reply] : replies)
            if (frame == Hex(request.c_str()))
                return reply;
        // Echoes what has no script, as pabx.echo does in the run over the library.
        return frame;
    };
    for (const std::uint32_t job : {kJobReadConfig, kJobSendConfig}) {
        SCOPED_TRACE(job);
        // The PABX side collects frames across runs, so those of the previous job must go before
        // the lists are compared.
        pabx.frames.clear();
        const Outcome reference = OverAScriptedBottom(job, answer);
        const Outcome library = OverTheLibrary(job);
        EXPECT_EQ(reference.state, 0x302u) << "the job came to its end";
        EXPECT_EQ(library.state, reference.state);
        EXPECT_EQ(library.progress, reference.progress);
        // Equal lists prove little if both runs stop early, so a minimum length is asked for as
        // well.
        EXPECT_GT(library.frames.size(), 100u);
        // Has to stop the test on a difference, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(library.frames.size(), reference.frames.size());
        for (std::size_t i = 0; i < reference.frames.size(); ++i)
            ASSERT_EQ(ToHex(library.frames[i]), ToHex(reference.frames[i])) << "frame " << i;
    }
}

TEST_F(SvcWholeJobs, TheSimulatorsPabxServesAConfigurationReadOverTheLibrary)
{
    sim::pabx::BlockStore store;
    sim::pabx::LoadGolden(store, sim::pabx::Firmware::V420);
    sim::pabx::SessionCore core(store);
    sim::pabx::PabxPart part(core);
    sim::isdn::UpperPartPeer side(part);
    // Takes the place of the scripted PabxSide, whose frames stay empty in this test; the frames
    // are read from the store instead.
    control->SetPabxSide(&side);
    const Outcome library = OverTheLibrary(kJobReadConfig);
    EXPECT_EQ(library.state, 0x302u);
    EXPECT_EQ(library.progress, 100);

    // A second store with the same content answers the scripted run, so the first one's record
    // holds only frames that came over the library.
    sim::pabx::BlockStore direct;
    sim::pabx::LoadGolden(direct, sim::pabx::Firmware::V420);
    const Outcome reference =
        OverAScriptedBottom(kJobReadConfig, [&](const Bytes &frame) { return direct.Answer(frame); });
    EXPECT_EQ(reference.state, 0x302u);
    EXPECT_EQ(store.Frames(), reference.frames) << "the same frames reach the PABX";
}

// Runs a program and gives its output.
std::string OutputOf(const std::string &command)
{
    std::string text;
    // The command goes through a shell, so it may set environment variables and redirect. Only
    // standard output is collected, and a command that cannot be started gives an empty text.
    if (FILE *p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // A single read may return only part of the output, so reading goes on until fread gives
        // 0.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

TEST(SvcLibrary, AProgramInTheRoadFolderLoadsTheSimulatedLibraryByItsRoleName)
{
    // The probe runs as a process of its own, so the program folder it searches is ROAD_DIR and
    // not that of this test.
    EXPECT_EQ(OutputOf(std::string(ROAD_DIR) + "/svc_road_probe"), "bound\n");
    platform::Library programs;
    ASSERT_TRUE(programs.loadPath(std::string(PROGRAM_DIR) + "/libsvcclient.so")) << programs.lastError();
    EXPECT_NE(programs.symbol("QueryInterface"), nullptr);
    // The control export marks the simulated library, so its absence shows which of the two lies
    // in the program folder.
    EXPECT_EQ(programs.symbol("SimSvcControl"), nullptr)
        << "the program folder's library is the real one, never the simulated one";
    EXPECT_EQ(std::filesystem::path(SIM_SVCCLIENT_LIBRARY), std::filesystem::path(ROAD_DIR) / "libsvcclient.so");
}

TEST(SvcLibrary, TheSimulatedLibraryOfARealProcessMakesItsOwnPabx)
{
    // The blank at the end lets the service index follow as an argument: 0 is configuration and 2
    // charges, as in the kService constants.
    const std::string probe = std::string(ROAD_DIR) + "/svc_road_probe ";
    const std::string pabx = "PABXSIM_SVCCLIENT_PABX='--pabx 420' ";
    // Set in front of the command, so it holds for that one process and the first call below runs
    // without it.
    EXPECT_EQ(OutputOf(probe + "0"), "bound\ndisconnected\n") << "no PABX behind it";
    EXPECT_EQ(OutputOf(pabx + probe + "0"), "bound\nconnected\n") << "its configuration store";
    EXPECT_EQ(OutputOf(pabx + probe + "2"), "bound\nconnected\n") << "its charge part";
    EXPECT_EQ(OutputOf(pabx + probe + "5"), "bound\ndisconnected\n") << "no part serves the telemetric login";
    // An unusable PABX setting must act like none at all: the library still binds, but the
    // connection fails. The error output is dropped because only standard output is compared.
    EXPECT_EQ(OutputOf("PABXSIM_SVCCLIENT_PABX='--pabx 999' " + probe + "0 2>/dev/null"), "bound\ndisconnected\n");
}

TEST(SvcLibrary, ProgramsFindOnlyTheClientLibraryOfTheirFolder)
{
    svc::SvcLibrary library;
    // Uses the default loader, which looks in this test's program folder, where no client library
    // is to be found.
    EXPECT_EQ(library.Bind("Pabxsvc.DLL", svc::kServiceConfiguration), svc::BindResult::NoLibrary)
        << "the simulated library is never found by name";
    svc::SvcLibrary simulated(svc::SvcLibrary::PathLoader(SIM_SVCCLIENT_LIBRARY));
    // The same simulated file binds once its path is given, and the name passed here plays no
    // part.
    EXPECT_EQ(simulated.Bind("SVCZELKO.DLL", svc::kServiceCharges), svc::BindResult::Bound);
    EXPECT_NE(simulated.Interface(), nullptr);
}

} // namespace
} // namespace protocol::testing
