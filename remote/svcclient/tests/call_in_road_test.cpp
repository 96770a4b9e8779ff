// The PABX calling the PC for a service: `pabxsim isdn`'s PABX places the call, Remotesvc takes
// it without asking (confirmation off), Pabxsvc routes it to the kind and starts the kind's
// program, a client on the client service library, which opens, answers the offered call with
// its kind's settings, reads one block and disconnects.
#include "remote/statview/tests/line_program.h"
#include "remote/svcclient/tests/service_road.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using statview::testing::LineProgram;
using svcclient::testing::ReadFile;
using svcclient::testing::ServiceRoad;
using svcclient::testing::WaitFor;

std::string Work(const std::string &name) { return (std::filesystem::current_path() / name).string(); }

class ThePabxCallingThePc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("PABX_CLIENT_LIBRARY", SVCCLIENT_LIBRARY, 1);
        ::setenv("PABX_CLIENT_LOG", m_log.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("PABX_CLIENT_LIBRARY");
        ::unsetenv("PABX_CLIENT_LOG");
        ::unsetenv("PABX_CLIENT_IMMEDIATELY");
    }
    static void Kind(const std::string &inCalled)
    {
        svcclient::testing::KindValues kind;
        kind.application = CLIENT_PROGRAM;
        kind.userName = "abc";
        kind.password = "xy";
        kind.inCalled = inCalled;
        ASSERT_TRUE(ServiceRoad::SetKind("Configuration", kind));
    }
    bool ClientSaid(const std::string &line)
    {
        return WaitFor([&] { return ReadFile(m_log).find(line + "\n") != std::string::npos; });
    }
    // The started client's whole service; false at the first line it did not get to.
    void ServedByTheStartedClient(const std::string &call)
    {
        const std::string answer = road.Control(call);
        ASSERT_EQ(answer.rfind("ok plci=", 0), 0u) << answer;
        for (const char *line : {"started Configuration", "query bound", "open 0", "answer 0", "send 0", "disconnect 0"})
            ASSERT_TRUE(ClientSaid(line)) << line << " in:\n" << ReadFile(m_log);
        EXPECT_NE(ReadFile(m_log).find("read "), std::string::npos);
        EXPECT_EQ(ReadFile(m_log).find("read 0 "), std::string::npos) << "a block of the PABX";
    }

    std::string m_log = Work("client.log");
    ServiceRoad road;
};

TEST_F(ThePabxCallingThePc, ACallOfferedByTheKindsNumberFilterReachesTheStartedClient)
{
    Kind("42");
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    ServedByTheStartedClient("call called=42 calling=123");
}

TEST_F(ThePabxCallingThePc, ACallIdentifiedByThePabxReachesTheStartedClient)
{
    Kind("");
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    ServedByTheStartedClient("call called=42 calling=123 subaddress=KF");
}

TEST_F(ThePabxCallingThePc, HeldTheLineServesASecondServiceClearedItIsGone)
{
    Kind("42");
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    ServedByTheStartedClient("call called=42 calling=123");
    EXPECT_EQ(road.CallsUp(), 1) << "immediately 0 holds the line";
    // A second service to the caller goes over the held line.
    LineProgram second({CLIENT_PROGRAM, SVCCLIENT_LIBRARY}, Work("second.err"));
    ASSERT_TRUE(second.Await("ready"));
    second.Do("query 0");
    ASSERT_TRUE(second.Await("query bound"));
    second.Do("open");
    ASSERT_EQ(second.AwaitPrefix("open ").rfind("0 ", 0), 0u);
    second.Do("connect 0 123 42");
    const std::string handle = second.AwaitPrefix("connect 0 ");
    ASSERT_TRUE(second.Await("note 5 0 " + handle));
    EXPECT_EQ(road.Control("calls"), "ok up=1 placed=0") << "the PC made no call of its own";
    second.Do("disconnect " + handle + " 1");
    EXPECT_TRUE(second.Await("disconnect 0"));
    EXPECT_TRUE(WaitFor([&] { return road.CallsUp() == 0; })) << "immediately 1 clears it";
}

TEST_F(ThePabxCallingThePc, AClientDisconnectingImmediatelyClearsTheCall)
{
    ::setenv("PABX_CLIENT_IMMEDIATELY", "1", 1);
    Kind("42");
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    ServedByTheStartedClient("call called=42 calling=123");
    EXPECT_TRUE(WaitFor([&] { return road.CallsUp() == 0; }));
}

// A client that is registered already is told of the call; the user name and text of its
// answer replace the kind's settings, and a refusing answer logs in all the same.
TEST_F(ThePabxCallingThePc, ARegisteredClientAnswersWithItsOwnCredentials)
{
    svcclient::testing::KindValues kind;
    kind.userName = "abc";
    kind.password = "wrong";
    kind.inCalled = "42";
    ASSERT_TRUE(ServiceRoad::SetKind("Configuration", kind));
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    LineProgram client({CLIENT_PROGRAM, SVCCLIENT_LIBRARY}, Work("client.err"));
    ASSERT_TRUE(client.Await("ready"));
    client.Do("query 0");
    ASSERT_TRUE(client.Await("query bound"));
    client.Do("open");
    ASSERT_EQ(client.AwaitPrefix("open ").rfind("0 ", 0), 0u);
    for (const char *accept : {"1", "0"}) {
        SCOPED_TRACE(accept);
        const std::string answer = road.Control("call called=42 calling=123");
        ASSERT_EQ(answer.rfind("ok plci=", 0), 0u) << answer;
        const std::string note = client.AwaitPrefix("note 13 0 ");
        ASSERT_NE(note, "-");
        client.Do("numbers " + note);
        EXPECT_TRUE(client.Await("numbers 0 123 42")) << "A the caller, B our own";
        client.Do("answer " + note + " " + accept + " abc xy");
        EXPECT_TRUE(client.Await("answer 0"));
        EXPECT_TRUE(client.Await("note 5 0 " + note)) << "logged in with the answer's name and text";
        client.Do("disconnect " + note + " 1");
        EXPECT_TRUE(client.Await("disconnect 0"));
        EXPECT_TRUE(WaitFor([&] { return road.CallsUp() == 0; }));
    }
}

} // namespace
