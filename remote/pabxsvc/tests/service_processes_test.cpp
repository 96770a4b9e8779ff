// The service layers and their clients as real processes: the test host runs the
// layers over a scripted PABX, each test client is a process of its own, and the
// blocks move through the session's named objects between them.
#include "remote/statview/tests/child_process.h"
#include "remote/statview/tests/line_program.h"

#include "platform/files.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

using statview::testing::ChildProcess;

namespace {

// Drives the service layers from outside: a host process and one or more client processes take
// commands as text lines, and each step waits for the line that proves the effect before the next
// command goes out. Those waits are the synchronisation between the processes, so dropping one
// lets a later command overtake an earlier effect. The first group of tests scripts the PABX
// through the host's own commands; the second starts the host with "--capi" against a simulator
// process, where blocks to the client come from answered reads. Process output files land in the
// current directory under the name each program is given.
std::string Work(const std::string &name) { return (std::filesystem::current_path() / name).string(); }

struct Program : statview::testing::LineProgram {
    // Without an option the argument list holds the path alone, so no empty argument reaches the
    // program. The name becomes the file "<name>.err"; programs alive in one test need different
    // names or they share that file.
    Program(const char *path, const std::string &name, const char *option = nullptr)
        : LineProgram(option ? std::vector<std::string>{path, option} : std::vector<std::string>{path},
                      Work(name + ".err"))
    {
    }
};

// Members are built in declaration order and destroyed in reverse, so the host starts before the
// client and outlasts it. The client looks up the host's window only when a command needs it, so
// waiting for the host's "ready" in SetUp is enough.
class ServiceProcesses : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(host.AwaitPrefix("ready "), "-"); }
    // A client process that logged in on an outgoing connection.
    void LoggedInOutgoing(Program &c, const std::string &user = "abc")
    {
        ASSERT_TRUE(c.Await("ready"));
        // The fields are kind index 0, called number 22, user and password; the calling number is
        // left out and stays empty. "connect 0" is the result of the client's Connect call, while
        // the PABX's verdict arrives later as "connected" or "error".
        c.Do("connect 0 22 " + user + " xy");
        ASSERT_TRUE(c.Await("connect 0"));
        ASSERT_TRUE(host.Await("pabx login"));
    }
    Program host{TEST_HOST_PROGRAM, "host"};
    Program client{TEST_CLIENT_PROGRAM, "client"};
};

TEST_F(ServiceProcesses, AnOutgoingConnectionLogsInCarriesTwoBlocksAndLogsOut)
{
    LoggedInOutgoing(client);
    // 7 is the reference reported with the connected notification. The host prints the same number
    // in its "pabx data" lines, which ties a block to its service.
    ASSERT_TRUE(client.Await("connected 7"));
    client.Do("send 4142");
    ASSERT_TRUE(client.Await("send 0"));
    ASSERT_TRUE(host.Await("pabx data 7 4142"));
    ASSERT_TRUE(client.Await("received 4142")) << "the PABX echoes it";
    client.Do("send 43");
    ASSERT_TRUE(client.Await("send 0"));
    ASSERT_TRUE(host.Await("pabx data 7 43"));
    ASSERT_TRUE(client.Await("received 43"));
    client.Do("disconnect 1");
    ASSERT_TRUE(host.Await("pabx logout"));
    ASSERT_TRUE(host.Await("pabx disconnect")) << "immediately: the line goes at once";
}

TEST_F(ServiceProcesses, AnAcceptedCallReachesTheRegisteredClient)
{
    ASSERT_TRUE(client.Await("ready"));
    client.Do("register 0");
    // The client's own "ok" isn't enough here: the host's line shows that the registration is in
    // place before the call comes in.
    ASSERT_TRUE(host.Await("registered 0"));
    host.Do("call 85");
    ASSERT_TRUE(client.Await("connect-ind"));
    // Accept answers the layer window that the client stored from SVC_CONNECT_IND, so the command
    // may only follow "connect-ind".
    client.Do("accept abc xy");
    ASSERT_TRUE(host.Await("pabx login"));
    ASSERT_TRUE(client.Await("connected 7"));
    host.Do("pabx-send 7 AABB");
    ASSERT_TRUE(client.Await("received AABB"));
    client.Do("disconnect 0");
    ASSERT_TRUE(host.Await("pabx logout"));
    host.Do("connections");
    ASSERT_TRUE(host.Await("connections 1")) << "the connection waits 30 s for a further service";
}

