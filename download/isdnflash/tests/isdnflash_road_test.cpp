// The real download dialog, offscreen, with scripted answers, over the simulated client
// service library, which this program finds by its role in its own folder (the road
// folder), with pabxsim's PABX and its download service behind it: the library logs in
// with the download service's user id.

#include "download/image/tests/firmware_fixture.h"
#include "download/isdnflash/cdownload.h"
#include "download/isdnflash/isdnflash_texts.h"
#include "platform/folders.h"
#include "platform/library.h"
#include "platform/qt/qt_loop_host.h"
#include "protocol/svc/svc_interface.h"
#include "sim/download/isdn_download_part.h"
#include "sim/isdn/session_peer.h"
#include "sim/pabx/pabx_setup.h"
#include "sim/pabx/service_kinds.h"
#include "sim/svcclient/sim_svc_control.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using namespace isdnflash;
using download::testing::MakeFirmwareFixture;
using download::testing::ReadBytes;
using download::testing::WriteBytes;

namespace {

// Drives whole downloads through the real dialog against a simulated PABX in the same process. A
// test sets up the PABX side with StartPabx, opens the dialog, queues the image for the file
// chooser and then connects or lets the PABX call in. RunUntil keeps the Qt events moving until a
// message tells how the run ended. The results are then read from three places: the texts the
// prompter was asked to show, the calls recorded by the library's control, and the image and frame
// count in the download part. StartPabx has to come first, since it gives the control the peer
// that the dialog's connection will reach.
class IsdnflashOverTheServiceLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        folder = platform::stateFolder() / "road";
        fs::create_directories(folder);
        loopHost = std::make_unique<platform::QtLoopHost>(loop);
        ASSERT_TRUE(library.loadPath(ROAD_SVCCLIENT_LIBRARY)) << library.lastError();
        // The control steers the dialog's connection only because the loader keeps one instance of
        // a library per process, so this load and the dialog's own share its state.
        const auto controlOf = library.function<sim::svc::ControlFunction>(sim::svc::kControlExport);
        ASSERT_NE(controlOf, nullptr);
        control = controlOf();
        // The library's state can outlast a test, so calls recorded earlier are dropped before
        // CalledWith looks at them.
        control->Reset();
    }
    void TearDown() override
    {
        // The dialog goes first, while the control, the PABX and the prompter it works with still
        // exist. The control is tested for null because TearDown also runs when an assertion has
        // ended SetUp early.
        dialog.reset();
        if (control)
            control->Reset();
    }

    void StartPabx(const sim::download::IsdnDownloadOptions &options)
    {
        // The argv pointers refer into these strings, so the vector must stay unchanged and alive
        // until the options are parsed.
        std::vector<std::string> switches = {"--pabx", "420", "--quiet"};
        std::vector<char *> argv;
        for (std::string &s : switches)
            argv.push_back(s.data());
        sim::pabx::PabxOptions pabxOptions;
        for (int i = 0; i < int(argv.size()); ++i) {
            bool bad = false;
            // A failed assertion leaves this helper only; the calling test carries on after it.
            ASSERT_TRUE(sim::pabx::TakePabxOption(int(argv.size()), argv.data(), i, pabxOptions, bad) && !bad);
        }
        pabx = std::make_unique<sim::pabx::PabxSetup>(pabxOptions);
        part = std::make_unique<sim::download::IsdnDownloadPart>(options);
        // The part is registered before the connection is made, so the download service is in
        // place when the peer is opened with the connect code of the Download kind.
        pabx->Parts().Register(2, *part);
        const auto *kind = sim::pabx::KindOfSection("Download");
        side = std::make_unique<sim::isdn::SessionPeer>(pabx->NewConnection(sim::pabx::IsdnConnectCode(*kind)));
        // The control gets a bare pointer; the fixture keeps ownership, and the peer must live as
        // long as the dialog can use the connection.
        control->SetPabxSide(side.get());
    }

    // Sets the version and model alone; tests that need an OEM version, refused frames or a silent
    // PABX change the returned options before StartPabx.
    static sim::download::IsdnDownloadOptions Pabx(const std::string &version = "2.30", const std::string &model = "K97n")
    {
        sim::download::IsdnDownloadOptions options;
        options.version = version;
        options.model = model;
        return options;
    }

    void OpenDialog()
    {
        // No library loader is passed, so the dialog looks for the service library itself.
        // OnCreate has to return 0 before OnInitDialog may run.
        dialog = std::make_unique<CDownload>(app, profile, prompter, chooser);
        ASSERT_EQ(dialog->OnCreate(), 0) << ::testing::PrintToString(Shown());
        dialog->OnInitDialog();
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto &q : prompter.Asked())
            texts.push_back(q.text);
        return texts;
    }
    bool Asked(unsigned id) const
    {
        for (const auto &q : prompter.Asked())
            if (q.text.starts_with(Texts().text(id)))
                return true;
        return false;
    }
    // A prefix also matches longer names: "Connect" would find a ConnectResp entry too, so pass
    // enough of the name to tell them apart.
    bool CalledWith(const std::string &prefix) const
    {
        for (const auto &call : control->Calls())
            if (call.starts_with(prefix))
                return true;
        return false;
    }

    // Runs the dialog's loop until `done` holds.
    bool RunUntil(const std::function<bool()> &done, int seconds = 60)
    {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < guard) {
            if (done())
                return true;
            // The dialog works on this thread, so nothing moves unless events are processed here.
            // The short sleep after it keeps the wait from using a full processor core.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Until the user is told how the run ended.
    void RunUntilTold(std::initializer_list<unsigned> ends)
    {
        const bool told = RunUntil([&] {
            for (unsigned id : ends)
                if (Asked(id))
                    return true;
            return false;
        });
        // The failure is not fatal, so the test's own checks still run and add what they find.
        if (!told)
            ADD_FAILURE() << "the download did not end; status: " << dialog->Groups().StatusText().toStdString()
                          << ", asked: " << ::testing::PrintToString(Shown());
    }

    fs::path folder;
    platform::EventLoop loop;
    std::unique_ptr<platform::QtLoopHost> loopHost;
    platform::Library library;
    sim::svc::SimSvcControl *control = nullptr;
    // Members are destroyed in reverse order, so the peer goes before the part and the part before
    // the PABX it is registered with. Keep this order.
    std::unique_ptr<sim::pabx::PabxSetup> pabx;
    std::unique_ptr<sim::download::IsdnDownloadPart> part;
    std::unique_ptr<sim::isdn::SessionPeer> side;
    platform::AppProfile profile = ProgramProfile();
    CZYN_DownloadApp app;
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
    std::unique_ptr<CDownload> dialog;
};

