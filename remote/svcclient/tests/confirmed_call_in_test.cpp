// A call of the PABX with confirmation on: the manager runs in this test's own process, as
// Remotesvc's main runs it (the real Isdnport and libcapi20, Pabxsvc loaded from the program
// folder), with a call-in window the test scripts; the kind's program it starts is a client on
// the client service library, as a process of its own.
#include "remote/remotesvc/tests/manager_fixture.h"
#include "remote/svcclient/tests/service_road.h"

#include "platform/event_loop.h"
#include "platform/qt/qt_loop_host.h"
#include "remote/isdnport/isdnport_wnd.h"
#include "remote/remotesvc/main_dialog.h"
#include "remote/remotesvc/service_library_loader.h"
#include "remote/resources/resource_library.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using svcclient::testing::ReadFile;
using svcclient::testing::ServiceRoad;

// Keeps the manager's service list in memory. A row's number is its index in the vector, so
// deleting a row moves the later ones down by one; a number kept from before a deletion may name
// another row, while the window handle still finds the right one.
class RecordingServices final : public remote::ServiceList {
public:
    int AddRow(const std::string &text, int, platform::Handle window) override
    {
        rows.push_back({text, window});
        return static_cast<int>(rows.size()) - 1;
    }
    // Gives -1 for an unknown window, which RowWindow and DeleteRow both accept as "no row".
    int FindRow(platform::Handle window) const override
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].second == window)
                return static_cast<int>(i);
        return -1;
    }
    platform::Handle RowWindow(int row) const override
    {
        return row >= 0 && row < RowCount() ? rows[static_cast<std::size_t>(row)].second : 0;
    }
    void DeleteRow(int row) override
    {
        if (row >= 0 && row < RowCount())
            rows.erase(rows.begin() + row);
    }
    int RowCount() const override { return static_cast<int>(rows.size()); }

    std::vector<std::pair<std::string, platform::Handle>> rows;
};

// Serves both loops for up to 10 s until done.
bool ServeUntil(const std::function<bool()> &done)
{
    // The manager lives in this process, so its events must be processed while waiting; WaitFor
    // merely sleeps and the call would never move on. The condition is tested first, so one
    // already met costs no delay.
    for (int i = 0; i < 1000; ++i) {
        if (done())
            return true;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Puts the manager together by hand in place of a remotesvc process. The client's two variables
// are set first because the program the manager starts inherits them; the exchange must be up
// before the port is constructed, and the port before the service libraries are set up with it.
class ConfirmedCallIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("PABX_CLIENT_LIBRARY", SVCCLIENT_LIBRARY, 1);
        ::setenv("PABX_CLIENT_LOG", m_log.c_str(), 1);
        svcclient::testing::KindValues kind;
        // The program to be started for this kind is the test client. User name and password match
        // the exchange's --login-as, and 42 is the number the tests call.
        kind.application = CLIENT_PROGRAM;
        kind.userName = "abc";
        kind.password = "xy";
        kind.inCalled = "42";
        ASSERT_TRUE(ServiceRoad::SetKind("Configuration", kind));
        // Starts the exchange alone; Start would by default bring up a second manager as its own
        // process.
        ASSERT_TRUE(road.StartPabxsim({"--login-as", "abc:xy"}));
        preferences.confirmCall = true;
        preferences.checkNumbers = true;
        preferences.calledNumbers = {"42"};
        ASSERT_EQ(port->Construct(manager.handle(), 0, 0), 1);
        manager.SetPort(port);
        manager.SetStateList(&states);
        remotesvc::ServiceLibrarySetUp libraries{manager.handle(), port, &services, &states, &prompter, "%s", {}};
        // Pabxsvc is looked for beside the client library, not in the folder of the test program.
        libraries.folder = std::filesystem::path(SVCCLIENT_LIBRARY).parent_path();
        manager.Libraries() = remotesvc::InitServices(libraries, trace);
        ASSERT_EQ(manager.Libraries().size(), 1u) << "Pabxsvc";
    }
    void TearDown() override
    {
        // Taken down against the order of SetUp: the libraries were given the port and the state
        // list, so they go before either. The port was made with new and is let go through
        // Release, not delete.
        remotesvc::DeinitServices(manager.Libraries());
        manager.SetStateList(nullptr);
        port->Release();
        ::unsetenv("PABX_CLIENT_LIBRARY");
        ::unsetenv("PABX_CLIENT_LOG");
    }
    // Searches the whole log each time, so a line written earlier counts at once and the order of
    // lines is not checked. The added line end keeps a half-written line from matching.
    bool ClientSaid(const std::string &line)
    {
        return ServeUntil([&] { return ReadFile(m_log).find(line + "\n") != std::string::npos; });
    }

    QApplication &app = TestApp(); // before the loop's host
    // The client appends to this file and SetUp does not empty it, so the test that expects no
    // output needs a folder without an older log.
    std::string m_log = (std::filesystem::current_path() / "client.log").string();
    ServiceRoad road;
    platform::EventLoop loop;
    platform::QtLoopHost host{loop};
    statview::StateTracer trace{statview::RemotesvcTraits()};
    platform::StringTable texts{remote::RSresGerTexts()};
    remotesvc::testing::ScriptedView view;
    remotesvc::Preferences preferences;
    remotesvc::CMainDialog manager{trace, texts, view, preferences};
    remote::isdnport::CIsdnportWnd *port = new remote::isdnport::CIsdnportWnd();
    remotesvc::testing::ScriptedStates states;
    RecordingServices services;
    ui::ScriptedPrompter prompter;
};

