/*
 * Tests forms that are built from a table of control entries, both in a FormDialog and in a
 * FormPage. Variables are bound to control ids; Load carries their values into the widgets, and
 * Store or an accepted save carries them back. Hooks add the page's own loading, saving and show
 * rules around that exchange. The layout tests use small tables of their own and compare widget
 * positions after the dialog is shown.
 */
#include "config/editors/form_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "config/controls/filtered_edit.h"
#include "config/controls/spin_num.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

namespace editors {
namespace {

// The number after the caption limits the characters of a text field, such as 4 for id 11, but is
// the highest value of the spin field, 23 for id 12.
constexpr ControlEntry kTable[] = {
    {1, ControlKind::Group, "Rufnummer"},
    {10, ControlKind::Name, "Name", 8},
    {11, ControlKind::Number, "Nummer", 4},
    {12, ControlKind::Spin, "Stunde", 23, 0, 2},
    {2, ControlKind::EndGroup},
    {20, ControlKind::Check, "Löschen"},
    {30, ControlKind::Radio, "sofort"},
    {31, ControlKind::Radio, "nach Zeit"},
    {32, ControlKind::Radio, "nach Besetzt"},
    {40, ControlKind::Radio, "an"},
    {41, ControlKind::Radio, "aus"},
    {50, ControlKind::DropDown, "Team"},
    {60, ControlKind::List, "Ziele"},
    {70, ControlKind::Button, "Senden"},
    {80, ControlKind::Text, "Bemerkung", 5},
};

// The bound variables with their start values. They are chosen to be recognisable after loading:
// variant -1 selects no radio button, onOff 1 selects the second of its pair, and hour 7 appears
// with a leading zero.
struct Members {
    std::string name = "M\xFC" "ller"; // Windows-1252 u-umlaut
    std::string number = "12";
    int hour = 7;
    int erase = 1;
    int variant = -1;
    int onOff = 1;
    int team = 2;
    int target = 0;
    std::string remark = "ab";
};

class ControlFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This comes first because Qt cannot construct a widget without an application object.
        TestApp();
        dialog = std::make_unique<FormDialog>(EditorCaption("Anrufweiterschaltung ", "Zentrale"), kTable, nullptr,
                                              &prompter);
        ControlForm &form = dialog->Form();
        // The lists need their items before Load, or there would be no third team for index 2 to
        // select.
        form.SetItems(50, {"Team 1", "Team 2", "Team 3"});
        form.SetItems(60, {"11", "12"});
        form.BindText(10, m.name);
        form.BindText(11, m.number);
        form.BindInt(12, m.hour);
        form.BindInt(20, m.erase);
        // The bound number is the position in this list, not the id, so checking 32 stores 2.
        form.BindRadios({30, 31, 32}, m.variant);
        form.BindRadios({40, 41}, m.onOff);
        form.BindInt(50, m.team);
        form.BindInt(60, m.target);
        form.BindText(80, m.remark);
    }
    // The prompter and the members are declared before the dialog so that they are destroyed after
    // it; the dialog holds a pointer to the one and bindings to the other.
    ui::ScriptedPrompter prompter;
    Members m;
    std::unique_ptr<FormDialog> dialog;
};

TEST_F(ControlFormTest, MakesEveryControlOfTheTableWithItsKindAndLimit)
{
    ControlForm &form = dialog->Form();
    // The table has 15 entries, and the one that ends the group makes no control.
    EXPECT_EQ(form.Ids().size(), 14u);
    EXPECT_NE(form.ControlAs<CEdit_Name>(10), nullptr);
    EXPECT_EQ(form.ControlAs<CEdit_Num>(11)->maxLength(), 4);
    EXPECT_EQ(form.ControlAs<CSpinButtonCtrl_Num>(12)->maximum(), 23);
    EXPECT_EQ(form.ControlAs<QCheckBox>(20)->text(), QStringLiteral("Löschen"));
    EXPECT_NE(form.ControlAs<QRadioButton>(31), nullptr);
    EXPECT_EQ(form.Combo(50)->count(), 3);
    EXPECT_EQ(form.ControlAs<QLineEdit>(80)->maxLength(), 5);
    EXPECT_EQ(form.Caption(11), "Nummer");
    EXPECT_EQ(form.Control(999), nullptr);
    // The first part keeps its trailing blank and the separator brings another, hence two blanks
    // before the colon.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Anrufweiterschaltung  : Zentrale"));
}

