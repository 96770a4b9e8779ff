/*
 * Drives the settings and list dialogs as a user would: fill controls found by their numeric id,
 * click or accept, then look at the result fields, the context and the profile bytes. Scripted
 * fakes replace message boxes, nested dialogs and the beeper, so nothing waits for input; a nested
 * dialog's step must be queued before the call that opens it. Refused input has to keep the dialog
 * open, and an edit may reach the context or the profile only when the dialog is accepted.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "charges/app/charge_settings.h"
#include "charges/dialogs/list_dialogs.h"
#include "charges/dialogs/settings_dialogs.h"
#include "charges/print/print_config_dialog.h"
#include "charges/records/charge_context.h"
#include "platform/app_profile.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

namespace charges {
namespace {

// Each test gets its own context and fakes; the ini name carries the test name, so tests running
// side by side do not share a profile.
class ChargeDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs an application object before any widget exists, and the tests build their
        // dialogs after SetUp.
        TestApp();
        ui::SetDefaultBeeper(&beeper);
        std::filesystem::remove(ini);
    }
    void TearDown() override {
        // The beeper dies with the fixture, so the default must stop pointing at it first.
        ui::SetDefaultBeeper(nullptr);
        std::filesystem::remove(ini);
    }
    // The cast is unchecked, so W must be the real type of the control behind the id.
    template <typename W> static W *Get(ChargeDialogBase &dialog, int id) { return static_cast<W *>(dialog.Control(id)); }
    static void Shown(QDialog &dialog, const std::string &picture) {
        dialog.show();
        SavePicture(dialog, picture);
    }
    std::string IniBytes() const {
        // Binary, so the CRLF line ends of the profile are compared as written on every platform.
        std::ifstream in(ini, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ui::CountingBeeper beeper;
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ChargeContext context;
    std::filesystem::path ini = std::filesystem::temp_directory_path() /
                                ("dialogs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                 ".ini");
};

TEST_F(ChargeDialogsTest, ChargeUnitRefusesABadTextAndTheEuroCheckEnablesItsControls) {
    CDlg_ChargeUnit dialog(nullptr, &prompter);
    // Set between construction and show: cost text, euro flag, and index 3 of the country list,
    // whose rate the first label check expects.
    dialog.m_fields = {"0,12 DM", false, 3};
    Shown(dialog, "CDlg_ChargeUnit");
    for (int id : {1117, 1118, 1119})
        EXPECT_FALSE(dialog.Control(id)->isEnabled()) << id;
    Get<QCheckBox>(dialog, 1114)->click();
    for (int id : {1117, 1118, 1119})
        EXPECT_TRUE(dialog.Control(id)->isEnabled()) << id;
    EXPECT_EQ(Get<QLabel>(dialog, 1118)->text(), "6.55957");
    Get<QComboBox>(dialog, 1117)->setCurrentIndex(0);
    EXPECT_EQ(Get<QLabel>(dialog, 1118)->text(), "1.95583");
    // Nine digits behind the comma, one more than ParseUnitPrice takes.
    Get<QLineEdit>(dialog, 1000)->setText("0,123456789 DM");
    dialog.accept();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text.rfind("Die Eingabe für die Gebühreneinheit ist fehlerhaft.", 0), 0u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.m_fields.costText, "0,12 DM");
    Get<QLineEdit>(dialog, 1000)->setText(QString::fromUtf8("£0.05"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The control holds Unicode while the field gets Windows-1252, where the pound sign is the
    // single byte A3. The literal is split because the hex escape would swallow the 0 that
    // follows.
    EXPECT_EQ(dialog.m_fields.costText, "\xA3" "0.05");
    EXPECT_TRUE(dialog.m_fields.euro);
    EXPECT_EQ(dialog.m_fields.countryIndex, 0);
}

TEST_F(ChargeDialogsTest, NewPasswordRowsAreMaskedAndChecked) {
    CDlg_NewPassword dialog(nullptr, &prompter);
    Shown(dialog, "CDlg_NewPassword");
    auto *password = Get<QLineEdit>(dialog, 1000);
    auto *confirmation = Get<QLineEdit>(dialog, 1001);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);
    password->setText("geheim");
    // With the confirmation still empty, accepting neither closes the dialog nor shows a message;
    // the message comes once two differing words are entered.
    dialog.accept();
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_TRUE(dialog.isVisible());
    confirmation->setText("anders");
    dialog.accept();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Die beiden eingegebenen Wörter sind nicht identisch.");
    confirmation->setText("geheim");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Password(), "geheim");
}

TEST_F(ChargeDialogsTest, LineConfigurationWithoutTheServiceOffersOnlyTheLinkSettings) {
    int linkRuns = 0, serviceRuns = 0;
    // The link action returns 0 here, which the dialog answers with a beep. The counters are
    // captured by reference and must outlive both dialogs.
    LineConfigActions actions{[&] { return ++linkRuns, 0; }, [&] { ++serviceRuns; }};
    CDlg_LineConfig without(false, actions, nullptr, &beeper);
    without.m_iMedium = 0;
    Shown(without, "CDlg_LineConfig_without_service");
    for (int id : {1093, 1094, 1095, 1097})
        EXPECT_FALSE(without.Control(id)->isEnabled()) << id;
    Get<QPushButton>(without, 1096)->click();
    EXPECT_EQ(linkRuns, 1);
    EXPECT_EQ(beeper.Count(), 1) << "the link dialog could not be shown";
    CDlg_LineConfig with(true, actions, nullptr, &beeper);
    with.m_iMedium = 0;
    Shown(with, "CDlg_LineConfig");
    Get<QPushButton>(with, 1097)->click();
    EXPECT_EQ(serviceRuns, 1);
    Get<QRadioButton>(with, 1094)->setChecked(true);
    with.accept();
    EXPECT_EQ(with.m_iMedium, 1);
}

TEST_F(ChargeDialogsTest, SmallQuestionsShowAndAnswer) {
    CDlg_Password password;
    Shown(password, "CDlg_Password");
    EXPECT_EQ(Get<QLineEdit>(password, 1003)->echoMode(), QLineEdit::Password);
    CDlg_ReadOutTarget target;
    Shown(target, "CDlg_ReadOutTarget");
    EXPECT_TRUE(Get<QRadioButton>(target, 1036)->isChecked());
    Get<QRadioButton>(target, 1037)->setChecked(true);
    target.accept();
    EXPECT_EQ(target.m_iChoice, 1);
    CDlg_FileExists exists;
    exists.resize(360, 120);
    Shown(exists, "CDlg_FileExists");
    Get<QPushButton>(exists, CDlg_FileExists::kAppend)->click();
    EXPECT_EQ(exists.result(), CDlg_FileExists::kAppend);
}

TEST_F(ChargeDialogsTest, PrintConfigurationRefusesAnEmptyInformationWord) {
    PrintSettings settings;
    // The mask of offered columns lacks bit 0x20000, which disables check box 1089 although the
    // settings themselves still hold that bit.
    CDlg_PrintConfig dialog(settings, 0x3FFF00 & ~0x20000u, nullptr, &prompter);
    Shown(dialog, "CDlg_PrintConfig");
    EXPECT_FALSE(dialog.Control(1089)->isEnabled()) << "no client numbers read";
    EXPECT_FALSE(dialog.Control(1008)->isEnabled());
    Get<QCheckBox>(dialog, 1007)->click();
    EXPECT_TRUE(dialog.Control(1008)->isEnabled());
    for (int id : kPrintInfoControls)
        Get<QCheckBox>(dialog, id)->setChecked(false);
    dialog.accept();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Es muß mindestens eine auszudruckende Information aktiviert sein.");
    EXPECT_EQ(settings.columns, 0x3FFF00u);
    Get<QCheckBox>(dialog, 1046)->setChecked(true);
    Get<QPlainTextEdit>(dialog, 1008)->setPlainText("Firma\nAbrechnung");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only box 1046 is on, so the word is its single bit; the heading's line feeds are stored as
    // CRLF.
    EXPECT_EQ(settings.columns, 0x200000u);
    EXPECT_EQ(settings.head, 1);
    EXPECT_EQ(settings.headText, "Firma\r\nAbrechnung");
}

TEST_F(ChargeDialogsTest, NamesDialogReplacesAnEntryThroughItsEntryDialog) {
    context.names[12] = "Alt";
    CDlg_Names dialog(context, runner);
    // Runs when OnAdd opens the entry dialog, so it is queued first. Number 12 already has a name,
    // and the list must still hold one row afterwards, not two.
    runner.Queue(QDialog::Accepted, [](QDialog &edit) {
        static_cast<QLineEdit *>(static_cast<CDlg_NameEdit &>(edit).Control(1025))->setText("12");
        static_cast<QLineEdit *>(static_cast<CDlg_NameEdit &>(edit).Control(1056))->setText("Neu");
        edit.accept();
    });
    dialog.OnAdd();
    auto *list = Get<QListWidget>(dialog, 1011);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "12\tNeu");
    Shown(dialog, "CDlg_Names");
    EXPECT_EQ(context.names[12], "Alt") << "nothing stored before OK";
    dialog.accept();
    EXPECT_EQ(context.names[12], "Neu");
}

TEST_F(ChargeDialogsTest, NameEntryRefusesNumbersPast998) {
    CDlg_NameEdit edit(-1, {}, nullptr, &prompter);
    Shown(edit, "CDlg_NameEdit");
    // Names are stored for 0 to 998, so 999 is the first number refused. An entry opened for an
    // existing number, 5 below, locks the number field.
    Get<QLineEdit>(edit, 1025)->setText("999");
    edit.accept();
    EXPECT_EQ(prompter.Asked().size(), 1u);
    EXPECT_TRUE(edit.isVisible());
    CDlg_NameEdit change(5, "Meier");
    EXPECT_TRUE(Get<QLineEdit>(change, 1025)->isReadOnly());
}

TEST_F(ChargeDialogsTest, GroupsDialogFollowsTheDigitsAndBeepsWhenFull) {
    context.groups = DefaultGroups();
    CDlg_Groups dialog(context, nullptr, &prompter, &beeper);
    Shown(dialog, "CDlg_Groups");
    EXPECT_FALSE(dialog.Control(1060)->isEnabled());
    auto *digits = Get<QLineEdit>(dialog, 1000);
    digits->setText("00");
    // setText does not send textEdited, so the signal is raised by hand; the dialog looks the
    // digits up in response and fills in the group name.
    emit digits->textEdited("00");
    EXPECT_EQ(Get<QLineEdit>(dialog, 1001)->text(), "(International)");
    digits->setText("0711");
    emit digits->textEdited("0711");
    Get<QLineEdit>(dialog, 1001)->setText("Stuttgart");
    emit Get<QLineEdit>(dialog, 1001)->textEdited("Stuttgart");
    Get<QPushButton>(dialog, 1059)->click();
    EXPECT_EQ(Get<QListWidget>(dialog, 1065)->item(0)->text(), "0711 Stuttgart");
    // Cancel answers the question behind button 1063, so the list keeps its four rows, the added
    // one included.
    prompter.Queue(ui::Answer::Cancel);
    Get<QPushButton>(dialog, 1063)->click();
    EXPECT_EQ(Get<QListWidget>(dialog, 1065)->count(), 4);
    dialog.accept();
    EXPECT_EQ(context.groups.front(), "0711 Stuttgart");

    // One hundred rows fill the list, so one more is turned away with a beep. The beep count of 1
    // also shows that nothing beeped in the first half.
    context.groups.assign(100, "");
    for (int i = 0; i < 100; ++i)
        context.groups[static_cast<std::size_t>(i)] = std::to_string(100 + i) + " G";
    CDlg_Groups full(context, nullptr, &prompter, &beeper);
    Get<QLineEdit>(full, 1000)->setText("0711");
    emit Get<QLineEdit>(full, 1000)->textEdited("0711");
    Get<QPushButton>(full, 1059)->click();
    EXPECT_EQ(beeper.Count(), 1);
    EXPECT_EQ(Get<QListWidget>(full, 1065)->count(), 100);
}

TEST_F(ChargeDialogsTest, AreaCodesWriteTheProfileOnOkAndNothingOnCancel) {
    {
        std::ofstream(ini, std::ios::binary) << "[AreaCodeList]\r\nAreaCode0=0711\r\nAreaCode1=07141\r\n";
    }
    auto profile = platform::AppProfile::inIniFile(ini);
    {
        CDlg_AreaCodes cancelled(context, profile, runner);
        runner.Queue(QDialog::Accepted, [](QDialog &edit) {
            static_cast<QLineEdit *>(static_cast<CDlg_AreaCodeEdit &>(edit).Control(1035))->setText("0712");
            edit.accept();
        });
        cancelled.OnNew();
        // Two codes from the profile plus the new one. The reject below must drop it, and the file
        // is compared only after the dialog is destroyed.
        EXPECT_EQ(Get<QListWidget>(cancelled, 1111)->count(), 3);
        Shown(cancelled, "CDlg_AreaCodes");
        cancelled.reject();
    }
    EXPECT_EQ(IniBytes(), "[AreaCodeList]\r\nAreaCode0=0711\r\nAreaCode1=07141\r\n");
    CDlg_AreaCodes dialog(context, profile, runner);
    Get<QListWidget>(dialog, 1111)->setCurrentRow(0);
    dialog.OnDelete();
    Get<QLineEdit>(dialog, 1113)->setText("0711");
    dialog.accept();
    // Deleting row 0 moves 07141 up to AreaCode0. AreaCode1 is written empty, since its old value
    // would otherwise leave 07141 in the list twice.
    EXPECT_EQ(IniBytes(),
              "[AreaCodeList]\r\nAreaCode0=07141\r\nAreaCode1=\r\nOwnAreaCode=0711\r\nFirstDigit=0\r\n");
    EXPECT_EQ(context.areaCodes, std::vector<std::string>{"07141"});
    EXPECT_EQ(context.ownAreaCode, "0711");
}

TEST_F(ChargeDialogsTest, ProvidersAddAnEntryAndStoreTheCarrierTable) {
    auto profile = platform::AppProfile::inIniFile(ini);
    CDlg_Providers dialog(context, profile, runner);
    runner.Queue(QDialog::Accepted, [](QDialog &edit) {
        auto &provider = static_cast<CDlg_ProviderEdit &>(edit);
        static_cast<QLineEdit *>(provider.Control(1035))->setText("0188");
        static_cast<QLineEdit *>(provider.Control(1104))->setText("Tel");
        edit.accept();
    });
    dialog.OnNew();
    Shown(dialog, "CDlg_Providers");
    dialog.accept();
    // Code and name share one value: 0188, which takes seven characters with its blanks, then Tel.
    EXPECT_EQ(IniBytes(), "[CBC]\r\nProvider0=0188   Tel\r\n");
    ASSERT_EQ(context.carriers.size(), 1u);
    EXPECT_EQ(context.carriers[0].name, "Tel");
    CDlg_ProviderEdit edit;
    Shown(edit, "CDlg_ProviderEdit");
    CDlg_AreaCodeEdit area;
    Shown(area, "CDlg_AreaCodeEdit");
}

} // namespace
} // namespace charges
