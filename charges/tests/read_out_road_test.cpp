// The real read-out dialog, offscreen on a manual clock, over the simulated client service
// library, which this program finds by its role in its own folder (the road folder), with
// pabxsim's PABX behind it: the library logs in with the charge service's user id.

#include "charges/records/charge_strings.h"
#include "platform/library.h"
#include "read_out_end_to_end.h"
#include "sim/isdn/session_peer.h"
#include "sim/pabx/pabx_setup.h"
#include "sim/pabx/service_kinds.h"
#include "sim/svcclient/sim_svc_control.h"
#include "ui/tests/qt_app.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace readout_testing;

// Library, PABX and dialog share one process here, so tests can look straight into the PABX's
// store and acknowledges. SetUp loads the library and fetches its control, StartPabx hangs a PABX
// behind it, and Read runs the dialog against both.
class ReadOutOverTheServiceLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApp(); }
    void SetUp() override {
        ASSERT_TRUE(library.loadPath(ROAD_SVCCLIENT_LIBRARY)) << library.lastError();
        const auto controlOf = library.function<sim::svc::ControlFunction>(sim::svc::kControlExport);
        ASSERT_NE(controlOf, nullptr);
        control = controlOf();
        control->Reset();
    }
    // This also runs when SetUp failed, and control is then still null. The reset comes while side
    // and pabx are alive, since members are destroyed only after TearDown.
    void TearDown() override {
        if (control)
            control->Reset();
    }
    // The fixed switches are inserted before argv is built, as inserting moves the strings that
    // argv points into. Taking the vector by value gives writable strings that last through the
    // parsing.
    void StartPabx(std::vector<std::string> switches) {
        switches.insert(switches.begin(), {"--pabx", "420", "--quiet"});
        std::vector<char *> argv;
        for (std::string &s : switches)
            argv.push_back(s.data());
        sim::pabx::PabxOptions options;
        // A switch that is not recognised and one with a bad value both end the start, naming the
        // argument.
        for (int i = 0; i < int(argv.size()); ++i) {
            bool bad = false;
            ASSERT_TRUE(sim::pabx::TakePabxOption(int(argv.size()), argv.data(), i, options, bad) && !bad) << argv[i];
        }
        pabx = std::make_unique<sim::pabx::PabxSetup>(options);
        const auto *kind = sim::pabx::KindOfSection("Charge");
        side = std::make_unique<sim::isdn::SessionPeer>(pabx->NewConnection(sim::pabx::IsdnConnectCode(*kind)));
        // The control gets a plain pointer; the fixture owns the peer and keeps it alive through
        // Read.
        control->SetPabxSide(side.get());
    }
    std::unique_ptr<CChargeRecList> Read(bool sums, charges::readout::LayerLoaders loaders = {}) {
        charges::ChargeContext context;
        // The medium sends the dialog to the service library; the loaders let a test replace the
        // library it would find.
        context.transMedium = charges::readout::kMediumService;
        charges::ScopedChargeContext scope(context);
        auto setup = runtime.Setup();
        setup.loaders = std::move(loaders);
        charges::readout::CDlg_ReadOut dialog(setup);
        auto list = dialog.Run(sums);
        rejected = dialog.Core()->Rejected();
        // The labels belong to the dialog, so their texts are copied out before it is destroyed on
        // return.
        shownReceived = dialog.ReceivedLabel()->text().toStdString();
        shownCount = dialog.CountLabel()->text().toStdString();
        EXPECT_FALSE(runtime.runner.hung);
        return list;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto &q : runtime.prompter.Asked())
            texts.push_back(q.text);
        return texts;
    }

    // Declared first and therefore destroyed last: control comes out of this library, and the peer
    // and PABX used with it go before it.
    platform::Library library;
    sim::svc::SimSvcControl *control = nullptr;
    std::unique_ptr<sim::pabx::PabxSetup> pabx;
    std::unique_ptr<sim::isdn::SessionPeer> side;
    Runtime runtime{true};
    int rejected = 0;
    std::string shownReceived, shownCount;
};

