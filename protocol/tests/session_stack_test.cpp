/*
 * Runs the session and transport layers together between a top probe and a scripted bottom, and
 * compares the exact bytes they exchange. Connecting takes two rounds: the transport request and
 * its answer, then the session login and its acceptance, and only after the second does the top
 * see IND_CONNECT. Data written at the top gains a session header and then a transport header, and
 * both come off again on reading. Closing a connected session sends a logout and waits.
 */
#include "protocol/layer_spdu.h"
#include "protocol/layer_tpdu.h"

#include "layer_fixtures.h"

#include <gtest/gtest.h>

namespace protocol::testing {
namespace {

// The three fields fill the login below: 6 is the value in 05 00 01 06, and the two names follow
// under 01 and 02, each with its length. "Username" has 8 characters and a closing zero, hence 00
// 09.
const char *const kServiceA = "6|Username|PC_Konfiguration";
const char *const kLoginA =
    "02 F0 80 00 26 01 00 05 00 01 06 01 00 09 55 73 65 72 6E 61 6D 65 00 02 00 11 50 43 5F 4B 6F 6E 66 69 67 75 72"
    " 61 74 69 6F 6E 00";
// After the transport bytes 02 F0 80 comes a two-byte length, here 0D: 2 bytes for 04 07, then
// parameters of 4, 3 and 4 bytes, 13 in all. The 07 is the session reference that later messages
// must carry.
const char *const kAcceptA = "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 06";
const char *const kLogoutA = "02 F0 80 00 12 02 07 05 00 01 06 01 00 09 55 73 65 72 6E 61 6D 65 00";

// top probe / session / transport / scripted PABX side, on a manual clock.
class SessionStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Jumps over the whole remaining wait in one step, so the logout pause takes no real time
        // but still shows on the clock.
        registry.SetWaitStep([this](std::int64_t remaining) { clock.advance(remaining); });
        ASSERT_EQ(spdu.LinkUp(&top, kServiceA), 1);
        ASSERT_EQ(tpdu.LinkUp(&spdu, 0x80), 1);
        ASSERT_EQ(bottom.LinkUp(&tpdu, 0x40), 1);
        ASSERT_EQ(top.Open(), 1);
    }
    // Leaves two messages in bottom.written: the transport request at index 0 and the login at
    // index 1. Tests that go on from a connected session therefore find their own first message at
    // index 2.
    void ConnectTransport()
    {
        bottom.Connect();
        bottom.Deliver(Hex("03 01 00 00"));
    }
    void ConnectSession()
    {
        ConnectTransport();
        bottom.Deliver(Hex(kAcceptA));
        ASSERT_EQ(top.events, std::vector<std::uint32_t>{IND_CONNECT});
    }
    // An index past the end gives "none", so a message that was not sent shows up as a failed
    // comparison rather than an invalid access.
    std::string Written(std::size_t i) const { return i < bottom.written.size() ? ToHex(bottom.written[i]) : "none"; }

    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    TopProbe top{registry};
    CLayerPP_Spdu spdu{registry};
    CLayerPP_Tpdu tpdu{registry};
    ScriptedBottom bottom{registry};
};

TEST_F(SessionStack, ConnectsAfterTransportAnswerAndAcceptedLogin)
{
    bottom.Connect();
    EXPECT_EQ(Written(0), "03 01 80 00");
    EXPECT_TRUE(top.events.empty());

    bottom.Deliver(Hex("03 02 00 00")); // not an answer: ignored
    EXPECT_EQ(bottom.written.size(), 1u);
    EXPECT_FALSE(tpdu.IsConnected());

    bottom.Deliver(Hex("03 01 5A 00")); // any answer code is taken
    EXPECT_TRUE(tpdu.IsConnected());
    EXPECT_EQ(Written(1), ToHex(Hex(kLoginA)));
    EXPECT_TRUE(top.events.empty());

    // Another service number in the echo, and a lying parameter length: both ignored.
    bottom.Deliver(Hex("02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 05"));
    // The parameter 04 claims 9 bytes where only 4 remain, so a parser that trusted the length
    // would read past the end of the message.
    bottom.Deliver(Hex("02 F0 80 00 0D 04 07 03 00 01 01 04 00 09 05 00 01 06"));
    EXPECT_TRUE(top.events.empty());

    bottom.Deliver(Hex(kAcceptA));
    EXPECT_EQ(top.events, std::vector<std::uint32_t>{IND_CONNECT});
    EXPECT_EQ(spdu.SessionRef(), 7);
    EXPECT_TRUE(trace.Contains("CLayerPP_Tpdu: OnRx CONNECT"));
    EXPECT_TRUE(trace.Contains("CLayerPP_Spdu: OnRx CONNECT"));
}