// Failure texts are listed beside success so that a failed run ends the wait at once instead of
// after 60 seconds.
constexpr std::initializer_list<unsigned> kEnds = {kTextSuccess, kTextWrongAnswer, kTextTimeout, kTextTooManyErrors,
                                                   kTextConnectionLost, kTextVersionFileError, kTextDamagedImage};

TEST_F(IsdnflashOverTheServiceLibrary, AnOutgoingTextDownloadFillsThePabxWithSrecCatsImage)
{
    const fs::path image = MakeFirmwareFixture(folder, 16 * 1024, "1.90");
    StartPabx(Pabx("1.90"));
    OpenDialog();
    // Queued before connecting, because the dialog asks for the file in the middle of the run and
    // the answer must be waiting by then.
    chooser.Queue(image.string());
    dialog->OnConnect();
    RunUntilTold(kEnds);
    ASSERT_TRUE(Asked(kTextSuccess)) << ::testing::PrintToString(Shown());
    EXPECT_FALSE(dialog->Protocol().BinaryMode());
    EXPECT_TRUE(part->Restarted());
    EXPECT_EQ(std::string(part->Image().begin(), part->Image().end()), ReadBytes(folder / "reference.bin"));
    EXPECT_TRUE(CalledWith("Disconnect")) << "the end of the download ends the call";
    // The fallback of -1 differs from the expected 0, so a missing entry fails the check.
    EXPECT_EQ(profile.getInt("Download", "Active", -1), 0);
    EXPECT_EQ(profile.getInt("ComSettings", "Block", 0), 1024) << "the default block setting is written back";
    EXPECT_EQ(profile.getString("File", "LastPath"), image.string());
    EXPECT_EQ(profile.getString("File", "LastName"), "firmware.ms");
    EXPECT_TRUE(dialog->ConnectEnabled());
}

TEST_F(IsdnflashOverTheServiceLibrary, ThePabxCallingInGetsABinaryDownloadAnsweredWithTheStoredLogin)
{
    const fs::path image = MakeFirmwareFixture(folder, 64 * 1024, "2.30");
    auto options = Pabx("2.30");
    options.oemVersion = "2.30"; // the version that decides on binary frames comes with "OEM"
    StartPabx(options);
    app.showTime = true;
    OpenDialog();
    EXPECT_TRUE(dialog->ShowTime().isVisible());
    EXPECT_TRUE(dialog->ShowTime().StartText().isEmpty());
    chooser.Queue(image.string());
    // Nobody presses connect here: the call comes from the PABX side, and the dialog has to answer
    // it by itself.
    ASSERT_NE(control->CallIn(), 0u);
    RunUntilTold(kEnds);
    ASSERT_TRUE(Asked(kTextSuccess)) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(dialog->ShowTime().DurationShown().isEmpty()) << "cleared after the success message";
    EXPECT_TRUE(dialog->Protocol().BinaryMode());
    EXPECT_TRUE(CalledWith("ConnectResp"));
    EXPECT_EQ(std::string(part->Image().begin(), part->Image().end()), ReadBytes(folder / "reference.bin"));
}

