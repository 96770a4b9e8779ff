// The client service library in a client process of its own, against Pabxsvc in the
// program folder's Remotesvc, the real Isdnport and libcapi20, and `pabxsim isdn` playing
// the PABX: the interface's operations as a caller sees them.
#include "remote/statview/tests/line_program.h"
#include "remote/svcclient/tests/service_road.h"

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/messaging.h"
#include "protocol/layer_registry.h"
#include "protocol/svc/layer_svcx.h"
#include "platform/registered_messages.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "remote/include/service_notification.h"
#include "remote/statview/shared_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using statview::testing::LineProgram;
using svcclient::testing::ServiceRoad;
using svcclient::testing::WaitFor;

// Two hex digits stand for each byte. The tests know the answer to this block by its first byte,
// which reads back as the same 1C.
constexpr const char *kRead = "1C0003990001";

// The settings that "connect 1" works from: it dials outCalled, and the line then reports
// outCalling as its own number. Only the password is a parameter, because the login must match
// what the simulator was started with, and one test needs it not to.
svcclient::testing::KindValues Kind(const std::string &password)
{
    svcclient::testing::KindValues kind;
    kind.application = CLIENT_PROGRAM;
    kind.userName = "abc";
    kind.password = password;
    kind.outCalled = "0301";
    kind.outCalling = "77";
    return kind;
}

std::string Work(const std::string &name) { return (std::filesystem::current_path() / name).string(); }

// Each test starts the road first, then the client process, and drives the client with text
// commands whose answers and notes come back as lines. Members are destroyed in reverse order, so
// the client is gone before the road it talks to is taken down.
class SvcClientOverTheRoad : public ::testing::Test {
protected:
    // The settings are stored before any program runs. A test that needs other values calls
    // SetKind again ahead of road.Start and StartClient, which replaces these.
    void SetUp() override
    {
        ASSERT_TRUE(ServiceRoad::SetKind("Configuration", Kind("xy")));
    }
    // Brings the client from process start to an open interface, and each step waits for its
    // answer before the next is sent. The road must already be up, since open is refused without
    // it.
    void StartClient()
    {
        client.emplace(std::vector<std::string>{CLIENT_PROGRAM, SVCCLIENT_LIBRARY}, Work("client.err"));
        ASSERT_TRUE(client->Await("ready"));
        client->Do("query 0");
        ASSERT_TRUE(client->Await("query bound"));
        client->Do("open");
        // Open answers its result and the number of the notification message. A registered message
        // name gives the same number in every process of the session, so the test can work out the
        // expected number for itself.
        ASSERT_EQ(client->AwaitPrefix("open "), "0 " + std::to_string(platform::registerMessage("SvcClient Notification")));
    }
    // A connection that logged in; its handle.
    std::string Connected(const std::string &connect = "connect 1")
    {
        client->Do(connect);
        const std::string answer = client->AwaitPrefix("connect ");
        // The answer is the result code, a space and the handle. Cutting two characters therefore
        // leaves the handle: "0 5" becomes "5". The login itself is only reported later, by the
        // note that follows.
        EXPECT_EQ(answer.rfind("0 ", 0), 0u) << answer;
        const std::string handle = answer.substr(2);
        EXPECT_TRUE(client->Await("note 5 0 " + handle)) << "SVC_CONNECTED";
        return handle;
    }
    // Sends the read frame; the length of the answer that SVC_DATARECEIVED announced.
    int Exchange(const std::string &handle)
    {
        client->Do("send " + handle + " " + kRead);
        EXPECT_TRUE(client->Await("send 0"));
        const std::string note = client->AwaitPrefix("note 9 ");
        // What is left of the note is the length and the handle. With "12 5" the part after the
        // space is handle 5, and stoi stops at the space and gives 12.
        EXPECT_EQ(note.substr(note.find(' ') + 1), handle);
        return std::stoi(note);
    }

    // Declared ahead of the client so that it outlives it.
    ServiceRoad road;
    std::optional<LineProgram> client;
};

// The road is deliberately not started here, so the interface can be had but not opened. Index 6
// is the last one that binds and 7 the first that does not, and a connect after the failed open
// gives result 1 and handle 0.
TEST_F(SvcClientOverTheRoad, OpenNeedsTheMasterAndAnIndexAboveSixGivesNoInterface)
{
    client.emplace(std::vector<std::string>{CLIENT_PROGRAM, SVCCLIENT_LIBRARY}, Work("client.err"));
    ASSERT_TRUE(client->Await("ready"));
    client->Do("query 7");
    EXPECT_TRUE(client->Await("query no-interface"));
    client->Do("query 6");
    EXPECT_TRUE(client->Await("query bound"));
    client->Do("open");
    EXPECT_EQ(client->AwaitPrefix("open "), "2 0") << "no master";
    client->Do("connect 1");
    EXPECT_EQ(client->AwaitPrefix("connect "), "1 0");
}