TEST_F(SessionStack, RefusedLoginDisconnectsTheTop)
{
    ConnectTransport();
    // Differs from the accepted answer in one byte: parameter 03 carries 00 instead of 01.
    bottom.Deliver(Hex("02 F0 80 00 0D 04 07 03 00 01 00 04 00 00 05 00 01 06"));
    EXPECT_EQ(top.events, std::vector<std::uint32_t>{IND_DISCONNECT});
    EXPECT_EQ(bottom.closes, 1);
    EXPECT_EQ(bottom.written.size(), 2u) << "no logout after a refused login";
}

TEST_F(SessionStack, DataIsWrappedAndUnwrapped)
{
    ConnectSession();
    const Bytes frame = Hex("1C 00 03 10 00 01");
    // The result is the length the bottom layer wrote, not the caller's 6: 3 transport bytes, 4
    // session bytes and 6 of data make 13.
    EXPECT_EQ(top.Write(frame.data(), static_cast<std::uint32_t>(frame.size())), 13);
    EXPECT_EQ(Written(2), "02 F0 80 00 08 03 07 1C 00 03 10 00 01");
    EXPECT_TRUE(trace.Contains("CLayerPP_Spdu: Write().{ 1C 00 03 10 00 01 }"));

    top.readOnData = true;
    bottom.Deliver(Hex("02 F0 80 00 08 03 07 1C 00 03 10 00 01"));
    bottom.Deliver(Hex("02 F0 80 00 08 03 08 1C 00 03 10 00 01")); // another session reference
    bottom.Deliver(Hex("02 F0 80 00 08 04 07 1C 00 03 10 00 01")); // not a data message
    bottom.Deliver(Hex("03 01 00 00"));                            // a late connect answer
    bottom.Deliver(Hex("02 F0 80 00 08 03"));                      // short
    // IND_DATA reaches the top for all five messages, as their content is judged only when they
    // are read. The four unsuitable ones read as 0 bytes and leave empty entries.
    ASSERT_EQ(top.received.size(), 5u);
    EXPECT_EQ(ToHex(top.received[0]), "1C 00 03 10 00 01");
    for (std::size_t i = 1; i < top.received.size(); ++i)
        EXPECT_TRUE(top.received[i].empty()) << i;
}

TEST_F(SessionStack, TheLargestDataPassingBothLayersIs249Bytes)
{
    ConnectSession();
    const Bytes data(260, 0x55);
    // 249 bytes of data plus 4 for the session and 3 for the transport fill the 256-byte limit
    // exactly. One byte more passes the session layer as 254 but would make 257 in the transport
    // layer, which refuses it.
    EXPECT_GT(top.Write(data.data(), 249), 0);
    EXPECT_EQ(bottom.written.back().size(), 256u);
    const std::size_t sent = bottom.written.size();
    EXPECT_EQ(top.Write(data.data(), 250), 0) << "a 254-byte transport message";
    EXPECT_EQ(spdu.Write(data.data(), 253), 0) << "a 257-byte session message";
    EXPECT_EQ(bottom.written.size(), sent);

    // The transport layer alone takes 253 bytes, not 254.
    EXPECT_GT(tpdu.Write(data.data(), 253), 0);
    EXPECT_EQ(tpdu.Write(data.data(), 254), 0);
}

TEST_F(SessionStack, ReadRefusesDataLargerThanTheCallersBuffer)
{
    ConnectSession();
    // Queued directly, without Deliver(), so no event is raised and the Read() calls below are the
    // first to ask for it.
    bottom.incoming.push_back(Hex("02 F0 80 00 08 03 07 1C 00 03 10 00 01"));
    std::uint8_t small[5];
    EXPECT_EQ(top.Read(small, sizeof small), 0);
    bottom.incoming.push_back(Hex("02 F0 80 00 08 03 07 1C 00 03 10 00 01"));
    std::uint8_t exact[6];
    EXPECT_EQ(top.Read(exact, sizeof exact), 6);
}

