// The session side with several parts: logins by user id, several services on one connection,
// the PI-TPDU answer per medium and kind, and the session faults.

#include "sim/pabx/pabx_setup.h"
#include "sim/pabx/session_core.h"
#include "sim/pabx/tests/hex.h"

#include <gtest/gtest.h>

#include <set>

namespace sim::pabx {
namespace {

using testing::Hex;

// Does by hand what Transport does in session_core.cpp, where an unnamed namespace hides it. It
// builds requests and expected replies alike; the length counts the body plus type and reference.
Bytes Message(std::uint8_t type, std::uint8_t reference, const Bytes &body)
{
    Bytes m = {0x02, 0xF0, 0x80, std::uint8_t((body.size() + 2) >> 8), std::uint8_t(body.size() + 2), type, reference};
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// Makes a text parameter: id, two length bytes, the characters and a zero byte. The buffer starts
// zeroed, so the high length byte and the final zero are already there, and "User" gives 8 bytes
// with length 5. Just the low length byte is written, so a text may have at most 254 characters.
Bytes Text(std::uint8_t id, const std::string &text)
{
    Bytes p(text.size() + 4, 0);
    p[0] = id;
    p[2] = std::uint8_t(text.size() + 1);
    std::copy(text.begin(), text.end(), p.begin() + 3);
    return p;
}

// Puts the user id ahead of the texts, unlike the logout example in session_core_test.cpp; the
// core looks parameters up by id, so their order does not matter.
Bytes LoginOf(std::uint8_t userId, const std::string &password = "secret")
{
    Bytes body = {0x05, 0x00, 0x01, userId};
    for (const Bytes &p : {Text(1, "User"), Text(2, password)})
        body.insert(body.end(), p.begin(), p.end());
    return Message(1, 0, body);
}

// For an open service the core answers with the user id it stored at login, not with the one given
// here.
Bytes LogoutOf(std::uint8_t reference, std::uint8_t userId)
{
    Bytes body = {0x05, 0x00, 0x01, userId};
    const Bytes name = Text(1, "User");
    body.insert(body.end(), name.begin(), name.end());
    return Message(2, reference, body);
}

// Answers every data message with its name and the data, and refuses the password "wrong".
class NamedPart : public ServicePart {
public:
    // The names differ by part, so the first byte of a reply shows which part a message was routed
    // to.
    explicit NamedPart(std::string name) : m_name(std::move(name)) {}
    std::optional<std::uint8_t> Login(const LoginRequest &login) override
    {
        // An error value that differs from the core's own 1 and 2, so a test can tell who refused.
        if (login.password == "wrong")
            return 5;
        return std::nullopt;
    }
    std::vector<Bytes> Data(const ServiceSession &, const Bytes &data) override
    {
        Bytes reply(m_name.begin(), m_name.end());
        reply.insert(reply.end(), data.begin(), data.end());
        return {reply};
    }
    void Logout(const ServiceSession &session) override { loggedOut.push_back(session.reference); }
    // The references of the services logged out, in the order the calls came.
    std::vector<std::uint8_t> loggedOut;

private:
    std::string m_name;
};

class SessionSide : public ::testing::Test {
protected:
    // Runs after core is built; core refers to parts and so sees these registrations. RegisterIn
    // covers user ids 1, 6 and 8, which leaves 9 and 0x20, used below, without a part.
    SessionSide()
    {
        configuration.RegisterIn(parts);
        parts.Register(2, download);
        parts.Register(7, charge);
        parts.Register(4, lcr);
        parts.Register(3, maintenance);
        parts.Register(5, telemetric);
    }
    // The order of the members matters: configuration refers to store, and core to parts.
    BlockStore store;
    ServiceParts parts;
    ConfigurationPart configuration{store};
    NamedPart download{"D"}, charge{"G"}, lcr{"L"}, maintenance{"W"}, telemetric{"T"};
    SessionCore core{parts};
};

TEST_F(SessionSide, EachUserIdLogsInToItsPartAndAnUnknownOneGetsAnErrorState)
{
    struct Case {
        std::uint8_t userId;
        const char *answer;
    };
    // The last row is the error state: reference 0, state 02 and the error value 01 in parameter
    // 4. That one byte more raises the length from 0x0D to 0x0E.
    const Case cases[] = {
        {1, "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 01"},
        {2, "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 02"},
        {7, "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 07"},
        {4, "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 04"},
        {3, "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 03"},
        {5, "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 05"},
        {8, "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 08"},
        {6, "02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 06"},
        {9, "02 F0 80 00 0E 04 00 03 00 01 02 04 00 01 01 05 00 01 09"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.userId));
        // With a connection of its own each login is the first, so each accepted row shows
        // reference 07.
        SessionCore connection(parts);
        EXPECT_EQ(connection.Received(LoginOf(c.userId)), std::vector<Bytes>{Hex(c.answer)});
    }
}

TEST_F(SessionSide, ALoginItsPartRefusesGetsThePartsErrorValue)
{
    // The value 05 comes from NamedPart::Login and is passed on unchanged, under reference 0.
    EXPECT_EQ(core.Received(LoginOf(4, "wrong")),
              std::vector<Bytes>{Hex("02 F0 80 00 0E 04 00 03 00 01 02 04 00 01 05 05 00 01 04")});
    EXPECT_FALSE(core.LoggedIn());
}

TEST_F(SessionSide, AnotherErrorValueForUnknownUserIdsCanBeChosen)
{
    core.unknownUserError = 9;
    EXPECT_EQ(core.Received(LoginOf(0x20)),
              std::vector<Bytes>{Hex("02 F0 80 00 0E 04 00 03 00 01 02 04 00 01 09 05 00 01 20")});
}

TEST_F(SessionSide, TwoServicesOnOneConnectionKeepTheirOwnReferences)
{
    // The first login gets sessionReference, the second the next number, as 07 is then in use.
    ASSERT_EQ(core.Received(LoginOf(4))[0][6], 0x07);
    ASSERT_EQ(core.Received(LoginOf(7))[0][6], 0x08);
    EXPECT_EQ(core.Services(), 2u);
    // User id 7 has the part named "G": the reply shows that the reference alone picks the
    // service, since a data message carries no user id.
    EXPECT_EQ(core.Received(Message(3, 0x08, {0xAA})), std::vector<Bytes>{Message(3, 0x08, {'G', 0xAA})});
    EXPECT_EQ(core.Received(Message(3, 0x07, {0xBB})), std::vector<Bytes>{Message(3, 0x07, {'L', 0xBB})});
    EXPECT_TRUE(core.Received(Message(3, 0x09, {0xCC})).empty()) << "no service has that reference";

    // Closing 07 must leave 08 working, tell the right part, and make 07 silent until a new login
    // takes it.
    EXPECT_EQ(core.Received(LogoutOf(0x07, 4)),
              std::vector<Bytes>{Hex("02 F0 80 00 0D 04 07 03 00 01 00 04 00 00 05 00 01 04")});
    EXPECT_EQ(lcr.loggedOut, std::vector<std::uint8_t>{0x07});
    EXPECT_TRUE(core.Received(Message(3, 0x07, {0xBB})).empty());
    EXPECT_EQ(core.Received(Message(3, 0x08, {0xAA})), std::vector<Bytes>{Message(3, 0x08, {'G', 0xAA})});
    // A new service takes the reference that was given back.
    EXPECT_EQ(core.Received(LoginOf(2))[0][6], 0x07);
}

// The connect code is fixed when the connection is made, before any login tells which service is
// wanted.
TEST_F(SessionSide, ThePiAnswerNamesTheMediumAndTheKind)
{
    struct Case {
        const char *name;
        std::uint8_t expected;
    };
    // The sections are looked up by name and the result is dereferenced at once, so each name here
    // must be in the table of kinds.
    const Case isdn[] = {{"Configuration", 0x81}, {"Download", 0x83}, {"Charge", 0x85}, {"LCR", 0x87},
                         {"Maintenance", 0x84}, {"Telemetric", 0x89}, {"PhoneBook", 0x8A}};
    PabxSetup pabx(PabxOptions{});
    for (const Case &c : isdn) {
        SCOPED_TRACE(c.name);
        auto connection = pabx.NewConnection(IsdnConnectCode(*KindOfSection(c.name)));
        for (const char *query : {"03 01 80 00", "03 01 90 00"})
            EXPECT_EQ(connection->Received(Hex(query)), (std::vector<Bytes>{Bytes{0x03, 0x01, c.expected, 0x00}}));
    }
    // On the link, by service.
    const std::pair<std::uint8_t, std::uint8_t> link[] = {{LinkConfigurationService, 0x00}, {LinkLcrService, 0x16}};
    for (const auto &[service, code] : link) {
        std::vector<sim::line::Bytes> sent;
        // Collects what is sent back. The check comes directly after onBlock, so the answer has to
        // arrive before that call returns.
        pabx.Part().onBlock(service, {0x03, 0x01, 0x80, 0x00},
                            [&](std::uint8_t, const sim::line::Bytes &b) { sent.push_back(b); });
        EXPECT_EQ(sent, (std::vector<sim::line::Bytes>{sim::line::Bytes{0x03, 0x01, code, 0x00}})) << int(service);
    }
}

TEST_F(SessionSide, FaultSwitches)
{
    auto connect = [](SessionCore &c) { return c.Received(Hex("03 01 80 00")); };
    {
        SessionCore c(parts);
        c.faults.noConnectAnswer = true;
        EXPECT_TRUE(connect(c).empty());
    }
    {
        SessionCore c(parts);
        c.connectCode = 0x87;
        c.faults.shortConnectAnswer = true;
        // The chosen code is kept and the closing 00 is missing, which leaves three bytes.
        EXPECT_EQ(connect(c), std::vector<Bytes>{Hex("03 01 87")});
    }
    {
        SessionCore c(parts);
        c.faults.badLoginAnswer = true;
        const auto answer = c.Received(LoginOf(4));
        ASSERT_EQ(answer.size(), 1u);
        // In a well-formed message the length field plus 5 equals the size. Here the field is
        // 0x10, which gives 21 against 18 bytes.
        EXPECT_NE(std::size_t((answer[0][3] << 8) | answer[0][4]) + 5, answer[0].size());
        EXPECT_FALSE(c.LoggedIn());
    }
    {
        SessionCore c(parts);
        c.faults.silentLogout = true;
        c.Received(LoginOf(4));
        EXPECT_TRUE(c.Received(LogoutOf(0x07, 4)).empty());
        // The service is closed although the PC was told nothing.
        EXPECT_FALSE(c.LoggedIn());
    }
}

TEST_F(SessionSide, APartAsksForACallToThePcForItsKind)
{
    std::vector<std::string> calls;
    // callToPc is still empty here, and RequestCallToPc reports that as false instead of calling
    // it.
    EXPECT_FALSE(parts.RequestCallToPc(4)) << "no medium that can call";
    parts.callToPc = [&](const ServiceKind &kind) { calls.emplace_back(kind.section); };
    EXPECT_TRUE(parts.RequestCallToPc(4));
    EXPECT_TRUE(parts.RequestCallToPc(2));
    // User id 6 has a part registered, but KindOfUserId gives null for it, so the callback is not
    // reached.
    EXPECT_FALSE(parts.RequestCallToPc(6)) << "the link's own login is no kind";
    EXPECT_EQ(calls, (std::vector<std::string>{"LCR", "Download"}));
}

TEST(ServiceKindsTable, PairsAreDistinctAndCodesAreThePabxs)
{
    std::set<std::string_view> pairs;
    // insert reports false in second when the subaddress is already in the set, so a repeated one
    // fails with its section named.
    for (const ServiceKind &kind : ServiceKinds())
        EXPECT_TRUE(pairs.insert(kind.subaddress).second) << kind.section;
    EXPECT_EQ(ServiceKinds().size(), 7u);
    EXPECT_EQ(ServiceKinds()[0].subaddress, "KF");
    EXPECT_EQ(KindOfUserId(7)->section, "Charge");
    EXPECT_EQ(KindOfUserId(6), nullptr);
}

} // namespace
} // namespace sim::pabx
