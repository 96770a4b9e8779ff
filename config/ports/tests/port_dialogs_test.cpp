// The port and number dialogs as the program shows them: made by the factory, every
// control of their tables, what the user clicks and types reaching the configuration,
// and a picture of each.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "config/editor/object_editor_factory.h"
#include "config/editors/tests/passes_recorder.h"
#include "config/ports/port_dialogs.h"
#include "data/all/tests/all_fixture.h"
#include "data/records/end_points.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

using namespace editors;
using all::testing::Get;

namespace {

class PortDialogsTest : public ::testing::Test {
protected:
    // gtest builds the members before SetUp and runs SetUp before the test body, so the
    // application object exists by the time a test makes its first widget. The registration runs
    // again for each test in the process and must bear the repeat.
    void SetUp() override
    {
        TestApp();
        RegisterPortDialogs();
    }
    // Members are built in this order and destroyed in reverse, so the context is up before the
    // data and outlives it.
    all::testing::Context context;
    CData_All all;
    ui::ScriptedPrompter prompter;
};

// One expected control. The text is compared with the form's caption; an empty text expects an
// empty caption.
struct Control {
    int id;
    const char *text;
    int limit; // an edit's most characters; 0: no edit
};

// A failed ASSERT leaves this helper, not the calling test: a control that is not found ends the
// check of its table, while the test goes on with the next dialog.
void ExpectControls(FormDialog &dialog, std::initializer_list<Control> controls)
{
    for (const Control &c : controls) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(dialog.Form().Control(c.id), nullptr);
        EXPECT_EQ(dialog.Form().Caption(c.id), c.text);
        if (c.limit) {
            EXPECT_EQ(dialog.Form().ControlAs<QLineEdit>(c.id)->maxLength(), c.limit);
        }
    }
}

