/*
 * Drives the route dialog and the configuration dialog through their own classes, mostly without
 * widgets. For a route, the filters of the kinds are written first; opening the dialog then
 * chooses among the kinds and posts an answer to the owner's window, which the test sees once the
 * loop has been pumped. The configuration dialog reads the user's profile and the list of incoming
 * numbers in OnInitDialog and writes back in OnOK, so settings must be in place before the first
 * and are checked after the second. The last test draws both dialogs with Qt and saves their
 * pictures.
 */
#include "remote/pabxsvc/tests/master_fixture.h"

#include "platform/registry.h"
#include "platform/secret_store.h"
#include "platform/user.h"
#include "remote/pabxsvc/config_dialog.h"
#include "remote/pabxsvc/config_dialog_widget.h"
#include "remote/pabxsvc/dial_edit.h"
#include "remote/pabxsvc/route_dialog_widget.h"
#include "ui/tests/qt_app.h"

#include <QDialog>
#include <QDir>
#include <QKeyEvent>

namespace pabxsvc::testing {
namespace {

// Places of the two kinds in the service table, so Konfiguration comes before LCR wherever kinds
// are listed in table order.
constexpr std::size_t kConfig = 0, kLcr = 3;

class RouteDialogTest : public MasterTest {
protected:
    // The answers posted to the owner: wParam, lParam.
    std::vector<std::pair<platform::WParam, platform::LParam>> answers;
    // Stands for the layer that asked for a route, and only records what the dialog posts to it.
    platform::CallbackTarget owner{"Layer6", "", [this](const platform::Message &m) -> platform::LResult {
                                       answers.emplace_back(m.wParam, m.lParam);
                                       return 0;
                                   }};
    // Pumps the loop once, so an answer posted while opening has already arrived on return. The
    // default numbers fit the filters of the tests: "0301122" ends in "22", and "0711" is the
    // calling number.
    CRouteSvcDlg *Open(std::uint32_t code, const char *called = "0301122", const char *calling = "0711")
    {
        dialogs.Open(owner.handle(), called, calling, code);
        loop.pump();
        return dialogs.Find(owner.handle());
    }
    // Moves the test clock in steps of 100 ms and serves the loop after each, so the count-down
    // gets its ticks one by one as in real time. A span that is no multiple of 100 is rounded up.
    void Advance(std::int64_t ms)
    {
        for (std::int64_t done = 0; done < ms; done += 100) {
            clock.advance(100);
            loop.pump();
        }
    }
};

TEST_F(RouteDialogTest, NoKindCancelsAndOneKindAnswersAtOnce)
{
    Open(0x41);
    ASSERT_EQ(answers.size(), 1u);
    // The low word 0x0400 marks an answer of the route dialog and the high word tells which: 2 for
    // cancel, as here, 1 for OK. A cancel carries no code, so lParam is 0.
    EXPECT_EQ(answers[0].first, 0x20400u);
    EXPECT_EQ(answers[0].second, 0);
    dialogs.Close(owner.handle());
    answers.clear();

    // Code 0 names no service, so the number filters decide; only LCR has one that fits, and the
    // dialog answers without asking.
    Settings(kLcr).Set(kEntryInCalledNumber, "22");
    CRouteSvcDlg *dialog = Open(0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, 0x10400u);
    EXPECT_EQ(answers[0].second, 0x00870000);
    EXPECT_EQ(dialog->Title(), "Dienst wählen [#0711]");
}

TEST_F(RouteDialogTest, TwoKindsCountDownAndCancelAfter20Seconds)
{
    // One kind accepts by the called number and the other by the calling number, which leaves two
    // candidates and therefore a question to the user.
    Settings(kLcr).Set(kEntryInCalledNumber, "22");
    Settings(kConfig).Set(kEntryInCallingNumber, "0711");
    CRouteSvcDlg *dialog = Open(0);
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(dialog->Items().ItemCount(), 2);
    EXPECT_EQ(dialog->Selected(), 0);
    EXPECT_EQ(dialog->CountDownText(), "Abbruch in 20 s");
    // Only whole seconds left are shown: after 0.5 s, 19.5 becomes 19, and after 12.5 s, 7.5
    // becomes 7. The further 7.5 s complete the 20 s, and the cancel is posted.
    Advance(500);
    EXPECT_EQ(dialog->CountDownText(), "Abbruch in 19 s");
    Advance(12000);
    EXPECT_EQ(dialog->CountDownText(), "Abbruch in 7 s");
    EXPECT_TRUE(answers.empty());
    Advance(7500);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, 0x20400u);
    Advance(2000);
    EXPECT_EQ(answers.size(), 1u) << "the count-down stops";
}

TEST_F(RouteDialogTest, OkSendsTheSelectedKindsCodeWithoutTheFlags)
{
    Settings(kLcr).Set(kEntryInCalledNumber, "22");
    Settings(kConfig).Set(kEntryInCallingNumber, "0711");
    CRouteSvcDlg *dialog = Open(0);
    // Row 1 is LCR, as Konfiguration takes row 0; its code comes back as 0x00870000.
    dialog->Select(1);
    dialog->OnOK();
    loop.pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, 0x10400u);
    EXPECT_EQ(answers[0].second, 0x00870000);
    // OK with no row selected counts as a cancel. The first answer is still in the list, hence the
    // look at the last one.
    dialog->Select(-1);
    dialog->OnOK();
    loop.pump();
    EXPECT_EQ(answers.back().first, 0x20400u);
}