TEST_F(ServiceProcesses, AnAcceptedCallWithoutCodeAsksThePabxForTheService)
{
    ASSERT_TRUE(client.Await("ready"));
    client.Do("register 0");
    ASSERT_TRUE(host.Await("registered 0"));
    // A code of 0 stands for a call that names no service, unlike 85 in the test above; the layers
    // have to ask before they can pick the client registered for index 0.
    host.Do("call 0");
    ASSERT_TRUE(client.Await("connect-ind")) << "the PABX's answer 03 01 85 00 names the charge kind";
    client.Do("accept abc xy");
    ASSERT_TRUE(client.Await("connected 7"));
}

TEST_F(ServiceProcesses, TwoServicesOnOneConnectionHaveTheirOwnReferences)
{
    Program second(TEST_CLIENT_PROGRAM, "second");
    ASSERT_TRUE(client.Await("ready"));
    ASSERT_TRUE(second.Await("ready"));
    client.Do("register 0");
    second.Do("register 1");
    ASSERT_TRUE(host.Await("registered 0"));
    ASSERT_TRUE(host.Await("registered 1"));
    host.Do("call 85");
    ASSERT_TRUE(client.Await("connect-ind"));
    client.Do("accept abc xy");
    ASSERT_TRUE(client.Await("connected 7"));
    // Opens a further service on the line that is already up. Only the client registered for index
    // 1 should be told, and its reference is 8 beside the first one's 7.
    host.Do("pabx-connect 83");
    ASSERT_TRUE(second.Await("connect-ind"));
    second.Do("accept cfg pw");
    ASSERT_TRUE(second.Await("connected 8"));
    second.Do("send 88");
    ASSERT_TRUE(host.Await("pabx data 8 88"));
    ASSERT_TRUE(second.Await("received 88"));
    client.Do("send 77");
    ASSERT_TRUE(host.Await("pabx data 7 77"));
    ASSERT_TRUE(client.Await("received 77"));
    // Checked after both echoes have arrived: the second client already has its 88 and the first
    // its later 77, so a misdirected 88 would have had its chance to show up.
    EXPECT_FALSE(client.Saw("received 88"));
    host.Do("connections");
    ASSERT_TRUE(host.Await("connections 1"));
}

TEST_F(ServiceProcesses, AnOutgoingRequestToTheCallersNumberUsesTheAcceptedCall)
{
    Program second(TEST_CLIENT_PROGRAM, "second");
    ASSERT_TRUE(client.Await("ready"));
    ASSERT_TRUE(second.Await("ready"));
    client.Do("register 0");
    ASSERT_TRUE(host.Await("registered 0"));
    host.Do("call 85");
    ASSERT_TRUE(client.Await("connect-ind"));
    client.Do("accept abc xy");
    ASSERT_TRUE(client.Await("connected 7"));
    // The call came from 0301 to 22.
    second.Do("connect 1 0301 cfg pw 22");
    ASSERT_TRUE(second.Await("connect 0"));
    // The request mirrors the call: called number 0301 and calling number 22. A match gives the
    // new service reference 8 on the existing connection, so the count below stays at 1.
    ASSERT_TRUE(second.Await("connected 8"));
    host.Do("connections");
    ASSERT_TRUE(host.Await("connections 1")) << "no second line";
}

TEST_F(ServiceProcesses, ARefusedLoginReportsTheErrorThenTheDisconnect)
{
    // The user name "refused" makes the scripted PABX turn the login down. The helper still
    // passes, since it waits only for the login to reach the PABX and not for its answer.
    LoggedInOutgoing(client, "refused");
    ASSERT_TRUE(client.Await("error 42"));
    ASSERT_TRUE(client.Await("disconnect 42"));
}