TEST_F(ConfirmedCallIn, TheChosenKindsProgramServesTheCall)
{
    std::vector<std::string> offered;
    // Runs when the manager shows its call-in window: notes the offered kinds, then picks the
    // first as a user would.
    view.onCallIn = [&](remotesvc::CCallInDlg &dialog) {
        for (const auto &item : dialog.Offers().Items())
            offered.push_back(item.text);
        dialog.Choose(0);
    };
    ASSERT_EQ(road.Control("call called=42 calling=123").rfind("ok plci=", 0), 0u);
    // Each line shows one step of the client's run done with result 0, so a failure names the step
    // that was not reached.
    for (const char *line : {"started Configuration", "open 0", "answer 0", "send 0", "disconnect 0"})
        ASSERT_TRUE(ClientSaid(line)) << line << " in:\n" << ReadFile(m_log);
    EXPECT_EQ(view.callIns, 1);
    ASSERT_EQ(offered.size(), 1u) << "the configuration kind, by its number filter";
}

TEST_F(ConfirmedCallIn, WithoutConfirmationNoWindowIsShown)
{
    // Changed after the manager was built but before the call, so the test relies on the manager
    // looking at the preference when the call comes in.
    preferences.confirmCall = false;
    ASSERT_EQ(road.Control("call called=42 calling=123").rfind("ok plci=", 0), 0u);
    // Disconnecting is the client's answer to the data it read, so this line means that the call
    // was served to its end and the count of windows is final.
    ASSERT_TRUE(ClientSaid("disconnect 0")) << ReadFile(m_log);
    EXPECT_EQ(view.callIns, 0);
}

TEST_F(ConfirmedCallIn, ACancelledCallStartsNothing)
{
    view.onCallIn = [](remotesvc::CCallInDlg &dialog) { dialog.Cancel(); };
    ASSERT_EQ(road.Control("call called=42 calling=123").rfind("ok plci=", 0), 0u);
    // Waiting for the window first shows that the call got as far as the manager; the check for no
    // calls then tells of its end.
    ASSERT_TRUE(ServeUntil([&] { return view.callIns == 1; }));
    // CallsUp gives -1 if the exchange does not answer, so a dead exchange does not pass for an
    // ended call.
    EXPECT_TRUE(ServeUntil([&] { return road.CallsUp() == 0; })) << "answered busy";
    // The client logs "started" before anything else, so an empty or absent log means it was not
    // run.
    EXPECT_EQ(ReadFile(m_log), "");
}

} // namespace
