// The transfer commands with the real transfer dialog, run modally in real time, against the
// simulated PABX: over the computer-telephony link (pabxsim on a pseudo-terminal, the real
// link library and control program), over CAPI (the real libcapi20 and the simulator's
// exchange) and over the simulated client service library. The simulator's PABX holds
// whatever configuration its store has, so the cases check how a job ends, that frames were
// exchanged and whether the document took the result, not the configuration's values.
//
// This program runs from the program folder: the link library starts its control program
// from the folder of the program that binds it.

#include "config/app/app_transfer.h"
#include "config/app/ck97n_app.h"
#include "config/app/dau_run.h"
#include "config/frame/frame_service.h"
#include "config/pin/pin_dialogs.h"
#include "config/tests/app_fixture.h"
#include "config/transfer/dlg_trans.h"
#include "config/transfer/transfer_runtime.h"
#include "config/transfer/transfer_texts.h"
#include "data/records/global.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"
#include "data/records/tln_lst.h"
#include "link/linkdrv/tests/child_process.h"
#include "link/linkdrv/tests/simulated_line.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/qt/qt_loop_host.h"
#include "protocol/svc/layer_svcx.h"
#include "sim/isdn/testing/capi_test_peer.h"
#include "sim/isdn/upper_part_peer.h"
#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/pabx_part.h"
#include "sim/svcclient/sim_svc_control.h"
#include "transfer_test_runner.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

using linkdrv::testing::ChildProcess;
using transfer_testing::TransferTestRunner;

struct JobRow {
    std::uint32_t job;
    Edition edition;
    const char *name;
};

void PrintTo(const JobRow &row, std::ostream *os) { *os << row.name; }

const JobRow kJobs[] = {
    {0, Edition::Cfg, "PinChange"},         {1, Edition::Cfg, "ReadConfiguration"},
    {2, Edition::Cfg, "SendConfiguration"}, {3, Edition::DialInd, "ReadSpeedDial"},
    {4, Edition::DialInd, "SendSpeedDial"}, {5, Edition::Lcr, "ReadCallByCall"},
    {6, Edition::Lcr, "SendCallByCall"},    {7, Edition::Aws, "ReadNumbers"},
    {8, Edition::Aws, "SendCallForwarding"}, {9, Edition::DialName, "ReadPhoneBook"},
    {10, Edition::DialName, "SendPhoneBook"}, {11, Edition::DialName, "SendDisplayTexts"},
};

bool IsReading(std::uint32_t job) { return job == 1 || job == 3 || job == 5 || job == 7 || job == 9; }

// The external numbers that are not empty, of one place (-1: of all), in list order.
std::vector<std::string> ExternalNumbers(CData_All &all, int place = -1) {
    std::vector<std::string> numbers;
    for (CData *record = all.EndPoints().GetFirst(); record; record = all.EndPoints().GetNext())
        if (auto *ep = dynamic_cast<CData_EndPointExtS0 *>(record);
            ep && (place < 0 || ep->Module() == place) && !ep->sMsnExt.empty())
            numbers.push_back(ep->sMsnExt);
    return numbers;
}

class TransferEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestApp();
        RegisterPinDialogs();
    }

    void TearDown() override {
        transfer.reset();
        app.reset();
        linkdrv::testing::killLeftoverLinkControl();
    }

    // The loop runs on the real clock unless `virtualTime`: then the test moves the clock.
    void StartLoop(bool virtualTime) {
        loop = virtualTime ? std::make_unique<platform::EventLoop>(clock) : std::make_unique<platform::EventLoop>();
        host = std::make_unique<platform::QtLoopHost>(*loop);
        runtime = std::make_unique<config::transfer::TransferRuntime>(*loop);
        if (virtualTime)
            runtime->Registry().SetWaitStep([this](std::int64_t remaining) { clock.advance(remaining); });
    }

    void Make(Edition edition) {
        if (!loop)
            StartLoop(false);
        app = MakeApp(edition);
        app->Settings().m_fTxAsk = app->Settings().m_fRxAsk = 1;
        transfer = std::make_unique<AppTransfer>(*app, *runtime, prompter, runner);
        runner.transLock = &app->m_pWndTransLock;
    }

    // Runs a job as its command does, with the usual questions answered Yes and the PINs typed.
    // The document is looked at as the transfer dialog starts, after the PIN dialog wrote to it.
    bool Run(std::uint32_t job) {
        runner.onStart = [this](config::transfer::CDlg_Trans &) { before = app->DataDoc(); };
        return transfer->DoDataTransfer(job, IsReading(job), true);
    }

    void ExpectTheDocumentTookTheResult() {
        CData_All taken = app->DataTrans();
        taken.Validate();
        EXPECT_TRUE(app->DataDoc() == taken) << "the document holds what the job left in the transfer copy";
    }

    bool DocumentChanged() { return !(app->DataDoc() == before); }

    // The data frames the simulator printed since the last look.
    std::vector<std::string> SimFrames() {
        std::vector<std::string> frames;
        for (std::string line = sim->readLine(300); !line.empty(); line = sim->readLine(300))
            if (line.rfind("frame ", 0) == 0)
                frames.push_back(line.substr(6));
        return frames;
    }

    void StartLine(std::vector<std::string> arguments = {"line", "--pabx", "420"}) {
        std::string banner;
        ASSERT_NE(linkdrv::testing::startSimulatedLine(sim, arguments, &banner), "") << banner;
    }

    platform::ManualClock clock;
    std::unique_ptr<platform::EventLoop> loop;
    std::unique_ptr<platform::QtLoopHost> host;
    std::unique_ptr<config::transfer::TransferRuntime> runtime;
    ui::ScriptedPrompter prompter;
    TransferTestRunner runner;
    std::unique_ptr<CK97nApp> app;
    std::unique_ptr<AppTransfer> transfer;
    std::unique_ptr<ChildProcess> sim;
    CData_All before;
};

class JobOverTheLink : public TransferEndToEnd, public ::testing::WithParamInterface<JobRow> {};