TEST_F(ServiceProcesses, AClientSendingWhileBlocksArriveStallsNothing)
{
    LoggedInOutgoing(client);
    ASSERT_TRUE(client.Await("connected 7"));
    // Each block is echoed while the next send is on its way: the sends and the
    // notifications of received blocks cross.
    client.Do("burst 40");
    // The number is the count of failed sends. When a send returns 36, the client runs its event
    // loop until a "datasent" comes in and then retries, so it also handles received blocks in the
    // middle of the burst.
    ASSERT_EQ(client.AwaitPrefix("burst "), "0");
    for (int i = 0; i < 40; ++i) {
        char line[32];
        // Each block is the loop index followed by EE, so a lost or altered block is identifiable:
        // index 10 is expected back as 0AEE and index 39 as 27EE.
        std::snprintf(line, sizeof line, "received %02XEE", i);
        ASSERT_TRUE(client.Await(line)) << line;
    }
}

TEST_F(ServiceProcesses, AClientHoldingTheReceiveMutexLosesItsServiceNotTheHost)
{
    LoggedInOutgoing(client);
    ASSERT_TRUE(client.Await("connected 7"));
    client.Do("hold-receive");
    ASSERT_TRUE(client.Await("holding"));
    // The mutex is held by now, so the host can't hand this block over. The client's event loop
    // still runs, which is why it can report the disconnect while keeping the lock.
    host.Do("pabx-send 7 55");
    ASSERT_TRUE(client.Await("disconnect 0"));
    ASSERT_TRUE(host.Await("pabx logout"));
    host.Do("connections");
    ASSERT_TRUE(host.Await("connections 1")) << "the host answers on";
}

TEST_F(ServiceProcesses, AClientKilledHoldingTheReceiveMutexEndsItsService)
{
    LoggedInOutgoing(client);
    ASSERT_TRUE(client.Await("connected 7"));
    client.Do("hold-receive");
    ASSERT_TRUE(client.Await("holding"));
    client.process.signal(SIGKILL);
    // Waiting for the exit makes sure the process is gone, with the mutex never unlocked by it,
    // before the host tries to deliver the block.
    client.process.wait();
    host.Do("pabx-send 7 55");
    ASSERT_TRUE(host.Await("pabx logout"));
}

TEST_F(ServiceProcesses, AClientThatDoesNotAnswerABlockLosesItsService)
{
    LoggedInOutgoing(client);
    ASSERT_TRUE(client.Await("connected 7"));
    // The client sleeps on the thread that runs its event loop, so it answers no notification for
    // three seconds. It prints "stalled" only after the sleep; waiting for that line at the end
    // shows that the process itself survived losing its service.
    client.Do("stall 3000");
    host.Do("pabx-send 7 55");
    ASSERT_TRUE(host.Await("pabx logout"));
    ASSERT_TRUE(client.Await("stalled"));
}

TEST_F(ServiceProcesses, SendDataFromAnotherProcessIsRefused)
{
    LoggedInOutgoing(client);
    ASSERT_TRUE(client.Await("connected 7"));
    client.Do("layer");
    const std::string layer = client.AwaitPrefix("layer ");
    Program stranger(TEST_CLIENT_PROGRAM, "stranger");
    ASSERT_TRUE(stranger.Await("ready"));
    // The layer window travels as eight hex digits from the client's output into the stranger's
    // command. "foreign 0" is the result of the SVC_SENDDATA message.
    stranger.Do("foreign-send " + layer);
    ASSERT_TRUE(stranger.Await("foreign 0"));
    // The owner's block serves as a marker: it is sent after the stranger's message has returned,
    // so once 44 is out, a forwarded foreign block would already stand in the host's output. The
    // awaited line itself isn't part of the count.
    client.Do("send 44");
    ASSERT_TRUE(host.Await("pabx data 7 44"));
    EXPECT_EQ(std::count_if(host.backlog.begin(), host.backlog.end(),
                            [](const std::string &l) { return l.rfind("pabx data", 0) == 0; }),
              0)
        << "the stranger's block never went out";
}