// Three rows put different lead bytes before the data and one leaves the switch out. As the golden
// fields must come out regardless, a read-out that interpreted the byte would fail.
TEST_F(ReadOutOverTheServiceLibrary, ReadsTheGoldenRecordsOfEveryFormatAndLeavesTheLeadByteUnread) {
    struct Row { std::vector<std::string> switches; bool sums; int format; };
    const Row rows[] = {
        {{"--charge-lead", "0x77", "--charge-per-round", "2"}, false, 1},
        {{"--charge-lead", "0x01", "--charge-format", "2"}, false, 2},
        {{"--charge-format", "4"}, false, 4},
        {{"--charge-lead", "0xFE"}, true, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format);
        // Reset before StartPabx replaces the PABX and the peer of the previous row.
        control->Reset();
        StartPabx(row.switches);
        auto list = Read(row.sums);
        ASSERT_TRUE(list) << ::testing::PrintToString(Shown());
        EXPECT_EQ(Fields(*list), GoldenFields(row.format));
        // The PABX is new for each row, so only this row's acknowledges are counted. The prompts,
        // in contrast, add up in the one runtime and are checked once after the loop.
        EXPECT_EQ(pabx->Charges().Acknowledges().size(), GoldenFields(row.format).size());
    }
    EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
}

TEST_F(ReadOutOverTheServiceLibrary, ARecordNoDecodeTakesIsRejectedKeptAndCounted) {
    StartPabx({"--charge-garbage", "--charge-per-round", "10"});
    auto list = Read(false);
    ASSERT_TRUE(list);
    EXPECT_EQ(Fields(*list), GoldenFields(1));
    EXPECT_EQ(rejected, 1);
    // The two labels differ on purpose: six records were announced, but only the five that decoded
    // count as received.
    EXPECT_EQ(shownReceived, "5");
    EXPECT_EQ(shownCount, "6") << "the garbage was announced with the rest";
    const auto &acks = pabx->Charges().Acknowledges();
    ASSERT_EQ(acks.size(), 6u);
    // The garbage is second in the store, so index 1 finds both its acknowledge and, below, the
    // record itself.
    EXPECT_EQ(acks[1].answer, 0x10);
    EXPECT_EQ(pabx->Charges().Store()[1].value.front(), 0x7F) << "the rejected record is still in the store";
}

TEST_F(ReadOutOverTheServiceLibrary, AServiceCallThatGoesDownBeforeItConnectsEndsAsAFailedOpen) {
    StartPabx({"--no-pi-answer"});
    // Measured on the dialog's manual clock: 30000 ms are 300 ticks of 100 ms, well under a second
    // of real time. The limit tells an ended call from one whose time-out ran off.
    const std::int64_t start = runtime.clock.monotonicMs();
    EXPECT_FALSE(Read(false));
    EXPECT_LT(runtime.clock.monotonicMs() - start, 30000) << "the end of the call is not waited out";
    EXPECT_EQ(Shown(), std::vector<std::string>{charges::ChargeTexts().text(44452)});
}

TEST_F(ReadOutOverTheServiceLibrary, ALibraryWithoutQueryInterfaceIsTold) {
    charges::readout::LayerLoaders loaders;
    // No PABX is started, because the read-out must stop at the library itself. Only the first
    // prompt is checked, so others may follow it.
    loaders.service = svc::SvcLibrary::PathLoader(LIBRARY_WITHOUT_QUERY_INTERFACE);
    EXPECT_FALSE(Read(false, loaders));
    ASSERT_FALSE(runtime.prompter.Asked().empty());
    EXPECT_EQ(runtime.prompter.Asked()[0].text, "GetProcAddress failed...");
    EXPECT_EQ(runtime.prompter.Asked()[0].severity, ui::Severity::Error);
}

} // namespace