TEST_F(ControlFormTest, LoadAndStoreRoundTripEveryKind)
{
    dialog->Load();
    ControlForm &form = dialog->Form();
    // The single byte 0xFC is shown as the umlaut, and Store has to turn it back into the same
    // byte.
    EXPECT_EQ(form.ControlAs<CEdit_Name>(10)->text(), QStringLiteral("Müller"));
    EXPECT_EQ(form.ControlAs<CSpinButtonCtrl_Num>(12)->text(), QStringLiteral("07"));
    EXPECT_FALSE(form.ControlAs<QRadioButton>(30)->isChecked()); // -1: none of the group
    EXPECT_TRUE(form.ControlAs<QRadioButton>(41)->isChecked());

    form.ControlAs<CEdit_Num>(11)->setText("4711");
    form.ControlAs<QCheckBox>(20)->setChecked(false);
    // Qt makes radio buttons under one parent exclusive by default. Without separate groups,
    // checking 40 next would clear 32 and variant would not come back as 2.
    form.ControlAs<QRadioButton>(32)->setChecked(true);
    form.ControlAs<QRadioButton>(40)->setChecked(true); // the second group stays apart
    form.Combo(50)->setCurrentIndex(0);
    form.ControlAs<QListWidget>(60)->setCurrentRow(1);
    form.Store();
    EXPECT_EQ(m.name, "M\xFC" "ller");
    EXPECT_EQ(m.number, "4711");
    EXPECT_EQ(m.erase, 0);
    EXPECT_EQ(m.variant, 2);
    EXPECT_EQ(m.onOff, 0);
    EXPECT_EQ(m.team, 0);
    EXPECT_EQ(m.target, 1);
    // The hour was not edited, so the displayed "07" has to read back as plain 7.
    EXPECT_EQ(m.hour, 7);
    SavePicture(*dialog, "control_form");
}