TEST_P(JobOverTheLink, EndsWithTheDocumentTakingTheResult) {
    const JobRow &row = GetParam();
    StartLine();
    Make(row.edition);
    runner.picturePrefix = std::string("CDlg_Trans_link_") + row.name;
    const bool ok = Run(row.job);
    const std::vector<std::string> frames = SimFrames();
    ASSERT_FALSE(frames.empty()) << "the job reached the PABX";
    EXPECT_TRUE(runner.last.locked);
    EXPECT_EQ(app->m_pWndTransLock, nullptr);
    ASSERT_FALSE(runner.last.statusIds.empty());
    EXPECT_EQ(runner.last.statusIds.front(), config::transfer::StatusTextId(row.job, false, 0x300));
    if (ok) {
        EXPECT_EQ(runner.last.failures, 0);
        ExpectTheDocumentTookTheResult();
    } else {
        // A job the simulator's PABX turns down ends in its error or rejection text.
        EXPECT_EQ(runner.last.failures, 1);
        EXPECT_FALSE(DocumentChanged()) << "a cancelled transfer leaves the document alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobOverTheLink, ::testing::ValuesIn(kJobs),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TransferEndToEnd, AWrongPinIsRejectedWithoutRetry) {
    StartLine();
    Make(Edition::Cfg);
    runner.pinEntered = "9999";
    runner.picturePrefix = "CDlg_Trans";
    EXPECT_FALSE(Run(0));
    EXPECT_EQ(runner.last.failures, 1);
    EXPECT_FALSE(runner.last.retryAfterFailure);
    EXPECT_EQ(runner.last.statusIds.back(), 542); // "Fehler, Zugangs PIN ungültig!"
    EXPECT_FALSE(DocumentChanged());
    const std::vector<std::string> frames = SimFrames();
    EXPECT_TRUE(std::none_of(frames.begin(), frames.end(), [](const std::string &f) { return f.rfind("1d", 0) == 0; }))
        << "nothing was written to the PABX";
}

TEST_F(TransferEndToEnd, CancelWhileReadingLeavesTheDocumentAlone) {
    StartLine();
    Make(Edition::Cfg);
    runner.cancelWhileRunning = true;
    EXPECT_FALSE(Run(1));
    EXPECT_EQ(runner.last.result, QDialog::Rejected);
    EXPECT_FALSE(DocumentChanged());
    EXPECT_EQ(app->m_pWndTransLock, nullptr);
}

TEST_F(TransferEndToEnd, AReadFromAnotherFirmwareRunsOnItsOwnCapabilitiesAndTheProgramTakesThemAtTheEnd) {
    StartLine({"line", "--pabx", "390"});
    Make(Edition::Cfg);
    const EditionContext program = app->Context();
    ASSERT_NE(program.edition.m_iVersion, 390);
    int looks = 0, programChanged = 0;
    runner.onTick = [&] {
        ++looks;
        // What an open page sees between the transfer's steps.
        const EditionContext &current = EditionContext::Current();
        if (&current != &app->Context() || !(current.props == program.props) ||
            current.edition.m_iVersion != program.edition.m_iVersion)
            ++programChanged;
    };
    ASSERT_TRUE(Run(1));
    EXPECT_GT(looks, 0);
    EXPECT_EQ(programChanged, 0);
    ExpectTheDocumentTookTheResult();
    EXPECT_EQ(app->Context().edition.m_iVersion, 390) << "the program takes the firmware the PABX reported";
    EXPECT_EQ(&EditionContext::Current(), &app->Context());
}

TEST_F(TransferEndToEnd, ACancelledReadFromAnotherFirmwareLeavesTheProgramsCapabilities) {
    StartLine({"line", "--pabx", "390"});
    Make(Edition::Cfg);
    const EditionContext program = app->Context();
    runner.cancelWhileRunning = true;
    EXPECT_FALSE(Run(1));
    EXPECT_TRUE(app->Context().props == program.props);
    EXPECT_EQ(app->Context().edition.m_iVersion, program.edition.m_iVersion);
}

// The simulator's PABX behind the ISDN exchange or the client library.
class SimulatedPabx {
public:
    SimulatedPabx() { sim::pabx::LoadGolden(store, sim::pabx::Firmware::V420); }
    sim::pabx::BlockStore store;
    sim::pabx::SessionCore core{store};
    sim::pabx::PabxPart part{core};
    sim::isdn::UpperPartPeer side{part};
};

// On the real clock: the CAPI layer is woken by the library's descriptor on the program's loop,
// inside the transfer dialog's modal run.
class TransferOverCapi : public TransferEndToEnd {
protected:
    // `asStarted`: the medium comes from the stored profile and the program's start looks
    // for the service library, which is not there.
    void StartExchange(sim::isdn::CallFate fate, bool asStarted = false) {
        sim::isdn::ExchangeOptions options;
        options.fate = fate;
        server = sim::isdn::testing::startExchange(options, &pabx.side);
        ASSERT_TRUE(server);
        StartLoop(false);
        if (asStarted) {
            MakeApp(Edition::Cfg)->Settings().m_iMedia = 2; // stored as the program ends
            Make(Edition::Cfg);
            ASSERT_EQ(app->Settings().m_iMedia, 2);
            service = std::make_unique<FrameService>(*app, *loop, runtime->Registry(),
                                                     [](platform::Library &, std::string_view) { return false; });
            ASSERT_FALSE(app->m_fSvcPresent);
        } else {
            Make(Edition::Cfg);
            app->Settings().m_iMedia = 2;
        }
    }
    void TearDown() override {
        service.reset();
        TransferEndToEnd::TearDown();
        server.reset();
    }

    SimulatedPabx pabx;
    std::unique_ptr<sim::isdn::ExchangeServer> server;
    std::unique_ptr<FrameService> service;
};

TEST_F(TransferOverCapi, AStoredCapiMediumReadsOverCapiWithoutTheServiceLibrary) {
    StartExchange(sim::isdn::CallFate::Answer, true);
    EXPECT_EQ(app->Settings().m_iMedia, 2) << "only the service medium gives way to the link";
    EXPECT_TRUE(Run(1));
    EXPECT_FALSE(pabx.store.Frames().empty()) << "the read reached the PABX behind the ISDN exchange";
    ExpectTheDocumentTookTheResult();
}

TEST_F(TransferOverCapi, ReadsAndSendsTheConfiguration) {
    StartExchange(sim::isdn::CallFate::Answer);
    std::vector<std::string> read;
    for (std::uint32_t job : {1u, 2u}) {
        SCOPED_TRACE(job);
        runner.picturePrefix = job == 1 ? "CDlg_Trans_capi_read" : "";
        const std::size_t framesBefore = pabx.store.Frames().size();
        EXPECT_TRUE(Run(job));
        EXPECT_GT(pabx.store.Frames().size(), framesBefore);
        ExpectTheDocumentTookTheResult();
        if (job == 1)
            read = ExternalNumbers(app->DataDoc());
    }
    EXPECT_FALSE(read.empty());
    EXPECT_EQ(ExternalNumbers(app->DataDoc()), read) << "sending keeps the external numbers";
}

TEST_F(TransferOverCapi, AnEditSentIsWhatTheNextReadBrings) {
    StartExchange(sim::isdn::CallFate::Answer);
    ASSERT_TRUE(Run(1));
    CData_EndPointExtS0 *edited = nullptr;
    for (CData *record = app->DataDoc().EndPoints().GetFirst(); record && !edited;
         record = app->DataDoc().EndPoints().GetNext())
        if (auto *ep = dynamic_cast<CData_EndPointExtS0 *>(record); ep && !ep->sMsnExt.empty())
            edited = ep;
    ASSERT_NE(edited, nullptr);
    edited->sMsnExt = "4711815";
    // A subscriber and a team as their dialogs would leave them.
    auto *subscriber = dynamic_cast<CData_EndPointInt *>(app->DataDoc().EndPointsInt().GetFirst());
    auto *team = dynamic_cast<CData_TlnLst *>(app->DataDoc().Teams().GetFirst());
    ASSERT_NE(subscriber, nullptr);
    ASSERT_NE(team, nullptr);
    subscriber->fMsnShow = !subscriber->fMsnShow;
    team->iTimerCall = team->iTimerCall == 25 ? 30 : 25;
    const CData_All sent = app->DataDoc();
    ASSERT_TRUE(Run(2));
    app->DataDoc() = CData_All();
    ASSERT_TRUE(Run(1));
    const std::vector<std::string> numbers = ExternalNumbers(app->DataDoc());
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "4711815"), numbers.end());
    EXPECT_TRUE(app->DataDoc() == sent) << "the PABX gives back the whole configuration sent";
}

