// remotesvc as a process of its own, with the real Isdnport and libcapi20, against
// `pabxsim isdn` as another: calls to the PC placed through the exchange's control
// socket, the test service library beside the program recording what it is asked.
#include "platform/messaging.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "testing/pabxsim_process.h"
#include "testing/polling.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using test_support::Env;
using test_support::ReadFile;
using test_support::WaitFor;

// A process that does not stop is reported without ending the test, so TearDown still goes on to
// stop the other one.
void Stop(platform::ProcessHandle &process)
{
    if (!test_support::StopProcess(process))
        ADD_FAILURE() << "the process did not end on SIGTERM";
}

// Starts the exchange for each test and prepares the registry, but leaves starting remotesvc to
// the test, which may have to set variables or values first. What happens in the program is seen
// from outside, through the log its library writes.
class RemotesvcOverPabxsim : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_control = Env("XDG_RUNTIME_DIR") + "/remotesvc-exchange.ctl";
        m_log = Env("PABX_TEST_ROOT") + "/testlib.log";
        // The exchange has to be up before remotesvc starts. Its control socket is the way the
        // tests place and end calls.
        ASSERT_TRUE(test_support::StartPabxsimIsdn(m_pabxsim, PABXSIM_PROGRAM, m_control,
                                                   {"--pabx", "420", "--login-as", "abc:xy"}));
        ::setenv("REMOTESVC_TESTLIB_LOG", m_log.c_str(), 1);
        Machine("Service Library 1", "../libsvctest.so"); // a folder in the value: skipped
        Machine("Service Library 2", "SvcTest");
        // Numbers are checked against the list below, and confirmation is off because nobody is
        // there to answer a dialog.
        User("Incoming check numbers", 1);
        User("Confirm incoming call", 0);
        // The list is stored as binary with its zero byte, three bytes for the single number 42.
        platform::registry::write(platform::RegistryRoot::CurrentUser, "Software\\Dravo\\Marvik\\Preferences",
                                  "Incoming called numbers",
                                  platform::RegistryValue::binary(std::string("42\0", 3)));
    }
    void TearDown() override
    {
        // The program goes before the exchange it is connected to.
        Stop(m_remotesvc);
        Stop(m_pabxsim);
    }

    static void Machine(const char *name, const char *value)
    {
        platform::registry::write(platform::RegistryRoot::LocalMachine, "Software\\Dravo\\Marvik\\Services", name,
                                  platform::RegistryValue::string(value));
    }
    static void User(const char *name, std::uint32_t value)
    {
        platform::registry::write(platform::RegistryRoot::CurrentUser, "Software\\Dravo\\Marvik\\Preferences", name,
                                  platform::RegistryValue::number(value));
    }

    // The library's Open line shows that the program has come as far as loading it. A call placed
    // earlier might find nobody to take it.
    void StartRemotesvc() { StartProgram(ROAD_DIR "/remotesvc", [&] { return Log().find("Open\n") != std::string::npos; }); }
    void StartProgram(const char *path, const std::function<bool()> &ready)
    {
        auto pid = platform::startProgramAt(path, {"remotesvc"});
        ASSERT_TRUE(pid);
        // Kept in the member before the wait, so TearDown stops the process even if it never
        // becomes ready.
        m_remotesvc = platform::ProcessHandle(*pid);
        ASSERT_TRUE(WaitFor(ready));
    }
    std::string Log() { return ReadFile(m_log); }
    bool LogHas(const std::string &line)
    {
        // The line end is part of the search, so a line that merely begins with the text does not
        // count. Polling is needed because another process writes the log.
        return WaitFor([&] { return Log().find(line + "\n") != std::string::npos; });
    }

    std::string Control(const std::string &line) { return test_support::ControlLine(m_control, line); }

    platform::ProcessHandle m_pabxsim;
    platform::ProcessHandle m_remotesvc;
    std::string m_control;
    std::string m_log;
};

TEST_F(RemotesvcOverPabxsim, CallsAreFilteredAndTheOfferedCodeIsHandedOver)
{
    ::setenv("REMOTESVC_TESTLIB_OFFER", "0x81", 1);
    ::setenv("REMOTESVC_TESTLIB_SERVES", "0x81", 1);
    // The variables are set before the start because the new process takes its environment from
    // this one at that moment.
    StartRemotesvc();
    EXPECT_EQ(Log(), "Open\n"); // the value with a folder was never loaded
    // A second instance ends at once and silently; the first goes on.
    auto second = platform::startProgramAt(ROAD_DIR "/remotesvc", {"remotesvc"});
    ASSERT_TRUE(second);
    platform::ProcessHandle secondProcess(*second);
    // Fatal, because the exit code means something only once the process has ended.
    ASSERT_EQ(secondProcess.wait(10000), platform::ProcessWait::Exited);
    EXPECT_EQ(secondProcess.exitCode(), 0);
    EXPECT_EQ(Log(), "Open\n");
    // A speech call and a call to a number not answered never reach the library.
    EXPECT_EQ(Control("call cip=1 called=42 calling=123").rfind("ok", 0), 0u);
    // rfind from position 0 can match only at the start, so this asks whether the answer begins
    // with ok. The exchange accepts the call even though remotesvc will turn it down.
    EXPECT_EQ(Control("call called=55 calling=123").rfind("ok", 0), 0u);
    EXPECT_EQ(Control("call called=42 calling=123").rfind("ok", 0), 0u);
    // Waiting for the last line first makes the comparison below meaningful: by then the two
    // earlier calls have been placed as well, and a trace of them would break the exact match.
    ASSERT_TRUE(LogHas("AcceptCall nopipe 0x81"));
    // The call passes through the library three times: asked for its offers with code 0x0, asked
    // again with the chosen 0x81, and then handed over. It comes without a pipe, as no
    // identification took place.
    EXPECT_EQ(Log(), "Open\n"
                     "CheckCallAcceptanceEx list 42 123 0x0\n"
                     "CheckCallAcceptanceEx none 42 123 0x81\n"
                     "AcceptCall nopipe 0x81\n");
    Stop(m_remotesvc);
    // The library is closed in an orderly way when the program ends on a signal.
    EXPECT_TRUE(LogHas("Close"));
    ::unsetenv("REMOTESVC_TESTLIB_OFFER");
    ::unsetenv("REMOTESVC_TESTLIB_SERVES");
}

