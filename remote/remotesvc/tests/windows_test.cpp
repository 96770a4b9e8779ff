// The manager's windows on the offscreen Qt: the state window's show setting, the
// stored column widths, the preferences dialog's list, the main window without a
// tray, the About box, and pictures of each for review.
#include "remote/remotesvc/call_in_widget.h"
#include "remote/remotesvc/main_window.h"
#include "remote/remotesvc/property_dialog.h"
#include "remote/remotesvc/remotesvc_about.h"
#include "remote/remotesvc/state_list.h"
#include "remote/remotesvc/tests/manager_fixture.h"
#include "ui/column_widths.h"
#include "ui/tests/qt_app.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace remotesvc::testing {
namespace {

// Renders the widget into a pixmap with grab(), which needs no visible window. The folder is
// created first because save() does not create one.
void Picture(QWidget &widget, const char *name)
{
    QDir().mkpath(PABX_PICTURE_DIR);
    widget.grab().save(QString(PABX_PICTURE_DIR) + "/" + name + ".png");
}

// The settings, texts, clock and prompter live in the fixture and are shared with the windows
// under test, so a test can change a setting directly and read back what a window wrote to it.
class Windows : public ::testing::Test {
protected:
    // Qt needs its application object before the first QWidget is built, so this comes before any
    // test body runs.
    Windows() { TestApp(); }
    // The set-up carries addresses of fixture members, so a window must not outlive the fixture.
    // The tests keep it in a local pointer, which is gone before the members are.
    std::unique_ptr<CMainWindow> MakeWindow(bool tray)
    {
        WindowsSetUp setUp{&f.texts, &settings, &prompter, &f.clock, tray};
        return std::make_unique<CMainWindow>(setUp);
    }