TEST_F(TransferOverCapi, ARefusedCallShowsTheErrorAndRetryGoesThroughOnTheSameStack) {
    StartExchange(sim::isdn::CallFate::Refuse);
    runner.picturePrefix = "CDlg_Trans";
    runner.retries = 1;
    runner.beforeRetry = [this] {
        server->withExchange([](sim::isdn::Exchange &exchange) { exchange.options().fate = sim::isdn::CallFate::Answer; });
    };
    EXPECT_TRUE(Run(1));
    EXPECT_EQ(runner.last.failures, 1);
    EXPECT_TRUE(runner.last.retryAfterFailure);
    EXPECT_NE(std::find(runner.last.statusIds.begin(), runner.last.statusIds.end(), 551), runner.last.statusIds.end());
    EXPECT_FALSE(pabx.store.Frames().empty());
    ExpectTheDocumentTookTheResult();
}

class TransferOverTheServiceLibrary : public TransferEndToEnd {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.loadPath(SIM_SVCCLIENT_LIBRARY)) << library.lastError();
        const auto controlOf = library.function<sim::svc::ControlFunction>(sim::svc::kControlExport);
        ASSERT_NE(controlOf, nullptr);
        control = controlOf();
        control->Reset();
        control->SetPabxSide(&pabx.side);
    }
    void TearDown() override {
        if (app)
            app->m_pLayerSvc = nullptr;
        TransferEndToEnd::TearDown();
        service.reset();
        frame.reset();
        if (control)
            control->Reset();
    }

    SimulatedPabx pabx;
    platform::Library library;
    sim::svc::SimSvcControl *control = nullptr;
    std::uint32_t message = 0;
    std::unique_ptr<protocol::CLayerPP_SvcX> service;
    // The main frame's part: every notification of the library goes to the service layer.
    std::unique_ptr<platform::CallbackTarget> frame;
    void MakeServiceLayer() {
        frame = std::make_unique<platform::CallbackTarget>(
            *loop, "Frame", "", [this](const platform::Message &m) -> platform::LResult {
                if (m.id == message && message != 0 && service)
                    service->OnRx(static_cast<std::uint32_t>(m.wParam & 0xFFFF), -1,
                                  static_cast<std::uint32_t>((m.wParam >> 16) & 0xFFFF),
                                  static_cast<std::uint32_t>(m.lParam));
                return 0;
            });
        service = std::make_unique<protocol::CLayerPP_SvcX>(runtime->Registry(), frame->handle(), &message, false, 0,
                                                            nullptr, ::svc::SvcLibrary::PathLoader(SIM_SVCCLIENT_LIBRARY));
        app->m_pLayerSvc = service.get();
    }
};