TEST_F(SvcClientOverTheRoad, TheKindsNumbersCarryABlockEachWayAndALongOneOverSeveralReads)
{
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    StartClient();
    const std::string handle = Connected("connect 1");
    client->Do("numbers " + handle);
    EXPECT_TRUE(client->Await("numbers 0 0301 77")) << "A the other side, B our own";
    const int length = Exchange(handle);
    // The next read takes only 4 bytes, so the answer must be longer for a rest to remain.
    ASSERT_GT(length, 4);
    EXPECT_TRUE(client->Await("note 8 0 " + handle)) << "SVC_DATASENT";
    client->Do("read " + handle + " 4");
    EXPECT_EQ(client->AwaitPrefix("read 4 ").substr(0, 2), "1C");
    client->Do("read " + handle + " 4096");
    // The comparison takes in the space behind the number, so that an expected 12 is not met by
    // 120. With a length of 16 the first read takes 4 and this one must report the other 12; the
    // read after it finds nothing left.
    EXPECT_EQ(client->AwaitPrefix("read ").substr(0, std::to_string(length - 4).size() + 1),
              std::to_string(length - 4) + " ");
    client->Do("read " + handle + " 4096");
    EXPECT_TRUE(client->Await("read 0 "));
    // A block longer than a session message carries is refused before anything is sent.
    client->Do("send " + handle + " " + std::string(2 * 2039, 'A'));
    EXPECT_TRUE(client->Await("send 36"));
    EXPECT_GT(Exchange(handle), 0);
    // Immediately 1: the line goes once the service is out.
    client->Do("disconnect " + handle + " 1");
    EXPECT_TRUE(client->Await("disconnect 0"));
    EXPECT_TRUE(client->Await("note 4 0 " + handle)) << "SVC_DISCONNECT";
    // The line goes down after the service has reported its end, so the count is polled instead of
    // being read once.
    EXPECT_TRUE(WaitFor([&] { return road.CallsUp() == 0; }));
}

TEST_F(SvcClientOverTheRoad, GivenNumbersAreDialledAndAHeldLineServesTheNextService)
{
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    StartClient();
    // With index 0 the numbers come from the command and not from the stored settings, which is
    // why our own number must read back as 123 and not 77.
    const std::string first = Connected("connect 0 0301 123");
    client->Do("numbers " + first);
    EXPECT_TRUE(client->Await("numbers 0 0301 123"));
    // The 0 ends the service but leaves the line up, unlike the 1 in the test before. The next
    // connect to the same numbers must then get a new handle on the old call.
    client->Do("disconnect " + first + " 0");
    EXPECT_TRUE(client->Await("note 4 0 " + first));
    const std::string second = Connected("connect 0 0301 123");
    EXPECT_NE(second, first);
    EXPECT_EQ(road.CallsUp(), 1) << "the held line, not a second call";
    EXPECT_GT(Exchange(second), 0);
}

TEST_F(SvcClientOverTheRoad, ANumberThatIsNoDialStringSendsNothing)
{
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    StartClient();
    // A letter, a plus sign and a number one digit too long, each tried as the called and then as
    // the calling number. 40 digits are refused, while the last connect of this test shows that 39
    // still pass and that star and hash are dial characters.
    for (const std::string &bad : {std::string("03a1"), std::string("+49301"), std::string(40, '1')}) {
        client->Do("connect 0 " + bad + " 123");
        EXPECT_EQ(client->AwaitPrefix("connect "), "3 0") << bad;
        client->Do("connect 0 0301 " + bad);
        EXPECT_EQ(client->AwaitPrefix("connect "), "3 0") << bad;
    }
    // Checked before the good connect below, which does place a call.
    EXPECT_EQ(road.CallsUp(), 0);
    Connected("connect 0 " + std::string(39, '1') + " *#1");
}

TEST_F(SvcClientOverTheRoad, BlocksArrivingWhileTheClientSendsAreAllKept)
{
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    StartClient();
    const std::string handle = Connected();
    // All six frames go out under one command, so answers can arrive while later frames are still
    // being sent.
    client->Do("sends " + handle + " 6 " + kRead);
    ASSERT_TRUE(client->Await("sends 0"));
    for (int i = 0; i < 6; ++i) {
        const std::string note = client->AwaitPrefix("note 9 ");
        ASSERT_NE(note, "-") << "answer " << i;
        const std::string length = note.substr(0, note.find(' '));
        client->Do("read " + handle + " 4096");
        // The buffer of 4096 has room for more than one answer, so two blocks run together would
        // show as a greater length. The prefix compared is the length, a space and 1C: for a
        // length of 12 that is "12 1C", five characters or the two digits plus 3.
        EXPECT_EQ(client->AwaitPrefix("read ").substr(0, length.size() + 3), length + " 1C") << "one block a read";
    }
}