TEST_F(RouteDialogTest, DialogsOpenAtOnceCascade)
{
    std::vector<std::unique_ptr<platform::CallbackTarget>> owners;
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        // Each dialog is found by its owner's handle, so three open at once need three windows
        // that live until they are closed.
        owners.push_back(std::make_unique<platform::CallbackTarget>(
            "Layer6", "", [](const platform::Message &) { return platform::LResult{0}; }));
        dialogs.Open(owners.back()->handle(), "22", "0711", 0);
        // The step equals the number of dialogs already open: 0, 1, 2.
        steps.push_back(dialogs.Find(owners.back()->handle())->CascadeSteps());
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(CRouteSvcDlg::OpenDialogs(), 3);
    // The count of open dialogs is shared by the whole class, so one left open would shift the
    // steps of later dialogs.
    for (auto &o : owners)
        dialogs.Close(o->handle());
    EXPECT_EQ(CRouteSvcDlg::OpenDialogs(), 0);
}

class ConfigDialogTest : public MasterTest {
protected:
    CSvcConfigDlg Dialog() { return CSvcConfigDlg(Settings(kLcr), "LCR", app.Texts().text(12)); }
    // Writes the numbers as one binary value, each ended by a zero byte. The view must carry its
    // length, because a plain C string would stop at the first zero.
    void IncomingNumbers(std::string_view list)
    {
        platform::registry::write(platform::RegistryRoot::CurrentUser, "Software\\Dravo\\Marvik\\Preferences",
                                  "Incoming called numbers", platform::RegistryValue::binary(list));
    }
};

TEST_F(ConfigDialogTest, InCalledEntryChoosesWhetherTheCallingFilterApplies)
{
    // The literal is split because "\033" would be read as a single octal escape. Six bytes are
    // two numbers of two digits with their zeros.
    IncomingNumbers(std::string_view("22\0" "33\0", 6));
    Settings(kLcr).Set(kEntryInCalledNumber, "33");
    Settings(kLcr).Set(kEntryInCallingNumber, "0711");
    CSvcConfigDlg dialog = Dialog();
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.title, "Dienst einrichten LCR");
    EXPECT_EQ(dialog.inCalledEntries, (std::vector<std::string>{"(keine)", "22", "33"}));
    // Entry 0 is "(keine)", so "33", second in the list, sits at 2.
    EXPECT_EQ(dialog.inCalledSelection, 2);
    EXPECT_TRUE(dialog.inCallingEnabled);

    // With no called number the calling filter does not apply, and OK clears both entries,
    // although "0711" was stored before.
    dialog.SelectInCalled(0);
    EXPECT_FALSE(dialog.inCallingEnabled);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(Settings(kLcr).Get(kEntryInCalledNumber), "");
    EXPECT_EQ(Settings(kLcr).Get(kEntryInCallingNumber), "");

    // A number Remotesvc no longer answers shows as none.
    Settings(kLcr).Set(kEntryInCalledNumber, "44");
    CSvcConfigDlg again = Dialog();
    again.OnInitDialog();
    EXPECT_EQ(again.inCalledSelection, 0);
    EXPECT_FALSE(again.inCallingEnabled);
}

TEST_F(ConfigDialogTest, ResetTakesTheLoginNameAndLimitsCredentials)
{
    IncomingNumbers(std::string_view("22\0", 3));
    Settings(kLcr).Set(kEntryInCalledNumber, "22");
    Settings(kLcr).Set(kEntryInCallingNumber, "0711");
    CSvcConfigDlg dialog = Dialog();
    dialog.OnInitDialog();
    // Changes only the fields of the dialog; the profile follows at OK. The login name is cut to
    // 20 characters here.
    dialog.OnReset();
    EXPECT_EQ(dialog.inCalledSelection, 0);
    EXPECT_FALSE(dialog.inCallingEnabled);
    EXPECT_EQ(dialog.inCalling, "");
    EXPECT_EQ(dialog.userName, platform::loginName().substr(0, 20));
    // 25 characters exceed the limit of 20 for both fields, and OK stores the first 20.
    dialog.userName = std::string(25, 'u');
    dialog.password = std::string(25, 'p');
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(Settings(kLcr).Get(kEntryUserName), std::string(20, 'u'));
    EXPECT_EQ(Settings(kLcr).Password(), std::string(20, 'p'));
}