// Uses no fixture because the trace level and the viewer have to be in place before the host and
// client start.
TEST(ServiceTraces, TheViewerSeesNeitherUserNameNorPassword)
{
    ASSERT_TRUE(platform::registry::write(platform::RegistryRoot::CurrentUser,
                                          "Software\\Dravo\\Services Zelko\\Debug", "Level",
                                          platform::RegistryValue::number(9)));
    const std::string file = Work("viewer.txt");
    ChildProcess viewer({STATVIEW_PROGRAM, file}, Work("viewer.err"));
    ASSERT_EQ(viewer.readLine(), "ready");
    Program host(TEST_HOST_PROGRAM, "host");
    ASSERT_NE(host.AwaitPrefix("ready "), "-");
    Program client(TEST_CLIENT_PROGRAM, "client");
    ASSERT_TRUE(client.Await("ready"));
    client.Do("connect 0 22 Ulrike Geheim42");
    ASSERT_TRUE(client.Await("connect 0"));
    ASSERT_TRUE(client.Await("connected 7"));
    client.Do("disconnect 1");
    // Waits for the end of the connection so that the login has passed through the layers before
    // the viewer's file is read.
    ASSERT_TRUE(host.Await("pabx disconnect"));
    const auto text = platform::readWholeFile(file, 1 << 24);
    ASSERT_TRUE(text.ok());
    // These two positive checks give the absence checks below their meaning: an empty trace would
    // pass those as well.
    EXPECT_NE(text.bytes.find("Pabxsvc: CLayer6::LinkUp"), std::string::npos) << "the layers traced";
    EXPECT_NE(text.bytes.find("called number 22"), std::string::npos);
    EXPECT_EQ(text.bytes.find("Ulrike"), std::string::npos);
    EXPECT_EQ(text.bytes.find("Geheim42"), std::string::npos);
    // Nor in the dumps of the login as hex.
    EXPECT_EQ(text.bytes.find("55 6C 72 69 6B 65"), std::string::npos);
    EXPECT_EQ(text.bytes.find("47 65 68 65 69 6D"), std::string::npos);
}

} // namespace

namespace {

// The same with the host on the real Isdnport and libcapi20, and pabxsim isdn playing
// the exchange and the PABX (its configuration store answers each read frame).
class ServiceProcessesOverPabxsim : public ::testing::Test {
protected:
    static constexpr const char *kRead = "1C0003990001";

