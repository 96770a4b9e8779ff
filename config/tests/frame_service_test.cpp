// The main window's service layer against the simulated client service library.

#include <gtest/gtest.h>

#include <algorithm>

#include "config/frame/frame_service.h"
#include "config/frame/main_frame.h"
#include "config/tests/app_fixture.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/library.h"
#include "protocol/layer_registry.h"
#include "sim/isdn/upper_part_peer.h"
#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/pabx_part.h"
#include "sim/svcclient/sim_svc_control.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

namespace {

TEST(FrameServiceName, LibraryByRow) {
    EXPECT_STREQ(FrameService::LibraryName("KASTREL"), "SvcKastrel.Dll");
    EXPECT_STREQ(FrameService::LibraryName("ZELKO"), "SvcZelko.Dll");
    EXPECT_STREQ(FrameService::LibraryName("BRANDIX"), "Pabxsvc.Dll");
    EXPECT_STREQ(FrameService::LibraryName("DRAVO"), "Pabxsvc.Dll");
}

// Runs a real main window on a simulated service library, loaded as a shared library. The test
// drives the far side through control and reads there which calls the frame made.
class FrameServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(simLibrary.loadPath(SIM_SVCCLIENT_LIBRARY)) << simLibrary.lastError();
        // The control object is reached through an exported function, since it lives inside the
        // loaded library and not in this program.
        auto controlOf = simLibrary.function<sim::svc::ControlFunction>(sim::svc::kControlExport);
        ASSERT_NE(controlOf, nullptr);
        control = controlOf();
        // The control is not a fixture member, so calls and settings of an earlier test could
        // still be in it.
        control->Reset();
        // The simulator's PABX answers behind the library.
        sim::pabx::LoadGolden(store, sim::pabx::Firmware::V420);
        control->SetPabxSide(&side);
    }
    void TearDown() override {
        frame.reset();
        if (control)
            control->Reset();
        // The simulator's PABX answers behind the library.
        sim::pabx::LoadGolden(store, sim::pabx::Firmware::V420);
        control->SetPabxSide(&side);
    }
    // Builds the window and its service layer in one go. Settings that the layer depends on must
    // be in app before this call, and app must outlive the frame, so tests with a local app reset
    // the frame themselves.
    CMainFrame &Frame(CK97nApp &app) {
        frame = std::make_unique<CMainFrame>(app, prompter, chooser);
        // The simulated library stands in for whichever name the frame asks for.
        frame->CreateServiceLayer(loop, registry, [this](platform::Library &library, std::string_view name) {
            // The name is noted before loading, so a test can check the choice of library although
            // the same simulator is loaded each time.
            libraryNames.emplace_back(name);
            return svc::SvcLibrary::PathLoader(SIM_SVCCLIENT_LIBRARY)(library, name);
        });
        return *frame;
    }
    std::vector<std::string> libraryNames;
    bool Called(const std::string &prefix) const {
        auto calls = control->Calls();
        // rfind with position 0 matches at the start alone, so a prefix finds a call whatever
        // follows it.
        return std::any_of(calls.begin(), calls.end(), [&](const std::string &c) { return c.rfind(prefix, 0) == 0; });
    }

    // The order of the members matters: loop and registry take the clock, and store, core, part
    // and side each take the one before. Destruction runs backwards, so nothing outlives what it
    // refers to.
    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    protocol::LayerRegistry registry{clock};
    sim::pabx::BlockStore store;
    sim::pabx::SessionCore core{store};
    sim::pabx::PabxPart part{core};
    sim::isdn::UpperPartPeer side{part};
    platform::Library simLibrary;
    // Points into simLibrary and is not owned here; it stays null when loading fails.
    sim::svc::SimSvcControl *control = nullptr;
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
    // Declared last, so it is destroyed before the loop, registry, prompter and chooser it was
    // given.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(FrameServiceTest, AnIncomingCallEnablesTheDisconnectWhichEndsIt) {
    auto app = MakeApp(Edition::Cfg);
    CMainFrame &f = Frame(*app);
    ASSERT_NE(app->m_pLayerSvc, nullptr);
    EXPECT_TRUE(app->m_fSvcPresent);
    EXPECT_TRUE(Called("QueryInterface 0"));
    EXPECT_FALSE(f.Action(CMainFrame::ID_SVC_DISCONNECT)->isEnabled());

    control->CallIn();
    // The call reaches the frame through the event loop; without the pump the command would stay
    // disabled.
    loop.pump();

    f.UpdateCommands();
    EXPECT_TRUE(f.Action(CMainFrame::ID_SVC_DISCONNECT)->isEnabled());
    f.Action(CMainFrame::ID_SVC_DISCONNECT)->trigger();
    EXPECT_TRUE(Called("Disconnect"));
    // Neither a pump nor UpdateCommands comes between, so the command must be disabled by the
    // disconnect itself.
    EXPECT_FALSE(f.Action(CMainFrame::ID_SVC_DISCONNECT)->isEnabled());
    // Word split of a notification: code low, length high.
    EXPECT_EQ(f.Service()->OnSvcNotify(0x012C0009, 7), 1);
    // Destroying the frame must also clear the pointer in the application, which lives on.
    frame.reset();
    EXPECT_EQ(app->m_pLayerSvc, nullptr);
}

TEST_F(FrameServiceTest, TheKastrelPhoneBookLoadsItsLibraryAndAsksForThePhoneBookService) {
    auto app = MakeApp(Edition::DialName, {}, "KASTREL");
    Frame(*app);
    EXPECT_TRUE(Called("QueryInterface 6"));
    ASSERT_FALSE(libraryNames.empty());
    EXPECT_EQ(libraryNames.front(), "SvcKastrel.Dll");
    frame.reset(); // before the application it refers to
}

TEST_F(FrameServiceTest, AnUnreachableServiceGivesItsMediumToTheLinkAndLeavesTheOthers) {
    // Set before the frame exists, because the layer tries the service while it is created.
    control->SetAvailable(false);
    const struct {
        // Stored is the medium in the settings before the start, used the one afterwards: 1 falls
        // back to 0, while 0 and 2 stay.
        int stored, used;
    } rows[] = {{0, 0}, {1, 0}, {2, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        auto app = MakeApp(Edition::Cfg);
        app->Settings().m_iMedia = row.stored;
        Frame(*app);
        EXPECT_FALSE(app->m_fSvcPresent);
        EXPECT_EQ(app->Settings().m_iMedia, row.used);
        frame.reset(); // before the application it refers to
    }
}

TEST_F(FrameServiceTest, WithoutTheServiceMediumThereIsNoLayer) {
    std::map<int, std::string> strings = EditionStrings(Edition::Cfg, "DRAVO");
    strings[151] = "0";
    // Built directly and not with MakeApp, so that the changed string is in the sources when the
    // application reads them.
    CK97nApp app(EditionSourcesFor(strings), {});
    CMainFrame &f = Frame(app);
    EXPECT_EQ(app.m_pLayerSvc, nullptr);
    // The service object exists even without a layer, so its callers need no null check; a
    // notification is still answered with 1.
    EXPECT_FALSE(f.Service()->Layer());
    EXPECT_EQ(f.Service()->OnSvcNotify(0x00010001, 0), 1);
    EXPECT_FALSE(f.Action(CMainFrame::ID_SVC_DISCONNECT)->isEnabled());
    // Not a single call may reach the library, not even a query.
    EXPECT_TRUE(control->Calls().empty());
    frame.reset(); // before the application it refers to
}

} // namespace