TEST_F(TransferOverTheServiceLibrary, ReadsAndSendsTheConfiguration) {
    Make(Edition::Cfg);
    MakeServiceLayer();
    app->Settings().m_iMedia = 1;
    for (std::uint32_t job : {1u, 2u}) {
        SCOPED_TRACE(job);
        const std::size_t framesBefore = pabx.store.Frames().size();
        EXPECT_TRUE(Run(job));
        EXPECT_GT(pabx.store.Frames().size(), framesBefore);
        ExpectTheDocumentTookTheResult();
    }
    EXPECT_EQ(service->Upper(), nullptr) << "the service layer outlives the stack";
}

// A PABX that only echoes each request back answers in well-formed frames that no record takes:
// without a model and an identity the read fails instead of replacing the document by an empty
// one.
TEST_F(TransferOverTheServiceLibrary, AReadThatLearnsNoModelFailsAndKeepsTheDocument) {
    Make(Edition::Cfg);
    MakeServiceLayer();
    app->Settings().m_iMedia = 1;
    pabx.store = {};
    const std::size_t ports = app->DataDoc().Ports().GetCount();
    const std::size_t subscribers = app->DataDoc().EndPointsInt().GetCount();
    ASSERT_GT(ports, 0u);
    EXPECT_FALSE(Run(1));
    EXPECT_GT(pabx.store.Frames().size(), 0u);
    EXPECT_EQ(runner.last.failures, 1);
    EXPECT_FALSE(DocumentChanged());
    EXPECT_EQ(app->DataDoc().Ports().GetCount(), ports);
    EXPECT_EQ(app->DataDoc().EndPointsInt().GetCount(), subscribers);
}

} // namespace

