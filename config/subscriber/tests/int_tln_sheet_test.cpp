/*
 * Drives the whole sheet through its widgets, as a user would, and checks the records behind it.
 * Control ids lead from a page's form to its check boxes, radios, combos and edits; turning a tab
 * or calling accept() makes the page on show save. Most tests put a recorder in place of the
 * configuration's number passes, so they can compare which calls were made and in what order,
 * while a scripted prompter collects the messages. Others use the real passes, where the list of
 * free numbers has to follow the records.
 */
#include "config/subscriber/int_tln_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "config/controls/filtered_edit.h"
#include "config/controls/repbar_list.h"
#include "config/editor/object_editor_factory.h"
#include "config/editors/configuration_adapters.h"
#include "config/editors/tests/passes_recorder.h"
#include "config/lists/list_page.h"
#include "config/subscriber/tests/subscriber_fixture.h"
#include "data/records/end_point_int.h"
#include "data/records/tln_lst.h"
#include "ui/dialog_runner.h"
#include "ui/pabx_text.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

namespace {

class IntTlnSheet : public SubscriberFixture {
protected:
    // Widgets need a running QApplication, so it has to exist before a test makes its first sheet.
    void SetUp() override { TestApp(); }
    // The sheet has no parent, so the returned pointer owns it. It works on the fixture's data,
    // prompter and recorder, which outlive it as long as it stays local to the test.
    std::unique_ptr<CDlg_IntTln_Sheet> Sheet(std::uint32_t id)
    {
        return std::make_unique<CDlg_IntTln_Sheet>(data, id, "Teilnehmer 21", nullptr, &prompter, &recorder);
    }
    static QString TextOf(QWidget *control)
    {
        // QAbstractButton covers check boxes, radios and push buttons alike; a control of any
        // other kind than the three asked for here gives a null string.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            return button->text();
        if (auto *box = qobject_cast<QGroupBox *>(control))
            return box->title();
        if (auto *label = qobject_cast<QLabel *>(control))
            return label->text();
        return {};
    }
    ui::ScriptedPrompter prompter;
    PassesRecorder recorder;
};

// Every control of both pages, with its text and, for edits, its limit.
TEST_F(IntTlnSheet, EveryControlOfBothPagesIsThere)
{
    // One expected control: the page it is on, its id, its text and its length limit. A limit of 0
    // means that none is checked.
    struct Control {
        int page;
        int id;
        const char *text; // "" for a control whose text is not its own
        int limit = 0;
    };
    const Control controls[] = {
        {1, 3401, "Automatische Amtsholung"},
        {1, 3402, "Amtskennziffer übertragen"},
        {1, 3429, "Keypad Prozeduren im Amt"},
        {1, 3428, "Sperrwerk / Freiwerk"},
        {1, 3424, "A-Rufnummer unterdrücken CLIR"},
        {1, 3425, "B-Rufnummer unterdrücken COLR"},
        {1, 3426, "Anklopfsperre"},
        {1, 3423, "Gesprächskostenerfassung"},
        {1, 3427, "Fernzugangs Aktivierungs-Berechtigung"},
        {1, 3422, "TFE-Berechtigung"},
        {1, 3421, "Schaltber.: Team/TFE/Anrufvariante"},
        {1, 3431, "Durchsage"},
        {1, 3430, "Wechselsprechen mit Systemtelefon"},
        {1, 3432, "Notruf Telefon"},
        {1, 3434, "Internkennziffer übertragen"},
        {1, 3433, "LCR aktiv"},
        {1, 3435, "MSN Anzeige bei Anruf (DECT Systemtelefon)"},
        {1, 3485, "Gesprächskostenkonto"},
        {1, 3489, "Aktiv"},
        {1, 3487, "Limit"},
        {1, 3488, "", 6},
        {1, 3486, "Einheiten"},
        {1, 3410, "Amtsberechtigung"},
        {1, 3411, "Berechtigung uneingeschränkt"},
        {1, 3412, "Berechtigung Inland"},
        {1, 3413, "Berechtigung Ort"},
        {1, 3414, "Berechtigung kommend"},
        {1, 3415, "Berechtigung intern"},
        {1, 3440, "Anrufweiterschaltung"},
        {1, 3441, "In der Telefonanlage"},
        {1, 3442, "In der Vermittlungsstelle"},
        {1, 3443, "Halten"},
        {1, 3444, "In der Telefonanlage"},
        {1, 3445, "In der Vermittlungsstelle"},
        {2, 3450, "Interne Rufnummer"},
        {2, 3451, ""},
        {2, 3452, ""},
        {2, 3455, "Gruppe"},
        {2, 3456, "Gruppen Nummer"},
        {2, 3457, "", 2},
        {2, 3460, "Richtungsausscheidung / Anschlußauswahl"},
        {2, 3461, ""},
        {2, 3470, "Gehende MSN / Durchwahlnummer"},
        {2, 3472, ""}, {2, 3474, ""}, {2, 3476, ""}, {2, 3478, ""}, {2, 3480, ""}, {2, 3482, ""},
        {2, 3495, ""},
        {2, 3496, ""},
    };
    auto sheet = Sheet(kS0Tln);
    for (const Control &c : controls) {
        editors::ControlForm &form = c.page == 1 ? sheet->Page1().Form() : sheet->Page2().Form();
        QWidget *control = form.Control(c.id);
        // Ends the test on a missing control, since the checks below would use the null pointer.
        ASSERT_NE(control, nullptr) << c.id;
        // With "" only the existence of the control is tested, not that its text is empty.
        if (c.text[0] != '\0') {
            EXPECT_EQ(TextOf(control), QString::fromUtf8(c.text)) << c.id;
        }
        if (c.limit) {
            EXPECT_EQ(form.ControlAs<CEdit_Num>(c.id)->maxLength(), c.limit) << c.id;
        }
    }
    // The row labels start as the template has them.
    const char *rows[] = {"Amt1", "Amt2", "Amt3", "Amt4", "Amt5", "Amt6"};
    // Labels and combos alternate, so row 0 has label 3471 and row 5 has 3481. The sheet still
    // stands on page 1 here, so page 2 has not yet put port names in place of these texts.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(sheet->Page2().Form().Caption(3471 + 2 * row), rows[row]);
}

TEST_F(IntTlnSheet, IsATwoPageSheetWithOkAndCancelOnly)
{
    auto sheet = Sheet(kS0Tln);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Intern Teilnehmer : Teilnehmer 21"));
    ASSERT_EQ(sheet->Tabs().count(), 2);
    EXPECT_EQ(sheet->Tabs().tabText(0), QStringLiteral("Leistungsmerkmale"));
    EXPECT_EQ(sheet->Tabs().tabText(1), QStringLiteral("Rufnummern"));
    auto *buttons = sheet->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    // The count rules out a third button, such as one to apply.
    EXPECT_EQ(buttons->buttons().size(), 2);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_FALSE(sheet->windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(IntTlnSheet, EnterAndEscapeOnAPageCloseTheSheet)
{
    const struct {
        Qt::Key key;
        int result;
    } cases[] = {{Qt::Key_Escape, QDialog::Rejected}, {Qt::Key_Return, QDialog::Accepted}};
    for (const auto &c : cases) {
        auto sheet = Sheet(kS0Tln);
        sheet->show();
        // A new QDialog already has the result 0, which equals Rejected; without the -1 the Escape
        // case would pass even if the key did nothing.
        sheet->setResult(-1);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // Sent to a check box, not to the sheet: a key event that a widget ignores goes on to its
        // parent, so this tests the way from the control through the page up to the dialog.
        QApplication::sendEvent(sheet->Page1().Form().Control(3401), &press);
        EXPECT_EQ(sheet->result(), c.result) << c.key;
        EXPECT_FALSE(sheet->isVisible()) << c.key;
    }
}

TEST_F(IntTlnSheet, TheFactoryMakesTheSheetForASubscriber)
{
    RegisterSubscriberSheet();
    // Made without a parent, so the test has to own the editor. The row text "21" comes back in
    // the window title.
    std::unique_ptr<QWidget> editor(CreateIntTlnSheet(data, kS0Tln, false, "21", nullptr));
    auto *sheet = dynamic_cast<CDlg_IntTln_Sheet *>(editor.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Intern Teilnehmer : 21"));
}

// The list of internal subscribers opens the sheet for its marked row and shows what OK
// changed.
TEST_F(IntTlnSheet, TheSubscriberListOpensTheSheetAndShowsTheChangeAfterOk)
{
    RegisterSubscriberSheet();
    Tln(0x0F000103).sMsnInt.clear(); // 23 becomes free
    CDlg_LstData_IntTln page(data, 0x8F000000, "Interne Teilnehmer");
    ui::ScriptedDialogRunner runner;
    page.SetDialogRunner(&runner);
    page.MoveDialog(CDlgP::kLoad);
    // Finds the row by the id in its user data, so the test depends neither on the order of the
    // list nor on an item pointer kept from before EditEntry.
    auto rowOf = [&page](std::uint32_t id) -> QTreeWidgetItem * {
        for (int i = 0; i < page.List().topLevelItemCount(); ++i)
            if (page.List().topLevelItem(i)->data(0, Qt::UserRole).toUInt() == id)
                return page.List().topLevelItem(i);
        return nullptr;
    };
    ASSERT_NE(rowOf(kS0Tln), nullptr);
    EXPECT_EQ(rowOf(kS0Tln)->text(2).trimmed(), QStringLiteral("21"));
    rowOf(kS0Tln)->setSelected(true);
    // The function plays the user and has to be queued before EditEntry opens the dialog. The cast
    // to a reference throws if some other dialog was opened.
    runner.Queue(QDialog::Accepted, [](QDialog &dialog) {
        auto &sheet = dynamic_cast<CDlg_IntTln_Sheet &>(dialog);
        // Page 2 fills its combos when it is shown, so the tab has to be turned before a number
        // can be looked for.
        sheet.Tabs().setCurrentIndex(1);
        QComboBox *number = sheet.Page2().Form().Combo(3452);
        // findText gives -1 for a missing text, and setCurrentIndex(-1) would then leave no number
        // chosen.
        ASSERT_GE(number->findText(QStringLiteral("23")), 0);
        number->setCurrentIndex(number->findText(QStringLiteral("23")));
        sheet.accept();
    });
    page.EditEntry();
    EXPECT_EQ(runner.Runs(), 1);
    EXPECT_EQ(Tln(kS0Tln).sMsnInt, "23");
    ASSERT_NE(rowOf(kS0Tln), nullptr);
    // The record was checked above; this checks that the list took over the new number as well.
    EXPECT_EQ(rowOf(kS0Tln)->text(2).trimmed(), QStringLiteral("23"));
}

TEST_F(IntTlnSheet, ChoosingIncomingAccessUnchecksAutomaticTrunk)
{
    Tln(kS0Tln).fAutoExt = 1;
    auto sheet = Sheet(kS0Tln);
    editors::ControlForm &form = sheet->Page1().Form();
    auto *autoExt = form.ControlAs<QCheckBox>(3401);
    EXPECT_TRUE(autoExt->isChecked());
    EXPECT_TRUE(autoExt->isEnabled());

    // click() emits clicked() as a real mouse click does; setChecked() would only emit toggled().
    form.ControlAs<QRadioButton>(3414)->click();
    EXPECT_FALSE(autoExt->isChecked());
    EXPECT_FALSE(autoExt->isEnabled());
    // Full access enables the box again but does not bring back the check mark that the incoming
    // access took away.
    form.ControlAs<QRadioButton>(3411)->click();
    EXPECT_TRUE(autoExt->isEnabled());
    EXPECT_FALSE(autoExt->isChecked());
}

TEST_F(IntTlnSheet, OkSavesThePageOnShowAndRunsTheNumberPasses)
{
    Tln(kS0Tln).eIntTlnType = 1; // GSMBOX
    auto sheet = Sheet(kS0Tln);
    sheet->Page1().Form().ControlAs<QCheckBox>(3426)->setChecked(true);
    sheet->Tabs().setCurrentIndex(1); // leaving page 1 saves it
    EXPECT_EQ(Tln(kS0Tln).fNoKnock, 1);
    // Nobody touched the type; saving page 1 with the emergency box unchecked turns 1 into 0.
    EXPECT_EQ(Tln(kS0Tln).eIntTlnType, 0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"FreeInternalNumbers(21)"})); // no pass yet

    editors::ControlForm &form = sheet->Page2().Form();
    QComboBox *number = form.Combo(3452);
    EXPECT_EQ(number->currentText(), QStringLiteral("21"));
    number->setCurrentIndex(number->findText(QStringLiteral("20")));
    form.ControlAs<CEdit_Num>(3457)->setText(QStringLiteral("7"));
    QComboBox *outgoing = form.Combo(3472);
    // Three entries: one for the port itself, then its two numbers. Index 2 is therefore the
    // second number, which the record must hold as kExtNumber1.
    ASSERT_EQ(outgoing->count(), 3);
    outgoing->setCurrentIndex(2);
    // Index 0 is the empty entry, so 1 is the first real port.
    form.Combo(3461)->setCurrentIndex(1);
    sheet->accept();

    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    const CData_EndPointInt &tln = Tln(kS0Tln);
    EXPECT_EQ(tln.sMsnInt, "20");
    // The "7" typed above is filled up to two digits.
    EXPECT_EQ(tln.sGrp, "07");
    EXPECT_EQ(tln.uiOutPortIdSel, kExtPort);
    EXPECT_EQ(tln.uiOutPortId[0], kExtNumber1);
    // The list was asked for once, when page 2 was shown. The rename comes before the pass without
    // arguments, and leaving page 1 added no pass of its own.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"FreeInternalNumbers(21)", "Update_MsnInt(21,20)",
                                                         "Update_MsnIntDef()"}));
}