TEST_F(ControlFormTest, StateHidesControlsWithTheirLabels)
{
    PageState state;
    state.Show({11}, false);
    state.Enable({20, 70}, false);
    // The return type is spelled out because a lambda would otherwise deduce a value and return a
    // copy of the state.
    dialog->Hooks().state = [&]() -> const PageState & { return state; };
    // The dialog must be on screen for these checks, as isVisible is false for every child of a
    // window that is not shown.
    dialog->show();
    dialog->Load();
    ControlForm &form = dialog->Form();
    EXPECT_FALSE(form.Control(11)->isVisible());
    // Unlike isVisible, this does not depend on the dialog being shown, so it proves that the
    // field itself was hidden.
    EXPECT_FALSE(form.ControlAs<CEdit_Num>(11)->isVisibleTo(dialog.get()));
    // The second label found is expected to belong to id 11, after the one of id 10; the text
    // check below confirms it.
    auto *label = dynamic_cast<QLabel *>(form.ControlAs<CEdit_Num>(11)->parentWidget()->findChildren<QLabel *>()[1]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Nummer"));
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(form.Control(20)->isEnabled());
    EXPECT_FALSE(form.Control(70)->isEnabled());
    EXPECT_TRUE(form.Control(10)->isVisible());
}

TEST_F(ControlFormTest, HandlersRunForTheUserNotWhileLoading)
{
    int clicks = 0, changes = 0;
    dialog->Form().OnClicked(20, [&] { ++clicks; });
    dialog->Form().OnChanged(60, [&] { ++changes; });
    dialog->Load();
    // Load has just selected row 0 in the list for m.target, and that change must not reach the
    // handler.
    EXPECT_EQ(changes, 0);
    // A real click is needed, since setChecked would change the box without emitting the clicked
    // signal.
    dialog->Form().ControlAs<QCheckBox>(20)->click();
    // Row 1 differs from the loaded row 0; selecting the current row again would signal nothing.
    dialog->Form().ControlAs<QListWidget>(60)->setCurrentRow(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlFormTest, RefusedSaveTellsWhyAndKeepsTheDialogOpen)
{
    int saves = 0;
    // The first save is refused and the second passes, so one dialog shows both outcomes.
    dialog->Hooks().save = [&]() -> std::optional<SaveError> {
        if (++saves == 1)
            return SaveError{11, "Geben Sie nur Ziffern ein."};
        return std::nullopt;
    };
    dialog->show();
    dialog->Load();
    dialog->accept();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Geben Sie nur Ziffern ein.");
    EXPECT_TRUE(dialog->isVisible());
    // A dialog starts out with the result Rejected, so this shows that accept did not finish, not
    // that the dialog was cancelled.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST(ControlFormLayout, LabelsShareTheirFieldsRowAndColumnsStandSideBySide)
{
    TestApp();
    // The label entry stands directly before a field without a caption and becomes that field's
    // label. The column entry only divides the layout, so its id 3 is missing from Ids.
    constexpr ControlEntry columns[] = {
        {1, ControlKind::Label, "Amt1"},
        {2, ControlKind::DropDown, ""},
        {3, ControlKind::Column},
        {4, ControlKind::Check, "Aktiv"},
    };
    FormDialog dialog(QStringLiteral("Spalten"), columns, nullptr);
    ControlForm &form = dialog.Form();
    EXPECT_EQ(form.Ids(), (std::vector<int>{1, 2, 4}));
    auto *label = form.ControlAs<QLabel>(1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), form.Control(2));
    std::string portText = "Basis S0-4";
    form.BindText(1, portText);
    PageState state;
    state.Show({1}, false);
    dialog.Hooks().state = [&]() -> const PageState & { return state; };
    dialog.show();
    dialog.Load();
    // A label can be bound like a field, and the bound text replaces the caption "Amt1" from the
    // table.
    EXPECT_EQ(label->text(), QStringLiteral("Basis S0-4"));
    EXPECT_FALSE(label->isVisible());
    // Hiding works in one direction: a hidden label leaves its field visible, whereas a hidden
    // field takes its label along.
    EXPECT_TRUE(form.Control(2)->isVisible());
    // Centres are compared because a label and a combo box in the same row may differ in height.
    EXPECT_EQ(label->geometry().center().y(), form.Control(2)->geometry().center().y());
    EXPECT_GT(form.Control(4)->geometry().left(), form.Control(2)->geometry().right());
}

// Geometry a widget has within the dialog, whatever the groups around it.
QRect InDialog(QWidget &dialog, QWidget *control) { return QRect(control->mapTo(&dialog, QPoint(0, 0)), control->size()); }

TEST(ControlFormLayout, ShortFieldsFitTheirTextUnitsStandBesideAndGroupsCanShareARow)
{
    TestApp();
    constexpr ControlEntry rows[] = {
        {1, ControlKind::Group, "Steckplatz 1 (links)"},
        {10, ControlKind::Number, "Rufzeit", 2},
        {11, ControlKind::Name, "Währung", 6},
        {12, ControlKind::DropDown, "abgehend", 4},
        {13, ControlKind::Number, "Rufnummer", 20},
        {1, ControlKind::EndGroup},
        {0, ControlKind::Beside},
        {2, ControlKind::Group, "Steckplatz 2 (rechts)"},
        {20, ControlKind::Label, "Limit"},
        {21, ControlKind::Number, "", 6},
        {22, ControlKind::Unit, "Einheiten"},
        {2, ControlKind::EndGroup},
    };
    FormDialog dialog(QStringLiteral("Anordnung"), rows, nullptr);
    ControlForm &form = dialog.Form();
    // Groups and units count as controls with ids, while the end of a group and the entry that
    // puts two groups side by side do not.
    EXPECT_EQ(form.Ids(), (std::vector<int>{1, 10, 11, 12, 13, 2, 20, 21, 22}));
    // The width leaves room to spare, so a short field that stretched with its pane would show up
    // in the comparisons below.
    dialog.resize(900, 300);
    dialog.show();
    dialog.Load();
    // Pending layout events have to be handled before any position or size is read.
    QApplication::processEvents();
    SavePicture(dialog, "control_form_short_fields");

    // The field for 20 characters is the yardstick: each of the three short ones must take less
    // than half its width.
    const int wide = form.Control(13)->width();
    for (int id : {10, 11, 12})
        EXPECT_LT(form.Control(id)->width() * 2, wide) << id << ": as wide as its text, not the pane";
    EXPECT_LT(form.Control(10)->width(), form.Control(11)->width()) << "two characters take less room than six";

    // The groups and their fields have different parents, so positions are compared only after
    // mapping them to the dialog.
    const QRect slot1 = InDialog(dialog, form.Control(1)), slot2 = InDialog(dialog, form.Control(2));
    EXPECT_EQ(slot1.top(), slot2.top());
    EXPECT_GT(slot2.left(), slot1.right());

    const QRect limit = InDialog(dialog, form.Control(21)), unit = InDialog(dialog, form.Control(22));
    EXPECT_GT(unit.left(), limit.right()) << "the unit stands right of its field";
    EXPECT_EQ(unit.center().y(), limit.center().y());
    EXPECT_EQ(form.Caption(22), "Einheiten");
}

TEST(FormPageTest, MoveDialogLoadsAndRefusesSaves)
{
    TestApp();
    ui::ScriptedPrompter prompter;
    FormPage page(0x1234, kTable, nullptr, &prompter);
    std::string name = "A";
    page.Form().BindText(10, name);
    bool loaded = false;
    // The hook sets the name before the controls are filled, which is why the edit shows
    // "Zentrale" and not the initial "A".
    page.Hooks().load = [&] { loaded = true; name = "Zentrale"; };
    page.Hooks().save = [&]() -> std::optional<SaveError> {
        // The hook sees the bound name, not the edit. "Zentrale" has 8 characters and is refused,
        // while "Hof" typed below has 3 and passes, which works only if the controls are stored
        // before the hook runs.
        if (name.size() > 4)
            return SaveError{10, "zu lang"};
        return std::nullopt;
    };
    EXPECT_TRUE(page.MoveDialog(CDlgP::kLoad));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(page.Form().ControlAs<CEdit_Name>(10)->text(), QStringLiteral("Zentrale"));
    EXPECT_FALSE(page.MoveDialog(CDlgP::kSave));
    // The successful load asked nothing, so the one message comes from the refused save.
    EXPECT_EQ(prompter.Asked().size(), 1u);
    page.Form().ControlAs<CEdit_Name>(10)->setText("Hof");
    EXPECT_TRUE(page.MoveDialog(CDlgP::kSave));
    EXPECT_EQ(name, "Hof");
}

} // namespace
} // namespace editors