TEST_F(IsdnflashOverTheServiceLibrary, AVersionFileOfAnotherModelEndsTheCallBeforeAnyBlock)
{
    const fs::path image = MakeFirmwareFixture(folder, 1024, "2.30", "K53v");
    StartPabx(Pabx("2.30", "K97n"));
    OpenDialog();
    chooser.Queue(image.string());
    dialog->OnConnect();
    RunUntilTold(kEnds);
    EXPECT_TRUE(Asked(kTextWrongAnswer)) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(CalledWith("Disconnect"));
    EXPECT_TRUE(Asked(kTextConnectionLost)) << "the run was under way when the call ended";
    EXPECT_TRUE(dialog->DebugLines().contains("HWTypeFile ->K53v"));
    EXPECT_TRUE(dialog->DebugLines().contains("HWTypePABX ->K97n"));
    EXPECT_EQ(part->FramesSeen(), 2u) << "the start and the version information only";
}

TEST_F(IsdnflashOverTheServiceLibrary, AnImageWithABadRecordIsRefusedWithItsLineAndNoBlockGoesOut)
{
    const fs::path image = MakeFirmwareFixture(folder, 1024, "1.90");
    std::string text = ReadBytes(image);
    // The search starts at the first S2 record and so finds the line break before the second;
    // adding 2 steps over CR and LF to its S.
    const std::size_t second = text.find("\r\nS2", text.find("S2")) + 2; // the second S2 line, line 3
    const std::size_t end = text.find("\r\n", second);
    // The character before the line break is the last digit of the check byte. A 0 becomes 1 and
    // anything else becomes 0, so the digit changes whatever it was.
    text[end - 1] = text[end - 1] == '0' ? '1' : '0'; // its check byte no longer fits
    WriteBytes(image, text);
    StartPabx(Pabx("1.90"));
    OpenDialog();
    chooser.Queue(image.string());
    dialog->OnConnect();
    RunUntilTold(kEnds);
    ASSERT_TRUE(Asked(kTextDamagedImage)) << ::testing::PrintToString(Shown());
    EXPECT_NE(Shown().back().find("Zeile 3"), std::string::npos) << Shown().back();
    // Two frames, the start and the version information, mean that no block was sent.
    EXPECT_EQ(part->FramesSeen(), 2u);
    EXPECT_FALSE(CalledWith("Disconnect")) << "the connection stays for another image";
}

TEST_F(IsdnflashOverTheServiceLibrary, NakedBlocksAreSentAgainAndTheDownloadStillCompletes)
{
    const fs::path image = MakeFirmwareFixture(folder, 8 * 1024, "1.90");
    auto options = Pabx("1.90");
    // Three refusals of one frame are made good by repeating it; the next test uses 11, which ends
    // the download.
    options.nakFrame = 6;
    options.nakTimes = 3;
    StartPabx(options);
    OpenDialog();
    chooser.Queue(image.string());
    dialog->OnConnect();
    RunUntilTold(kEnds);
    ASSERT_TRUE(Asked(kTextSuccess)) << ::testing::PrintToString(Shown());
    EXPECT_EQ(std::string(part->Image().begin(), part->Image().end()), ReadBytes(folder / "reference.bin"));
}

TEST_F(IsdnflashOverTheServiceLibrary, ANakBurstAbortsRestartsThePabxAndEndsTheCall)
{
    const fs::path image = MakeFirmwareFixture(folder, 8 * 1024, "1.90");
    auto options = Pabx("1.90");
    options.nakFrame = 6;
    options.nakTimes = 11;
    StartPabx(options);
    OpenDialog();
    chooser.Queue(image.string());
    dialog->OnConnect();
    RunUntilTold(kEnds);
    EXPECT_TRUE(Asked(kTextTooManyErrors)) << ::testing::PrintToString(Shown());
    // The message can appear before the PABX has acknowledged the restart, so the disconnect gets
    // a wait of its own.
    EXPECT_TRUE(RunUntil([&] { return CalledWith("Disconnect"); }, 10)) << "the abort's restart was acknowledged";
    EXPECT_TRUE(part->Restarted());
    EXPECT_FALSE(Asked(kTextSuccess));
}

TEST_F(IsdnflashOverTheServiceLibrary, AConnectionLostMidDownloadIsSaidAndTheDialogIsReset)
{
    const fs::path image = MakeFirmwareFixture(folder, 16 * 1024, "1.90");
    auto options = Pabx("1.90");
    options.silentAfter = 8; // the PABX stops answering; the library then reports the call gone
    StartPabx(options);
    OpenDialog();
    chooser.Queue(image.string());
    dialog->OnConnect();
    // Waits for the eighth frame, where the PABX falls silent, so the call is lost in mid-transfer
    // and not before it began.
    ASSERT_TRUE(RunUntil([&] { return dialog->Protocol().State() == 4 && part->FramesSeen() >= 8; }));
    // The event carries the dialog's current connection, read before the reset that the checks
    // below expect.
    control->Post(svc::SVC_DISCONNECT, 0, dialog->Protocol().Connection());
    RunUntilTold(kEnds);
    EXPECT_TRUE(Asked(kTextConnectionLost)) << ::testing::PrintToString(Shown());
    EXPECT_EQ(dialog->Protocol().State(), 0);
    EXPECT_FALSE(dialog->FileOpenEnabled());
    // A lost call must not count as a finished download, so the PABX has not been restarted.
    EXPECT_FALSE(part->Restarted());
}

} // namespace