TEST_F(IntTlnSheet, APageThatRefusesAValueKeepsTheUserOnIt)
{
    auto sheet = Sheet(kS0Tln);
    // Replaces the page's own save, so that every attempt is refused whatever the controls hold;
    // the rules for the limit itself play no part here.
    sheet->Page1().Hooks().save = []() -> std::optional<editors::SaveError> {
        return editors::SaveError{3488, "Geben Sie eine ganze Zahl ein."};
    };
    sheet->Tabs().setCurrentIndex(1);
    EXPECT_EQ(sheet->Tabs().currentIndex(), 0);
    sheet->accept();
    EXPECT_NE(sheet->result(), QDialog::Accepted);
    // One message for the tab and one for OK. Turning back to page 1 must not save again, or there
    // would be a third.
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[0].text, "Geben Sie eine ganze Zahl ein.");
    EXPECT_TRUE(recorder.calls.empty()); // page 2 was never shown
}

TEST_F(IntTlnSheet, CancelKeepsWhatALeftPageSaved)
{
    auto sheet = Sheet(kS0Tln);
    sheet->Page1().Form().ControlAs<QCheckBox>(3428)->setChecked(true);
    sheet->Tabs().setCurrentIndex(1);
    // Typed on the page on show and never saved; a save would have stored "05".
    sheet->Page2().Form().ControlAs<CEdit_Num>(3457)->setText(QStringLiteral("5"));
    sheet->reject();
    EXPECT_EQ(Tln(kS0Tln).fMsnFilter, 1);
    EXPECT_EQ(Tln(kS0Tln).sGrp, "00"); // the page on show wrote nothing
}