TEST_F(SessionStack, CloseFromTheTopSendsOneLogoutAndWaits)
{
    ConnectSession();
    const std::int64_t before = clock.monotonicMs();
    EXPECT_EQ(top.Close(), 1);
    ASSERT_EQ(bottom.written.size(), 3u);
    EXPECT_EQ(Written(2), kLogoutA);
    // The wait runs just past 300 ms, so the test asks for more than 300 and not for an exact
    // figure.
    EXPECT_GT(clock.monotonicMs() - before, 300);
    EXPECT_EQ(bottom.closes, 1);
    EXPECT_EQ(spdu.GetState(), 0x300u);
    // Closing again succeeds but must not repeat the logout, so the count of written messages
    // stays at 3.
    EXPECT_EQ(top.Close(), 1);
    EXPECT_EQ(bottom.written.size(), 3u);
}

TEST_F(SessionStack, FarEndDisconnectSendsNoLogout)
{
    ConnectSession();
    const std::int64_t before = clock.monotonicMs();
    // The probe answers the disconnect with Close(), which comes down through the session layer
    // while the event is still being handled. The session must already count as ended by then, or
    // that call would send a logout and wait.
    bottom.Disconnect();
    EXPECT_EQ(top.events.back(), IND_DISCONNECT);
    EXPECT_EQ(bottom.written.size(), 2u);
    EXPECT_EQ(clock.monotonicMs(), before) << "no logout wait";
    EXPECT_EQ(spdu.GetState(), 0x300u);
    EXPECT_EQ(tpdu.GetState(), 0x300u);
}

TEST_F(SessionStack, ThePhonebookAndTheCapiLoginsAreByteExact)
{
    struct Case {
        const char *service;
        const char *login;
    };
    const Case cases[] = {
        {"8|Tel_Buch|Telefonbuch",
         "02 F0 80 00 21 01 00 05 00 01 08 01 00 09 54 65 6C 5F 42 75 63 68 00 02 00 0C 54 65 6C 65 66 6F 6E 62 75 63"
         " 68 00"},
        {"1||Fernkonfiguration",
         "02 F0 80 00 1E 01 00 05 00 01 01 01 00 00 02 00 12 46 65 72 6E 6B 6F 6E 66 69 67 75 72 61 74 69 6F 6E 00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.service);
        top.Close();
        ASSERT_EQ(spdu.LinkUp(&top, c.service), 1);
        ASSERT_EQ(top.Open(), 1);
        // Cleared after closing and reopening, so index 0 is again the transport request and index
        // 1 the login. An empty user name, as in the second case, is sent with length 00 00 and no
        // closing zero.
        bottom.written.clear();
        ConnectTransport();
        EXPECT_EQ(Written(1), ToHex(Hex(c.login)));
    }
}

TEST(SessionLinkUp, RefusesBadServiceStringsAndServiceBytes)
{
    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    CLayerPP top(registry, 256);
    CLayerPP_Spdu spdu(registry);
    CLayerPP_Tpdu tpdu(registry);
    EXPECT_EQ(spdu.LinkUp(&top, static_cast<const char *>(nullptr)), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Spdu: LinkUp() Invalid Serv Pointer!"));
    EXPECT_EQ(spdu.LinkUp(&top, "123|a|b"), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Spdu: LinkUp() Invalid Serv String!"));
    // A refused LinkUp() has to leave both layers untouched, so the arguments must be checked
    // before any pointer is set.
    EXPECT_EQ(top.Lower(), nullptr) << "no link is made";
    // The transport layer refuses a service byte of 0, although the plain base layer accepts 0 as
    // its second argument.
    EXPECT_EQ(tpdu.LinkUp(&spdu, 0), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Tpdu: LinkUp() Invalid Serv Pointer!"));
    EXPECT_EQ(spdu.Lower(), nullptr);
    EXPECT_EQ(tpdu.LinkUp(&spdu, 0x90), 1);
}

} // namespace
} // namespace protocol::testing
