// The program's start options, its service login, the Show Time window and the
// dialog's start without a usable client service library.

#include "download/image/tests/firmware_fixture.h"
#include "download/isdnflash/cdownload.h"
#include "download/isdnflash/isdnflash_app.h"
#include "download/isdnflash/service_login.h"
#include "download/isdnflash/show_time_dlg.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/secret_store.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace isdnflash;

namespace {

// Checks the parts of the program that need no working connection. Start options are parsed from
// plain argument lists, and the service login is read back from settings the tests write
// themselves. The Show Time window runs on a clock moved by hand. The dialog is built with library
// paths that cannot serve it, to see how its start fails and how it closes.
TEST(IsdnflashOptions, SwitchesAreWholeArgumentsInEitherSpelling)
{
    // The last row shows that matching is neither by substring nor free of case: two paths
    // containing "debug" and the spelling /DEBUG all count as unknown, which makes 3, and set no
    // switch.
    struct Row {
        std::vector<std::string> arguments;
        bool debug, binary, saveBinary, showTime;
        std::size_t unknown;
    } rows[] = {
        {{}, false, false, false, false, 0},
        {{"/debug", "/Binary"}, true, true, false, false, 0},
        {{"/Debug", "/savebinary", "/ShowTime"}, true, false, true, true, 0},
        {{"/SaveBinary", "/showtime", "/binary"}, false, true, true, true, 0},
        {{"/home/x/debug", "/tmp/a/debug/b", "/DEBUG"}, false, false, false, false, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.arguments));
        const auto app = CZYN_DownloadApp::FromArguments(row.arguments);
        EXPECT_EQ(app.debug, row.debug);
        EXPECT_EQ(app.binary, row.binary);
        EXPECT_EQ(app.saveBinary, row.saveBinary);
        EXPECT_EQ(app.showTime, row.showTime);
        EXPECT_EQ(app.unknown.size(), row.unknown);
    }
}

class IsdnflashLogin : public ::testing::Test {
protected:
    platform::AppProfile profile = ProgramProfile();
};

// Holds only while no name or password is stored under Service; the tests below store both.
TEST_F(IsdnflashLogin, WithoutSettingsTheBuiltInLoginIsTheDefault)
{
    const ServiceLogin login = ReadServiceLogin(profile);
    EXPECT_EQ(login.userName, "User Name");
    EXPECT_EQ(login.password, "Fernladen");
    EXPECT_TRUE(login.problem.empty());
}

TEST_F(IsdnflashLogin, TheSealedPasswordAndTheNameComeFromTheSettings)
{
    ASSERT_TRUE(profile.writeString("Service", "UserName", "Techniker"));
    // The settings hold the sealed form, so the result is checked before it is dereferenced and
    // written.
    const auto sealed = platform::secrets::protect(platform::secrets::Scope::CurrentUser, "Geheim42");
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(profile.writeString("Service", "Password", *sealed));
    const ServiceLogin login = ReadServiceLogin(profile);
    EXPECT_EQ(login.userName, "Techniker");
    EXPECT_EQ(login.password, "Geheim42");
    // Searches the raw settings file, because reading through the profile would not show how the
    // password lies on disk.
    EXPECT_EQ(download::testing::ReadBytes(platform::configFolder() / "isdnflash.ini").find("Geheim42"), std::string::npos);
}

TEST_F(IsdnflashLogin, APasswordInClearOrDamagedIsNotTakenAndTheReasonHoldsNoValue)
{
    // The first value lacks the secret marker, the second has it but is followed by text that
    // cannot be unsealed. Both must leave the password empty instead of falling back to the
    // built-in one.
    for (const std::string &stored : {std::string("Geheim42"), std::string(platform::secrets::kSecretMarker) + "xx"}) {
        ASSERT_TRUE(profile.writeString("Service", "Password", stored));
        const ServiceLogin login = ReadServiceLogin(profile);
        EXPECT_TRUE(login.password.empty()) << stored;
        EXPECT_FALSE(login.problem.empty());
        EXPECT_EQ(login.problem.find("Geheim42"), std::string::npos);
    }
}

TEST(IsdnflashShowTime, TimesAndDurationsAreShownAsTheWindowShowsThem)
{
    // 205 seconds are 3 minutes and 25 seconds.
    EXPECT_EQ(DurationText(205'000), "03 . 25");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the hour is dropped.
    EXPECT_EQ(DurationText(3725'000), "02 . 05") << "the hours of a span are not shown";
    // Part seconds are cut off, not rounded up to a minute.
    EXPECT_EQ(DurationText(59'999), "00 . 59");
    TestApp();
    platform::ManualClock clock;
    CShowTimeDlg window(clock);
    EXPECT_TRUE(window.StartText().isEmpty());
    window.Start();
    EXPECT_EQ(window.StartText().toStdString(), ClockTimeText(clock.epochMs()));
    EXPECT_TRUE(window.DurationShown().isEmpty());
    clock.advance(65'000);
    window.Update();
    EXPECT_TRUE(window.StopText().isEmpty()) << "an update shows no stop time";
    EXPECT_EQ(window.DurationShown(), QStringLiteral("01 . 05"));
    // The duration counts from Start, not from the last Update: 65 + 140 seconds give 205, shown
    // as 03 . 25.
    clock.advance(140'000);
    window.Stop();
    EXPECT_EQ(window.StopText().toStdString(), ClockTimeText(clock.epochMs()));
    EXPECT_EQ(window.DurationShown(), QStringLiteral("03 . 25"));
    window.Clear();
    EXPECT_TRUE(window.StartText().isEmpty() && window.StopText().isEmpty() && window.DurationShown().isEmpty());
}

TEST(IsdnflashStart, AMissingLibraryOrExportEndsTheStartWithItsMessage)
{
    TestApp();
    platform::EventLoop loop;
    // The first path has no file behind it; the second library loads but lacks the export, so the
    // start fails one step later.
    const struct {
        const char *path;
        const char *message;
    } rows[] = {
        {"/nonexistent/libsvcclient.so", "LoadLibrary failed..."},
        {LIBRARY_WITHOUT_QUERY_INTERFACE, "GetProcAddress failed..."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        CZYN_DownloadApp app;
        auto profile = ProgramProfile();
        ui::ScriptedPrompter prompter;
        ui::ScriptedFileChooser chooser;
        CDownload dialog(app, profile, prompter, chooser, svc::SvcLibrary::PathLoader(row.path));
        EXPECT_EQ(dialog.OnCreate(), -1);
        // Asserted, because the next lines index the first message.
        ASSERT_EQ(prompter.Asked().size(), 1u);
        EXPECT_EQ(prompter.Asked()[0].text, row.message);
        EXPECT_EQ(prompter.Asked()[0].severity, ui::Severity::Error);
    }
}

TEST(IsdnflashStart, EscapeLeavesTheDialogOpenAndClosingEndsIt)
{
    TestApp();
    platform::EventLoop loop;
    CZYN_DownloadApp app;
    auto profile = ProgramProfile();
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
    CDownload dialog(app, profile, prompter, chooser, svc::SvcLibrary::PathLoader("/nonexistent/libsvcclient.so"));
    dialog.show();
    // A plain QDialog hides itself on reject(), so staying visible shows that the dialog handles
    // it in its own way.
    static_cast<QDialog &>(dialog).reject(); // what Escape does
    EXPECT_TRUE(dialog.isVisible());
    // QDialog's own close handling calls reject() and refuses the close if the dialog is still
    // visible, so closing needs a separate way past the Escape handling.
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
