// The real download dialog, offscreen, over the real client service library, Pabxsvc in
// the program folder's Remotesvc, the real Isdnport and libcapi20, with `pabxsim isdn`
// playing the PABX and its download service: a whole download, and the image the PABX
// wrote at its restart.

#include "download/image/tests/firmware_fixture.h"
#include "download/isdnflash/cdownload.h"
#include "download/isdnflash/isdnflash_texts.h"
#include "platform/folders.h"
#include "platform/messaging.h"
#include "platform/qt/qt_loop_host.h"
#include "remote/svcclient/tests/service_road.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <csignal>

namespace fs = std::filesystem;
using namespace isdnflash;
using svcclient::testing::ServiceRoad;

namespace {

class IsdnflashOverTheServiceRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        folder = platform::stateFolder() / "service-road";
        fs::create_directories(folder);
        loopHost = std::make_unique<platform::QtLoopHost>(loop);
        svcclient::testing::KindValues kind;
        kind.application = ISDNFLASH_PROGRAM;
        kind.userName = "abc";
        kind.password = "xy";
        kind.outCalled = "0301";
        kind.outCalling = "77";
        ASSERT_TRUE(ServiceRoad::SetKind("Download", kind));
    }

    bool Asked(unsigned id) const
    {
        for (const auto &q : prompter.Asked())
            if (q.text.starts_with(Texts().text(id)))
                return true;
        return false;
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto &q : prompter.Asked())
            texts.push_back(q.text);
        return texts;
    }
    // Runs the dialog's loop until `done` holds.
    static bool RunUntil(const std::function<bool()> &done)
    {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < guard) {
            if (done())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void RunUntilTold(std::initializer_list<unsigned> ends)
    {
        if (!RunUntil([&] { return std::any_of(ends.begin(), ends.end(), [&](unsigned id) { return Asked(id); }); }))
            ADD_FAILURE() << "the download did not end; asked: " << ::testing::PrintToString(Shown());
    }

    fs::path folder;
    platform::EventLoop loop;
    std::unique_ptr<platform::QtLoopHost> loopHost;
    ServiceRoad road;
    platform::AppProfile profile = ProgramProfile();
    CZYN_DownloadApp app;
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
};

TEST_F(IsdnflashOverTheServiceRoad, AnOutgoingTextDownloadFillsThePabxWithSrecCatsImage)
{
    const fs::path image = download::testing::MakeFirmwareFixture(folder, 16 * 1024, "1.90");
    const fs::path written = folder / "pabx-flash.bin";
    ASSERT_TRUE(road.Start({"--login-as", "abc:xy", "--download-version", "1.90", "--download-image", written.string()}));
    CDownload dialog(app, profile, prompter, chooser, svc::SvcLibrary::PathLoader(SVCCLIENT_LIBRARY));
    ASSERT_EQ(dialog.OnCreate(), 0);
    dialog.OnInitDialog();
    chooser.Queue(image.string());
    dialog.OnConnect();
    RunUntilTold({kTextSuccess, kTextWrongAnswer, kTextTimeout, kTextTooManyErrors, kTextConnectionLost});
    ASSERT_TRUE(Asked(kTextSuccess)) << ::testing::PrintToString(Shown());
    ASSERT_TRUE(svcclient::testing::WaitFor([&] { return fs::exists(written); }));
    EXPECT_EQ(download::testing::ReadBytes(written), download::testing::ReadBytes(folder / "reference.bin"));
    // The service ends with the download; the line itself is held a while for another.
    EXPECT_TRUE(RunUntil([&] { return dialog.Protocol().Connection() == 0; }));
}

TEST_F(IsdnflashOverTheServiceRoad, ThePabxCallingThePcReachesTheOpenDialogWhichAnswersAndDownloads)
{
    const fs::path image = download::testing::MakeFirmwareFixture(folder, 4 * 1024, "1.90");
    const fs::path written = folder / "pabx-flash.bin";
    ServiceRoad::ConfirmIncomingCalls(false);
    ASSERT_TRUE(road.Start({"--login-as", "User Name:Fernladen", "--download-version", "1.90", "--download-image",
                            written.string()}));
    CDownload dialog(app, profile, prompter, chooser, svc::SvcLibrary::PathLoader(SVCCLIENT_LIBRARY));
    ASSERT_EQ(dialog.OnCreate(), 0);
    dialog.OnInitDialog();
    chooser.Queue(image.string());
    const std::string placed = road.Control("call called=42 calling=123 subaddress=KD");
    ASSERT_EQ(placed.rfind("ok", 0), 0u) << placed;
    RunUntilTold({kTextSuccess, kTextWrongAnswer, kTextTimeout, kTextTooManyErrors, kTextConnectionLost});
    ASSERT_TRUE(Asked(kTextSuccess)) << ::testing::PrintToString(Shown());
    ASSERT_TRUE(svcclient::testing::WaitFor([&] { return fs::exists(written); }));
    EXPECT_EQ(download::testing::ReadBytes(written), download::testing::ReadBytes(folder / "reference.bin"));
}

// A real process: Pabxsvc starts the program for the PABX's call (none is open), and the
// program answers it, learns the PABX and gets its version information, as its trace
// log (switched on by the marker file in its working folder) shows; the file chooser
// then waits for the user.
TEST_F(IsdnflashOverTheServiceRoad, ThePabxsCallStartsIsdnflashWhichAnswersAndGetsTheVersion)
{
    download::testing::WriteBytes(fs::current_path() / "##Trace.###", "");
    ServiceRoad::ConfirmIncomingCalls(false);
    ASSERT_TRUE(road.Start({"--login-as", "User Name:Fernladen", "--download-version", "1.90"}));
    const std::string placed = road.Control("call called=42 calling=123 subaddress=KD");
    ASSERT_EQ(placed.rfind("ok", 0), 0u) << placed;
    // A started program takes its time on a loaded machine (and under the sanitizers).
    const auto waitLong = [](const std::function<bool()> &done) {
        for (int i = 0; i < 60 * 50; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    platform::Handle window = 0;
    ASSERT_TRUE(waitLong([&] {
        window = platform::findTarget(std::nullopt, std::string_view(CDownload::kCaption));
        return window != 0;
    }));
    const pid_t program = platform::targetProcessId(window);
    ASSERT_GT(program, 0);
    const auto traced = [] {
        for (const auto &entry : fs::directory_iterator(fs::current_path()))
            if (entry.path().extension() == ".Lg" &&
                download::testing::ReadBytes(entry.path()).find("CDownload: State 2 -> ") != std::string::npos)
                return true;
        return false;
    };
    const bool gotVersion = waitLong(traced);
    // The program waits in its file chooser. It is ended hard: a program that Remotesvc
    // starts inherits Remotesvc's blocked SIGTERM.
    if (program > 0)
        ::kill(program, SIGKILL);
    EXPECT_TRUE(gotVersion);
}

} // namespace