TEST_F(SvcClientOverTheRoad, TheLayerEndingTheServiceIsReportedAsDisconnectIndication)
{
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    StartClient();
    const std::string handle = Connected();
    // The end comes from the far side here; the client has not asked for a disconnect. It must
    // learn of it by note 15, and the handle must be refused for sending from then on.
    EXPECT_EQ(road.Control("hang-up"), "ok");
    const std::string note = client->AwaitPrefix("note 15 ");
    EXPECT_EQ(note.substr(note.find(' ') + 1), handle);
    client->Do("send " + handle + " " + kRead);
    EXPECT_TRUE(client->Await("send 1")) << "nothing is sent on an ended service";
}

TEST_F(SvcClientOverTheRoad, AWrongPasswordEndsTheServiceBeforeItConnects)
{
    ASSERT_TRUE(ServiceRoad::SetKind("Configuration", Kind("wrong")));
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    StartClient();
    client->Do("connect 1");
    // The connect itself succeeds and hands out a handle, because the login takes place
    // afterwards. The refusal arrives as a note for that same handle.
    const std::string answer = client->AwaitPrefix("connect 0 ");
    const std::string note = client->AwaitPrefix("note 15 ");
    EXPECT_EQ(note.substr(note.find(' ') + 1), answer);
    // Asked only after the end was reported, when a connected note sent earlier would already have
    // come in.
    EXPECT_FALSE(client->Saw("note 5 0 " + answer));
}

TEST_F(SvcClientOverTheRoad, APostFromAnotherProcessChangesNothing)
{
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    StartClient();
    const std::string handle = Connected();
    const platform::MessageId service = statview::SharedMessages().zynServiceNotification;
    const auto targets = platform::findTargets(std::string_view("SvcClientConnection"), std::nullopt);
    // Exactly one connection may exist, or the posts below could go to some other client's.
    ASSERT_EQ(targets.size(), 1u);
    const platform::Handle registered = platform::findTarget(std::string_view("SvcClient"), std::nullopt);
    ASSERT_NE(registered, 0u);
    // These posts claim a disconnect, a block of 4 bytes, an incoming connection and an
    // unregistering, none of which the service sent. They go out ahead of the exchange, so a
    // client that believed them would fail in it or report a wrong length.
    platform::postMessage(targets[0], service, remote::MakeSvcMessage(remote::SVC_DISCONNECT, 7), 0);
    platform::postMessage(targets[0], service, remote::MakeSvcMessage(remote::SVC_DATARECEIVED), 4);
    platform::postMessage(registered, service, remote::MakeSvcMessage(remote::SVC_CONNECT_IND), targets[0]);
    platform::postMessage(registered, service, remote::MakeSvcMessage(remote::SVC_UNREGISTER), 0);
    const int length = Exchange(handle);
    client->Do("read " + handle + " 4096");
    const std::string expected = std::to_string(length) + " 1C";
    EXPECT_EQ(client->AwaitPrefix("read ").substr(0, expected.size()), expected) << "the block of the layer";
    // The backlog holds the lines that no wait has taken, so an unexpected note shows up here.
    for (const std::string &line : client->backlog)
        EXPECT_TRUE(line.rfind("note 13 ", 0) != 0 && line.rfind("note 15 ", 0) != 0) << line;
}

TEST_F(SvcClientOverTheRoad, TwoKindsShareOneConnection)
{
    svcclient::testing::KindValues charge = Kind("xy");
    // The second kind gets the same numbers and login as the first, so one line can serve both.
    ASSERT_TRUE(ServiceRoad::SetKind("Charge", charge));
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    StartClient();
    const std::string configuration = Connected();
    // A second process with its own error file. It asks for interface 2 where the first client
    // took 0, and so works with the other kind's settings.
    LineProgram other({CLIENT_PROGRAM, SVCCLIENT_LIBRARY}, Work("other.err"));
    ASSERT_TRUE(other.Await("ready"));
    other.Do("query 2");
    ASSERT_TRUE(other.Await("query bound"));
    other.Do("open");
    ASSERT_EQ(other.AwaitPrefix("open ").rfind("0 ", 0), 0u);
    other.Do("connect 1");
    const std::string handle = other.AwaitPrefix("connect 0 ");
    ASSERT_TRUE(other.Await("note 5 0 " + handle)) << "the charge service logged in";
    // The placed count matters as well as the calls that are up: a second call that was dialled
    // and dropped again would raise it to 2.
    EXPECT_EQ(road.Control("calls"), "ok up=1 placed=1") << "one call carries both";
    EXPECT_GT(Exchange(configuration), 0) << "the first service goes on beside the second";
}