TEST_F(ConfigDialogTest, PasswordsAreStoredSealedAndLegacyValuesResealedAtOk)
{
    namespace secrets = platform::secrets;
    CSvcConfigDlg dialog = Dialog();
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.passwordStored);
    dialog.password = "geheim";
    ASSERT_TRUE(dialog.OnOK());
    const std::string stored = Settings(kLcr).Get(kEntryPassword);
    EXPECT_TRUE(secrets::isProtected(stored));
    EXPECT_EQ(stored.find("geheim"), std::string::npos);

    // A value of an earlier installation in clear: read, and sealed at the next OK.
    Settings(kLcr).Set(kEntryPassword, "alt");
    CSvcConfigDlg legacy = Dialog();
    legacy.OnInitDialog();
    EXPECT_TRUE(legacy.passwordStored);
    EXPECT_EQ(legacy.password, "") << "the field shows no stored value";
    // The password field was left empty. OK then keeps the stored password and only seals it, so
    // "alt" can still be read below.
    ASSERT_TRUE(legacy.OnOK());
    EXPECT_TRUE(secrets::isProtected(Settings(kLcr).Get(kEntryPassword)));
    EXPECT_EQ(Settings(kLcr).Password(), "alt");

    // A value sealed under another key reads as empty.
    Settings(kLcr).Set(kEntryPassword, std::string(secrets::kSecretMarker) + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    EXPECT_EQ(Settings(kLcr).Password(), "");
}

TEST_F(ConfigDialogTest, MachineWideDefaultsAreTakenIntoTheUsersProfile)
{
    namespace secrets = platform::secrets;
    app.LM_WriteProfileString("LCR", "Application", "/opt/pabx/bin/tarifload");
    app.LM_WriteProfileString("LCR", "Password", *secrets::protect(secrets::Scope::Machine, "werk"));
    CSvcConfigDlg dialog = Dialog();
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.application, "/opt/pabx/bin/tarifload");
    // No OnOK has run yet: OnInitDialog alone copies the machine's values. The password must stay
    // readable as "werk" and be sealed in the user's profile too.
    EXPECT_EQ(Settings(kLcr).Get(kEntryApplication), "/opt/pabx/bin/tarifload");
    EXPECT_TRUE(dialog.passwordStored);
    EXPECT_EQ(Settings(kLcr).Password(), "werk");
    EXPECT_TRUE(secrets::isProtected(Settings(kLcr).Get(kEntryPassword)));
}

TEST(DialEdit, TakesDialCharactersAndLetsControlCharactersPass)
{
    // Qt needs its application object before the first widget is made.
    QtAppEnvironment::App();
    CDialEdit edit;
    // The backspace directly follows "*" and takes it away again, while "A" and "+" add nothing,
    // which leaves "1#".
    for (const char *typed : {"1", "#", "*", "\b", "A", "+"}) {
        const QString text = QString::fromLatin1(typed);
        // For these printable characters Qt's key code equals the character's own; backspace has a
        // separate code.
        const int key = typed[0] == '\b' ? Qt::Key_Backspace : static_cast<int>(typed[0]);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &press);
    }
    EXPECT_EQ(edit.PabxText(), "1#");
}

TEST_F(RouteDialogTest, PicturesOfBothDialogs)
{
    QtAppEnvironment::App();
    Settings(kLcr).Set(kEntryInCalledNumber, "22");
    Settings(kConfig).Set(kEntryInCallingNumber, "0711");
    CRouteSvcDlg *dialog = Open(0);
    auto view = MakeRouteDialogWidget(*dialog);
    dialog->OnInitDialog(view.get());
    // Saving a picture does not create directories, so the path has to exist first.
    QDir().mkpath(PABX_PICTURE_DIR);
    // The window is looked up among the top-level widgets by being visible and having a child
    // named "1008", which passes over other windows still in the process.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->findChild<QWidget *>("1008")) {
            EXPECT_TRUE(widget->grab().save(PABX_PICTURE_DIR "/pabxsvc_route_dialog.png"));
        }
    }

    CSvcConfigDlg config(Settings(kLcr), "LCR", app.Texts().text(12));
    config.OnInitDialog();
    std::unique_ptr<QDialog> widget(MakeConfigDialogWidget(config));
    widget->show();
    EXPECT_TRUE(widget->grab().save(PABX_PICTURE_DIR "/pabxsvc_config_dialog.png"));
    EXPECT_FALSE(widget->findChild<QWidget *>("1001")->isEnabled());
}

} // namespace
} // namespace pabxsvc::testing