TEST_F(PortDialogsTest, FactoryMakesEachDialogWithItsCaption)
{
    struct Case {
        std::uint32_t id;
        const char *caption;
    };
    // The S0-2 in the captions is the name handed to CreateObjectDialog, so it stands even behind
    // the analog port; the part before the colon depends on the id. The four number records, with
    // 0x18 to 0x1A and 0x20 in the top byte, share one caption.
    const Case cases[] = {
        {0x07000100, "Anschluß für ISDN : S0-2"},
        {0x08000400, "Anschluß für analoge Endgeräte : S0-2"},
        {0x0E000305, "Extern Anschluß : S0-2"},
        {0x0A000300, "Externe Rufnummern : S0-2"},
        {0x0B000300, "Externe Rufnummern : S0-2"},
        {0x18000000, "Rufnummer : S0-2"},
        {0x19000000, "Rufnummer : S0-2"},
        {0x1A000000, "Rufnummer : S0-2"},
        {0x20000000, "Rufnummer : S0-2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<QWidget> editor(CreateObjectDialog(all, c.id, false, "S0-2", nullptr));
        // The cast gives null both for no editor and for a widget that is not a FormDialog, so the
        // assertion below covers the two cases.
        auto *dialog = dynamic_cast<FormDialog *>(editor.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
    }
}

TEST_F(PortDialogsTest, EveryDialogHasTheControlsOfItsTable)
{
    CDlg_PortS0 s0(all, 0x07000100, "", nullptr, nullptr, &prompter);
    ExpectControls(s0, {{PortS0Logic::kLongCable, "Erweiterter S0 Bus intern", 0},
                        {PortS0Logic::kShortCable, "S0 Bus intern", 0},
                        {PortS0Logic::kCableBox, "ISDN intern", 0},
                        {PortS0Logic::kSideBox, "Amt/Teilnehmer", 0},
                        {PortS0Logic::kExtern, "Amt (extern)", 0},
                        {PortS0Logic::kIntern, "Teilnehmer (intern)", 0},
                        {PortS0Logic::kAccessBox, "Anschlußkonfiguration", 0},
                        {PortS0Logic::kMultiDevice, "Mehrgeräteanschluß", 0},
                        {PortS0Logic::kSystemAccess, "Anlagenanschluß", 0},
                        {PortS0Logic::kPpBox, "Anlagenanschluß", 0},
                        {PortS0Logic::kPpLen, "Länge der Durchwahlnummern", 0},
                        {PortS0Logic::kDefaultBox, "Default Rufnummer", 0},
                        {PortS0Logic::kMsnIntDef, "Interne Rufnummer", 0},
                        {PortS0Logic::kDialDirect, "Gehende Durchwahlsignalisierung", 3}});
    // Four entries with "3" at index 3: the position in the list equals the number of digits,
    // which the click test below relies on when it picks index 1 for length 1.
    EXPECT_EQ(s0.Form().Combo(PortS0Logic::kPpLen)->count(), 4);
    EXPECT_EQ(s0.Form().Combo(PortS0Logic::kPpLen)->itemText(3), QStringLiteral("3"));

    CDlg_PortAb ab(all, 0x08000400, "", nullptr, nullptr, &prompter);
    // Captions are compared with the logic's own table by radio index, so the ids from kFirstType
    // on must stay consecutive and in table order.
    for (int index = 0; index < PortAbLogic::kTypeCount; ++index)
        EXPECT_EQ(ab.Form().Caption(PortAbLogic::kFirstType + index), PortAbLogic::kTypeTexts[index]);
    ExpectControls(ab, {{PortAbLogic::kDialBox, "Wahlverfahren", 0},
                        {PortAbLogic::kMfv, "Mehrfrequenzwahlverfahren MFV", 0},
                        {PortAbLogic::kIwv, "Impulswahlverfahren IWV", 0},
                        {PortAbLogic::kMoreBox, "Weiteres", 0},
                        {PortAbLogic::kPayInfo, "Gebührenimpuls", 0},
                        {PortAbLogic::kCallerId, "Rufnummern Anzeige (CLIP)", 0},
                        {PortAbLogic::kLongFlash, "Langes Flash", 0}});

    CDlg_MsnMap map(all, 0x0E000305, "", nullptr, nullptr, nullptr, &prompter);
    ExpectControls(map, {{MsnMapLogic::kMapBox, "Zuordnung", 0},
                         {MsnMapLogic::kAva, "AVA", 0},
                         {MsnMapLogic::kTeam, "Team", 0},
                         {MsnMapLogic::kIntern, "Intern", 0},
                         {MsnMapLogic::kTeamBox, "Team", 0},
                         {MsnMapLogic::kMsnInt, "Interne Zuordnung", 0},
                         {MsnMapLogic::kNumberLabel, "Rufnummer:", 0},
                         {MsnMapLogic::kDistributionBox, "AVA/Team Rufverteilung bearbeiten", 0},
                         {MsnMapLogic::kDay, "Tag", 0},
                         {MsnMapLogic::kNight, "Nacht", 0}});

    CDlg_MsnPmp pmp(all, 0x0A000300, "", nullptr, &prompter);
    CDlg_MsnPp pp(all, 0x0B000300, "", nullptr, &prompter);
    const std::string msn = "MSN ", direct = "Durchwahl ";
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(pmp.Form().Caption(MsnPmpLogic::kFirstNumber + k), msn + std::to_string(k));
        EXPECT_EQ(pmp.Form().ControlAs<QLineEdit>(MsnPmpLogic::kFirstNumber + k)->maxLength(), 16);
        // The length of an extension edit depends on the port, so it is checked on the first edit
        // below instead of against a fixed 16 here.
        EXPECT_EQ(pp.Form().Caption(MsnPpLogic::kFirstNumber + k), direct + std::to_string(k));
    }
    ExpectControls(pp, {{MsnPpLogic::kSystemBox, "Anlagenrufnummer und Durchwahl", 0},
                        {MsnPpLogic::kSystemNumber, "", 16},
                        {MsnPpLogic::kFirstNumber, "Durchwahl 0", 2}}); // the port's length

    // The same dialog class allows 20 characters for record 0x1A000000 and 16 for 0x18000000, so
    // the limit has to follow the id.
    CDlg_MsnExt emergency(all, 0x1A000000, "", nullptr, &prompter);
    ExpectControls(emergency, {{MsnExtLogic::kNumber, "Rufnummer", 20}});
    CDlg_MsnExt deny(all, 0x18000000, "", nullptr, &prompter);
    ExpectControls(deny, {{MsnExtLogic::kNumber, "Rufnummer", 16}});

    SavePicture(s0, "CDlg_PortS0");
    SavePicture(ab, "CDlg_PortAb");
    SavePicture(map, "CDlg_MsnMap");
    SavePicture(pmp, "CDlg_MsnPmp");
    SavePicture(pp, "CDlg_MsnPp");
    SavePicture(emergency, "CDlg_MsnExt");
}

TEST_F(PortDialogsTest, S0ClicksToPointToPointAndOkNumbersTheAssignments)
{
    CDlg_PortS0 dialog(all, 0x07000100, "", nullptr, nullptr, &prompter);
    ControlForm &form = dialog.Form();
    dialog.show();
    EXPECT_TRUE(form.ControlAs<QRadioButton>(PortS0Logic::kIntern)->isChecked());
    EXPECT_FALSE(form.Control(PortS0Logic::kAccessBox)->isEnabled());
    // click() acts like the user and emits clicked(); setChecked() does not emit that signal, so
    // it would not stand in for a real click here.
    form.ControlAs<QRadioButton>(PortS0Logic::kExtern)->click();
    EXPECT_TRUE(form.Control(PortS0Logic::kAccessBox)->isEnabled());
    // The external side is not enough: the access is still multi-device until the next click, so
    // the point-to-point box stays disabled.
    EXPECT_FALSE(form.Control(PortS0Logic::kPpBox)->isEnabled());
    form.ControlAs<QRadioButton>(PortS0Logic::kSystemAccess)->click();
    EXPECT_TRUE(form.Control(PortS0Logic::kPpBox)->isEnabled());
    EXPECT_FALSE(form.Control(PortS0Logic::kCableBox)->isEnabled());
    form.Combo(PortS0Logic::kPpLen)->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // External side plus system access is stored as mode 2.
    EXPECT_EQ(Get<CData_PortS0>(all, 0x07000100)->ePortType, 2);
    EXPECT_EQ(Get<CData_PortS0>(all, 0x07000100)->iPpLen, 1);
    // With a one-digit length the ten assignments of the port get their own last digit as number:
    // k = 7 gives record 0x0E000107 the text "7".
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(Get<CData_EndPointExtS0>(all, 0x0E000100 | k)->sMsnExt, std::string(1, char('0' + k))) << k;
    SavePicture(dialog, "CDlg_PortS0_point_to_point");
}

TEST_F(PortDialogsTest, S0InternalClickForcesTheMultiDeviceBus)
{
    // The mode is written before the dialog is made, because the dialog shows the record as soon
    // as it is constructed; no reload follows.
    Get<CData_PortS0>(all, 0x07000100)->ePortType = 2;
    CDlg_PortS0 dialog(all, 0x07000100, "", nullptr, nullptr, &prompter);
    ControlForm &form = dialog.Form();
    EXPECT_TRUE(form.ControlAs<QRadioButton>(PortS0Logic::kSystemAccess)->isChecked());
    form.ControlAs<QRadioButton>(PortS0Logic::kIntern)->click();
    EXPECT_TRUE(form.ControlAs<QRadioButton>(PortS0Logic::kMultiDevice)->isChecked());
    EXPECT_TRUE(form.Control(PortS0Logic::kDefaultBox)->isEnabled());
}

TEST_F(PortDialogsTest, AbVoiceMailClickSetsMfvAndClearsTheOptions)
{
    // The reference is read again after accept(), so saving has to change this record in place.
    auto &port = *Get<CData_PortAb>(all, 0x08000400);
    // The start values are the opposite of what voice mail sets, so a field left untouched would
    // be noticed.
    port.fMfvDial = 0;
    port.fPayInfo = 1;
    port.fCallerId = 1;
    PassesRecorder passes;
    CDlg_PortAb dialog(all, 0x08000400, "", nullptr, &passes, &prompter);
    ControlForm &form = dialog.Form();
    form.ControlAs<QRadioButton>(PortAbLogic::kFirstType + PortAbLogic::kVoiceMail)->click();
    EXPECT_TRUE(form.ControlAs<QRadioButton>(PortAbLogic::kMfv)->isChecked());
    EXPECT_FALSE(form.ControlAs<QCheckBox>(PortAbLogic::kPayInfo)->isChecked());
    EXPECT_FALSE(form.Control(PortAbLogic::kDialBox)->isEnabled());
    dialog.accept();
    // The record keeps 11 although the button has index 7: stored type and radio index are
    // different numberings.
    EXPECT_EQ(port.ePortAbType, 11);
    EXPECT_EQ(port.fPayInfo, 0);
    EXPECT_EQ(passes.calls.size(), 6u);
}

TEST_F(PortDialogsTest, MsnMapDistributionRunsItsEditorOrBeeps)
{
    auto &assignment = *Get<CData_EndPointExtS0>(all, 0x0E000305);
    assignment.eExtS0Map = MsnMapLogic::kMapAva;
    ui::ScriptedDialogRunner runner;
    ui::CountingBeeper beeper;
    CDlg_MsnMap dialog(all, 0x0E000305, "", nullptr, &runner, &beeper, &prompter);

    // No call-distribution editor in this program yet.
    dialog.OpenDistribution(0);
    // This check has to come before RegisterEditor below: with no CDlg_TlnLst editor known, the
    // request ends in a beep.
    EXPECT_EQ(beeper.Count(), 1);

    // Static, so that the lambda can use it without a capture and it stays alive as long as the
    // registered editor may be called.
    static std::vector<std::uint32_t> opened;
    RegisterEditor("CDlg_TlnLst", [](CData_All &, std::uint32_t id, const std::string &, QWidget *parent) {
        opened.push_back(id);
        return new QDialog(parent);
    });
    // The distribution dialog changes the record; after its OK the dialog shows it.
    runner.Queue(QDialog::Accepted, [&](QDialog &) { assignment.sTeam = "07"; });
    dialog.OpenDistribution(1);
    EXPECT_EQ(opened, std::vector<std::uint32_t>{0x10000001});
    EXPECT_EQ(dialog.Logic().m_sTeam, "07");
    // Still the one beep from before: a distribution editor that opens does not beep.
    EXPECT_EQ(beeper.Count(), 1);
}

TEST_F(PortDialogsTest, TooLongNumberIsRefusedAndTheDialogStaysOpen)
{
    CDlg_MsnExt dialog(all, 0x18000000, "", nullptr, &prompter);
    dialog.show();
    // The edit's own limit stops typing; the check stands behind it.
    dialog.Form().ControlAs<QLineEdit>(MsnExtLogic::kNumber)->setMaxLength(32767);
    dialog.Form().ControlAs<QLineEdit>(MsnExtLogic::kNumber)->setText(QString(17, u'1'));
    dialog.accept();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Geben Sie nicht mehr als 16 Zeichen ein.");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The refusal leaves the same dialog usable: a corrected text goes through with the next
    // accept().
    dialog.Form().ControlAs<QLineEdit>(MsnExtLogic::kNumber)->setText("0190");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Get<CData_MsnExt>(all, 0x18000000)->sMsnExt, "0190");
}

} // namespace