    ManagerFixture f;
    Settings settings;
    ui::ScriptedPrompter prompter;
};

TEST_F(Windows, TheStateWindowFollowsItsShowSettingAsRowsComeAndGo)
{
    auto window = MakeWindow(false);
    auto &state = window->StateWindow();
    // Changing the setting alone does not touch the window; Apply() makes it follow.
    settings.show = StateWindowShow::WhileRows;
    state.Apply();
    EXPECT_FALSE(state.isVisible());
    // The first row brings the window up and deleting that row, the last one, hides it again, with
    // no further Apply().
    const int row = state.List().AddRow("Konfiguration", 1, remote::StateRowData::connectionRow(remote::ConnectionId{5}));
    EXPECT_TRUE(state.isVisible());
    state.List().DeleteRow(row);
    EXPECT_FALSE(state.isVisible());

    settings.show = StateWindowShow::Always;
    state.Apply();
    EXPECT_TRUE(state.isVisible());
    // Closing writes Never back to the shared settings and clears the main window's check box, so
    // the row added below no longer brings the window up.
    state.close(); // the user closes it: never again
    EXPECT_FALSE(state.isVisible());
    EXPECT_EQ(settings.show, StateWindowShow::Never);
    EXPECT_EQ(window->ShowBox().checkState(), Qt::Unchecked);
    state.List().AddRow("Konfiguration", 1, remote::StateRowData::connectionRow(remote::ConnectionId{6}));
    EXPECT_FALSE(state.isVisible());
}

TEST_F(Windows, StoredColumnWidthsAreCappedAndAnotherSizeTakesTheHeaders)
{
    // The stored 5000 comes back as 1024, while 100, 50 and 60 stay as they are. Just the first
    // four columns are compared.
    settings.stateColumns = ui::ColumnWidthsValue({100, 5000, 50, 60, 77});
    auto window = MakeWindow(false);
    const auto widths = window->StateWindow().List().ColumnWidths();
    EXPECT_EQ(std::vector<int>(widths.begin(), widths.begin() + 4), (std::vector<int>{100, 1024, 50, 60}));

    // 19 bytes are no whole number of four-byte widths. Had they been taken over anyway, the first
    // width would read 0x10101010.
    settings.stateColumns = std::string(19, '\x10');
    auto other = MakeWindow(false);
    EXPECT_NE(other->StateWindow().List().ColumnWidths()[0], 0x10101010);
}

TEST_F(Windows, PreferencesOkWritesTheListAsItsBytes)
{
    Preferences preferences;
    CPropertyDialog dialog(preferences);
    dialog.SetEntry("42");
    dialog.OnAdd();
    dialog.SetEntry("100");
    dialog.OnAdd();
    Picture(dialog, "remotesvc_preferences");
    auto profile = MarvikProfile();
    ASSERT_TRUE(WriteCalledNumbers(profile, dialog.Result().calledNumbers));
    // Each number is stored with a closing zero byte: 3 bytes for "42" and 4 for "100", 7 in all.
    // The length is given because a plain C string would end at the first zero, and the literal is
    // split because "\0100" would be read as the octal escape \010 and a "0".
    EXPECT_EQ(profile.getBinary("Preferences", "Incoming called numbers"), std::string("42\0" "100\0", 7));

    // An emptied list is written as an empty value and must read back as no numbers, not as one
    // empty number.
    dialog.OnClearAll();
    ASSERT_TRUE(WriteCalledNumbers(profile, dialog.Result().calledNumbers));
    EXPECT_EQ(profile.getBinary("Preferences", "Incoming called numbers"), std::string());
    EXPECT_TRUE(ReadSettings(profile).preferences.calledNumbers.empty());
}

TEST_F(Windows, ConfirmationIsOnUnlessTurnedOff)
{
    // Nothing has been written to this profile yet, so the first read shows the default.
    auto profile = MarvikProfile();
    EXPECT_TRUE(ReadSettings(profile).preferences.confirmCall);
    profile.writeInt("Preferences", "Confirm incoming call", 0);
    EXPECT_FALSE(ReadSettings(profile).preferences.confirmCall);
}

TEST_F(Windows, WithoutATrayClosingTheMainWindowMinimisesIt)
{
    auto window = MakeWindow(false);
    EXPECT_EQ(window->Tray(), nullptr);
    window->Services().AddRow(f.texts.text(9), 1, 1);
    window->show();
    Picture(*window, "remotesvc_main");
    // With no tray icon to bring it back, the window has to stay reachable: it is minimised but
    // not hidden.
    window->close();
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(window->isHidden());
}

TEST_F(Windows, TheAboutBoxShowsTheBuildsVersionAndScrollsItsPicture)
{
    auto box = MakeRemotesvcAboutBox(f.texts, nullptr);
    const auto *version = box->findChild<QLabel *>("version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "1.0.0.0");
    Picture(*box, "remotesvc_about");
    // Each tick moves the picture on by one, so two ticks give offset 2.
    box->Tick();
    box->Tick();
    EXPECT_EQ(box->Offset(), 2);
    EXPECT_EQ(ui::FirstLine("Zeile eins\nZeile zwei"), "Zeile eins");
}

TEST_F(Windows, PicturesOfTheStateAndCallInWindows)
{
    auto window = MakeWindow(false);
    auto &states = window->StateWindow().List();
    // Columns 2 to 4 take the caller's number, the direction and the progress, the same columns
    // CTmpConnection fills for a live call.
    const int row = states.AddRow("Konfiguration", 1, remote::StateRowData::connectionRow(remote::ConnectionId{5}));
    states.SetText(row, 2, "0711999");
    states.SetText(row, 3, f.texts.text(13));
    states.SetText(row, 4, f.texts.text(40));
    Picture(window->StateWindow(), "remotesvc_state");

    IncomingCall call;
    call.callingNumber = "0711999";
    CCallInDlg dialog(call, f.texts.text(12), CMainDialog::CountDownFormat());
    auto &library = f.AddLibrary();
    // The offers have to be in place before Open() goes through the libraries; the two entries
    // then make the two list rows counted below.
    library.offers = {{"Konfiguration", 0x81}, {"Download", 0x82}};
    dialog.Open(f.manager->Libraries(), true, 0);
    CCallInWidget widget(dialog, "Fernwartungsdienst", f.clock);
    Picture(widget, "remotesvc_call_in");
    EXPECT_EQ(widget.findChild<QListWidget *>()->count(), 2);
}

} // namespace
} // namespace remotesvc::testing