    void SetUp() override
    {
        pabxsim.emplace(std::vector<std::string>{PABXSIM_PROGRAM, "isdn", "--rc-home", std::getenv("HOME"), "--pabx", "420"},
                        Work("pabxsim.err"));
        // The banner tells that the simulator is up; the host goes to the ISDN side only after it.
        const std::string banner = pabxsim->readLine();
        ASSERT_EQ(banner.rfind("pabxsim isdn on 127.0.0.1:", 0), 0u) << banner;
        host.emplace(TEST_HOST_PROGRAM, "host", "--capi");
        ASSERT_NE(host->AwaitPrefix("ready "), "-");
        client.emplace(TEST_CLIENT_PROGRAM, "client");
        ASSERT_TRUE(client->Await("ready"));
    }
    void LoggedIn(const std::string &user = "abc")
    {
        client->Do("connect 0 0301 " + user + " xy");
        ASSERT_TRUE(client->Await("connect 0"));
        // Any reference is accepted here, where the scripted tests expect 7.
        ASSERT_NE(client->AwaitPrefix("connected "), "-");
    }
    std::optional<ChildProcess> pabxsim;
    std::optional<Program> host;
    std::optional<Program> client;
};

TEST_F(ServiceProcessesOverPabxsim, AnOutgoingConnectionLogsInCarriesTwoBlocksAndLogsOut)
{
    LoggedIn();
    for (int i = 0; i < 2; ++i) {
        client->Do(std::string("send ") + kRead);
        ASSERT_TRUE(client->Await("send 0"));
        // The answer is awaited before the next read goes out, so the two exchanges don't overlap;
        // the burst test covers the overlapping case.
        ASSERT_NE(client->AwaitPrefix("received 1C"), "-") << "the store's answer";
    }
    client->Do("disconnect 1");
    host->Do("connections");
    ASSERT_TRUE(host->Await("connections 1"));
}

TEST_F(ServiceProcessesOverPabxsim, AClientSendingWhileBlocksArriveStallsNothing)
{
    LoggedIn();
    client->Do(std::string("burst 20 ") + kRead);
    ASSERT_EQ(client->AwaitPrefix("burst "), "0");
    for (int i = 0; i < 20; ++i)
        ASSERT_NE(client->AwaitPrefix("received "), "-") << i;
}

TEST_F(ServiceProcessesOverPabxsim, AClientHoldingTheReceiveMutexLosesItsService)
{
    LoggedIn();
    client->Do("hold-receive");
    ASSERT_TRUE(client->Await("holding"));
    // The client's own read provokes the incoming block: the store's answer meets the mutex that
    // the client still holds.
    client->Do(std::string("send ") + kRead);
    ASSERT_TRUE(client->Await("disconnect 0"));
}

TEST_F(ServiceProcessesOverPabxsim, AClientKilledHoldingTheReceiveMutexEndsOnlyItsService)
{
    LoggedIn();
    client->Do("hold-receive");
    ASSERT_TRUE(client->Await("holding"));
    client->Do(std::string("send ") + kRead);
    client->process.signal(SIGKILL);
    client->process.wait();
    // A fresh client logging in over the same host and simulator proves that the dead client's
    // lock blocked nothing but its own service.
    Program next(TEST_CLIENT_PROGRAM, "next");
    ASSERT_TRUE(next.Await("ready"));
    next.Do("connect 0 0301 abc xy");
    ASSERT_TRUE(next.Await("connect 0"));
    ASSERT_NE(next.AwaitPrefix("connected "), "-") << "the host serves on";
}

TEST_F(ServiceProcessesOverPabxsim, SendDataFromAnotherProcessIsRefused)
{
    LoggedIn();
    client->Do("layer");
    const std::string layer = client->AwaitPrefix("layer ");
    Program stranger(TEST_CLIENT_PROGRAM, "stranger");
    ASSERT_TRUE(stranger.Await("ready"));
    stranger.Do("foreign-send " + layer);
    ASSERT_TRUE(stranger.Await("foreign 0"));
    client->Do(std::string("send ") + kRead);
    ASSERT_NE(client->AwaitPrefix("received "), "-");
    // The awaited answer belongs to the client's own read. A second "received" line in the backlog
    // would mean that the stranger's message had been sent on too.
    EXPECT_EQ(std::count_if(client->backlog.begin(), client->backlog.end(),
                            [](const std::string &l) { return l.rfind("received", 0) == 0; }),
              0)
        << "only the client's own block was answered";
}

TEST_F(ServiceProcessesOverPabxsim, TheViewerSeesNeitherUserNameNorPassword)
{
    // SetUp has already started both without the trace level and the viewer, so they are stopped,
    // client first, and started again below. The simulator keeps running, and the new names give
    // the restarted programs their own error files.
    client.reset();
    host.reset();
    ASSERT_TRUE(platform::registry::write(platform::RegistryRoot::CurrentUser,
                                          "Software\\Dravo\\Services Zelko\\Debug", "Level",
                                          platform::RegistryValue::number(9)));
    const std::string file = Work("viewer.txt");
    ChildProcess viewer({STATVIEW_PROGRAM, file}, Work("viewer.err"));
    ASSERT_EQ(viewer.readLine(), "ready");
    host.emplace(TEST_HOST_PROGRAM, "host2", "--capi");
    ASSERT_NE(host->AwaitPrefix("ready "), "-");
    client.emplace(TEST_CLIENT_PROGRAM, "client2");
    ASSERT_TRUE(client->Await("ready"));
    LoggedIn("Ulrike");
    client->Do("disconnect 1");
    // Besides checking the count, this round trip gives the host a command to answer after the
    // logout request, before the trace file is read.
    host->Do("connections");
    ASSERT_TRUE(host->Await("connections 1"));
    const auto text = platform::readWholeFile(file, 1 << 24);
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text.bytes.find("Pabxsvc: CLayer3::OnSend"), std::string::npos);
    EXPECT_EQ(text.bytes.find("Ulrike"), std::string::npos);
    EXPECT_EQ(text.bytes.find("55 6C 72 69 6B 65"), std::string::npos);
    // LoggedIn passes "xy" as the password: 78 and 79 are its letters and 00 the terminator. The
    // plain text isn't searched for, as two letters could turn up in a trace by chance.
    EXPECT_EQ(text.bytes.find("78 79 00"), std::string::npos) << "the password's bytes";
}

} // namespace