// The unattended run over the link: the description beside the program is imported and sent,
// "Tkkonfig.def" keeps what was sent, and win.ini tells how it went.
class UnattendedRun : public TransferEndToEnd {
protected:
    std::string WinIni(const char *key) {
        return platform::profileString(WinIniPath(), "Tk-Anlage", key, "<none>");
    }
    static void WriteFile(const std::filesystem::path &path, const std::string &text) {
        platform::ensureFolder(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(UnattendedRun, SendsTheDescriptionAndMarksWinIni) {
    StartLine();
    Make(Edition::Cfg);
    WriteFile(platform::dataFolder() / "Tkkonfig.ini",
              "[Tk-Anlage]\r\nCentralOffice = PTMP\r\nMSN1=4711\r\nanalog1=1\r\nAnalogType1=Fax\r\n");
    int hidden = 0, destroyed = 0;
    bool sendsTheImport = false;
    runner.onStart = [&](config::transfer::CDlg_Trans &) {
        const auto *ep = dynamic_cast<CData_EndPointExtS0 *>(app->DataTrans().GetData(0x0E000300));
        sendsTheImport = ep && ep->sMsnExt == "4711" && app->DataTrans() == app->DataSaved();
    };
    EXPECT_EQ(DoDau(*app, *transfer, {[&] { ++hidden; }, [&] { ++destroyed; }}), 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(runner.ran, (std::vector<std::string>{"CDlg_PinEnter", "CDlg_Trans"})) << "the send's access check";
    EXPECT_EQ(app->Settings().m_iMedia, 0);

    EXPECT_TRUE(sendsTheImport) << "the send carries the imported description";
    const std::vector<std::string> frames = SimFrames();
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const std::string &f) { return f.rfind("1d", 0) == 0; }))
        << "the configuration was written to the PABX";
    // The send first takes the model of the PABX it meets (here one whose port 2 is an a/b port),
    // so the external port and its numbers move; the number itself must reach the PABX and stay.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const std::string &f) {
        return f.rfind("1d", 0) == 0 && f.substr(6, 2) == "03" && f.find("0434373131") != std::string::npos;
    })) << "an external-number block carries MSN1 4711";
    EXPECT_EQ(ExternalNumbers(app->DataDoc(), 0), std::vector<std::string>{"4711"}) << "the document keeps MSN1";

    EXPECT_EQ(WinIni("Configuration"), "1");
    for (const char *key : {"Program", "Version", "Mode", "Medium", "Job", "Source"})
        EXPECT_EQ(WinIni(key).size(), 2u) << key;
    EXPECT_EQ(WinIni("Error"), "<none>");

    CData_All written;
    CData::SetFileName((platform::dataFolder() / "Tkkonfig.def").string());
    ASSERT_EQ(written.MoveFile(0, 0), CData_All::FileResult::Done) << "Tkkonfig.def holds a whole configuration";
    EXPECT_EQ(ExternalNumbers(written, 0), std::vector<std::string>{"4711"}) << "Tkkonfig.def holds what was sent";
}

TEST_F(UnattendedRun, ARefusedSendLeavesTheMarkAtZeroAndStillWritesTheCopy) {
    StartLine();
    Make(Edition::Cfg);
    WriteFile(platform::dataFolder() / "Tkkonfig.ini", "[Tk-Anlage]\r\nMSN1=4711\r\n");
    runner.pinEntered = "9999";
    EXPECT_EQ(DoDau(*app, *transfer, {}), 1);
    EXPECT_EQ(runner.last.statusIds.back(), 542); // "Fehler, Zugangs PIN ungültig!"
    EXPECT_EQ(WinIni("Configuration"), "0");
    EXPECT_EQ(WinIni("Error"), "<none>");
    CData_All written;
    CData::SetFileName((platform::dataFolder() / "Tkkonfig.def").string());
    ASSERT_EQ(written.MoveFile(0, 0), CData_All::FileResult::Done);
    EXPECT_EQ(ExternalNumbers(written, 0), std::vector<std::string>{"4711"}) << "the copy holds the imported description";
}

TEST_F(UnattendedRun, WithoutADescriptionNothingIsSentAndWinIniSaysSo) {
    StartLine();
    Make(Edition::Cfg);
    std::filesystem::remove(platform::dataFolder() / "Tkkonfig.ini");
    const std::filesystem::path previous = platform::dataFolder() / "Tkkonfig.def";
    WriteFile(previous, "an earlier run's copy");
    EXPECT_EQ(DoDau(*app, *transfer, {}), 1);
    EXPECT_TRUE(runner.ran.empty()) << "no PIN asked, no transfer started";
    EXPECT_TRUE(SimFrames().empty());
    EXPECT_EQ(WinIni("Configuration"), "0");
    EXPECT_EQ(WinIni("Error"), "Tkkonfig.ini");
    std::ifstream in(previous, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier run's copy");
}