TEST_F(RemotesvcOverPabxsim, TheCallersServiceIsIdentifiedThroughThePabxsAnswer)
{
    ::setenv("REMOTESVC_TESTLIB_SERVES", "0x81", 1);
    StartRemotesvc();
    EXPECT_EQ(Control("call called=42 calling=123 subaddress=KF").rfind("ok", 0), 0u);
    // Here the code comes from the caller's reply and not from an offer, so the library receives
    // the call with its pipe already open.
    ASSERT_TRUE(LogHas("AcceptCall pipe 0x81"));
    // The check after an identification has neither list nor numbers, which the library logs as
    // none and two dashes.
    EXPECT_NE(Log().find("CheckCallAcceptance none - - 0x81\n"), std::string::npos);
    Stop(m_remotesvc);
    EXPECT_TRUE(LogHas("Close"));
    ::unsetenv("REMOTESVC_TESTLIB_SERVES");
}

// The real service library: Remotesvc of the program folder loads libpabxsvc.so, whose
// Configuration kind starts the configured test client for the call.
TEST_F(RemotesvcOverPabxsim, AConfigurationCallReachesTheConfiguredClientThroughPabxsvc)
{
    const std::string clientLog = Env("PABX_TEST_ROOT") + "/client.log";
    ::setenv("PABXSVC_TEST_CLIENT_LOG", clientLog.c_str(), 1);
    // Replaces the value from SetUp that was skipped, so the first entry now names the real
    // library. The second still names the test library.
    Machine("Service Library 1", "Pabxsvc");
    const char *section = "Software\\Dravo\\Services Zelko\\Configuration";
    using platform::RegistryRoot;
    using platform::RegistryValue;
    platform::registry::write(RegistryRoot::CurrentUser, section, "Application",
                              RegistryValue::string(TEST_CLIENT_PROGRAM));
    platform::registry::write(RegistryRoot::CurrentUser, section, "User Name", RegistryValue::string("abc"));
    // The password is stored sealed for the current user, not as plain text. The check comes first
    // because the result is dereferenced below.
    const auto sealed = platform::secrets::protect(platform::secrets::Scope::CurrentUser, "xy");
    ASSERT_TRUE(sealed);
    platform::registry::write(RegistryRoot::CurrentUser, section, "Password", RegistryValue::string(*sealed));
    // The test library's log is not used here; the program counts as ready once its messaging
    // target can be found by name.
    StartProgram(REMOTESVC_PROGRAM, [] {
        return platform::findTarget(std::nullopt, std::string_view("Master ZYN Zelko")) != 0;
    });
    const std::string answer = Control("call called=42 calling=123 subaddress=KF");
    ASSERT_EQ(answer.rfind("ok plci=", 0), 0u) << answer;
    // Searches for a part of the client's log, so a line whose end varies, such as the one after
    // connected, can be awaited by its beginning.
    const auto clientSaid = [&](const std::string &line) {
        return WaitFor([&] { return ReadFile(clientLog).find(line) != std::string::npos; });
    };
    // The steps are awaited in the order they happen, so a failure shows how far the client got.
    ASSERT_TRUE(clientSaid("started Configuration\n")) << ReadFile(clientLog);
    ASSERT_TRUE(clientSaid("accepted\n")) << ReadFile(clientLog);
    ASSERT_TRUE(clientSaid("connected ")) << "the login with the configured user: " << ReadFile(clientLog);
    const auto received = [&] {
        const std::string text = ReadFile(clientLog);
        std::size_t count = 0;
        // Moves on by one character after each hit, so every occurrence is counted.
        for (std::size_t at = text.find("received 1C"); at != std::string::npos; at = text.find("received 1C", at + 1))
            ++count;
        return count;
    };
    // Waits for exactly two blocks; with one block the polling goes on.
    ASSERT_TRUE(WaitFor([&] { return received() == 2; })) << "two blocks of the store: " << ReadFile(clientLog);
    // The answer has the form "ok plci=...", and dropping the first three characters leaves the
    // part that names the call to hang up.
    EXPECT_EQ(Control("hang-up " + answer.substr(3)), "ok");
    EXPECT_TRUE(clientSaid("disconnect ")) << "the client is told the call ended: " << ReadFile(clientLog);
    ::unsetenv("PABXSVC_TEST_CLIENT_LOG");
}

} // namespace