// The configuration program asks whether the service can be had: only with Pabxsvc running.
TEST_F(SvcClientOverTheRoad, TheServiceExistsOnlyWhileRemotesvcRuns)
{
    platform::EventLoop loop;
    protocol::LayerRegistry registry{platform::SystemClock::instance()};
    std::uint32_t message = 0;
    // Every question builds a new layer, so no answer can come from what an earlier one found.
    const auto exists = [&] {
        protocol::CLayerPP_SvcX layer(registry, 0, &message, false, 0, nullptr,
                                      svc::SvcLibrary::PathLoader(SVCCLIENT_LIBRARY));
        return layer.SvcExist();
    };
    EXPECT_EQ(exists(), 0) << "no Remotesvc";
    ASSERT_TRUE(road.Start());
    EXPECT_EQ(exists(), 1);
    road.StopRemotesvc();
    EXPECT_EQ(exists(), 0) << "Remotesvc ended";
}

// Without values of the user's own, the machine's are used and kept for the user.
TEST_F(SvcClientOverTheRoad, TheMachinesCredentialsServeAUserWithoutHisOwn)
{
    svcclient::testing::KindValues kind = Kind("");
    kind.userName.clear();
    ASSERT_TRUE(ServiceRoad::SetKind("Configuration", kind));
    const char *section = "Software\\Dravo\\Services Zelko\\Configuration";
    // The machine's password is sealed for the machine, while the copy kept for the user is sealed
    // for that user. The checks at the end therefore unseal with the other scope.
    const auto sealed = platform::secrets::protect(platform::secrets::Scope::Machine, "xy");
    ASSERT_TRUE(sealed);
    // Both values must be stored before the client connects, as the user's own entries are empty
    // and the login depends on these.
    platform::registry::write(platform::RegistryRoot::LocalMachine, section, "User Name",
                              platform::RegistryValue::string("abc"));
    platform::registry::write(platform::RegistryRoot::LocalMachine, section, "Password",
                              platform::RegistryValue::string(*sealed));
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy"}));
    StartClient();
    Connected();
    EXPECT_EQ(platform::registry::readString(platform::RegistryRoot::CurrentUser, section, "User Name").value_or(""),
              "abc");
    const auto stored = platform::registry::readString(platform::RegistryRoot::CurrentUser, section, "Password");
    ASSERT_TRUE(stored);
    EXPECT_NE(*stored, "xy") << "kept sealed";
    EXPECT_EQ(platform::secrets::unprotect(platform::secrets::Scope::CurrentUser, *stored).value, "xy");
}

// With every trace line on, neither the password nor the user name reaches one.
TEST_F(SvcClientOverTheRoad, TheTracesShowNoCredentials)
{
    // The user name and password are distinctive words, because the short values of the other
    // tests could turn up in a trace by chance. The simulator is started with the same pair, so
    // the login goes through.
    ASSERT_TRUE(ServiceRoad::SetKind("Configuration", [] {
        svcclient::testing::KindValues kind = Kind("Geheim42");
        kind.userName = "Monteur7";
        return kind;
    }()));
    // Set before the client starts, so that tracing is on from its first step.
    platform::registry::write(platform::RegistryRoot::CurrentUser, "Software\\Dravo\\Services Zelko\\Debug", "Level",
                              platform::RegistryValue::number(5));
    ASSERT_TRUE(road.Start({"--login-as", "Monteur7:Geheim42"}));
    StartClient();
    const std::string handle = Connected();
    // The session is run to its close so that the trace file covers connecting, logging in and
    // ending.
    client->Do("disconnect " + handle + " 1");
    ASSERT_TRUE(client->Await("disconnect 0"));
    client->Do("close");
    ASSERT_TRUE(client->Await("close 0"));
    const std::string traces = svcclient::testing::ReadFile(Work("client.err"));
    // Shows first that traces were written at all. Without it an empty file would pass the two
    // searches below.
    EXPECT_NE(traces.find("Svcclient: Open[Configuration]"), std::string::npos) << traces;
    EXPECT_EQ(traces.find("Geheim42"), std::string::npos) << traces;
    EXPECT_EQ(traces.find("Monteur7"), std::string::npos) << traces;
}

} // namespace