TEST_F(IntTlnSheet, APageShownAgainShowsWhatTheOtherPageChanged)
{
    Tln(0x0F000103).sMsnInt.clear();
    // The real passes are needed, since the second fill of the list has to see the number just
    // written. They stand before the sheet because it keeps a reference to them and must be
    // destroyed first.
    editors::AllPasses passes(data);
    CDlg_IntTln_Sheet sheet(data, kS0Tln, "21", nullptr, &prompter, &passes);
    sheet.Tabs().setCurrentIndex(1);
    QComboBox *number = sheet.Page2().Form().Combo(3452);
    number->setCurrentIndex(number->findText(QStringLiteral("23")));
    // Turning away from page 2 is what writes the number; OK is never pressed in this test.
    sheet.Tabs().setCurrentIndex(0);
    EXPECT_EQ(Tln(kS0Tln).sMsnInt, "23");
    // Fills the page a second time. The subscriber's own new number must be in the list again, or
    // the combo would show no entry.
    sheet.Tabs().setCurrentIndex(1);
    EXPECT_EQ(sheet.Page2().Form().Combo(3452)->currentText(), QStringLiteral("23"));
}

TEST_F(IntTlnSheet, OnlyTheRowsOfExistingExternalPortsShow)
{
    AddSecondExternalPort();
    auto sheet = Sheet(kS0Tln);
    // isVisible() is true only when all parents are visible too, so the sheet has to be shown and
    // page 2 turned to before the rows are checked.
    sheet->show();
    sheet->Tabs().setCurrentIndex(1);
    editors::ControlForm &form = sheet->Page2().Form();
    // The port added later comes first: the rows follow the order of the port list, not the order
    // in which the ports were added.
    EXPECT_EQ(form.ControlAs<QLabel>(3471)->text(), ui::QtText(data.GetData(kSecondExtPort)->GetColumnText(0)));
    EXPECT_EQ(form.ControlAs<QLabel>(3473)->text(), ui::QtText(data.GetData(kExtPort)->GetColumnText(0)));
    for (int row = 0; row < 6; ++row) {
        // Label and combo of a row go together: 3471 to 3474 show, 3475 to 3482 are hidden.
        EXPECT_EQ(form.Control(3471 + 2 * row)->isVisible(), row < 2) << row;
        EXPECT_EQ(form.Control(3472 + 2 * row)->isVisible(), row < 2) << row;
    }
    // The empty entry and the two ports.
    EXPECT_EQ(form.Combo(3461)->count(), 3);
    EXPECT_FALSE(form.Control(3496)->isVisible());
}

TEST_F(IntTlnSheet, PicturesOfBothPages)
{
    AddSecondExternalPort();
    editors::AllPasses passes(data);
    // With the real passes the number combo is filled from the configuration itself, so the
    // picture shows what a user would see.
    auto sheet = std::make_unique<CDlg_IntTln_Sheet>(data, kS0Tln, "Teilnehmer 21", nullptr, &prompter, &passes);
    sheet->show();
    // Layout and painting wait for the event loop, so the events have to be handled before the
    // picture is taken.
    QApplication::processEvents();
    SavePicture(*sheet, "int_tln_sheet_page1");
    sheet->Tabs().setCurrentIndex(1);
    // The rows hid and took their ports' texts: the nested layouts settle one per round.
    QApplication::processEvents();
    QApplication::processEvents();
    SavePicture(*sheet, "int_tln_sheet_page2");
}

} // namespace
