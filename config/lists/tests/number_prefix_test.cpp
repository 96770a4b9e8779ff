// The phone book's number prefix dialog: controls, length lists, enable rules per
// operation, the prefix check and the request the phone book reads.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "config/editors/control_form.h"
#include "config/lists/number_prefix_dialog.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

using lists::CDlg_MsnPrefix;
using L = lists::NumberPrefixLogic;

TEST(NumberPrefix, ControlsListsAndStartValues)
{
    TestApp();
    CDlg_MsnPrefix dialog({}, nullptr, 0, 24);
    dialog.Load();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rufnummern Prefix"));
    const struct {
        int id;
        const char *text;
    } controls[] = {
        {L::kInsert, "Rufnummern Prefix einfügen"},       {L::kDeletePrefix, "Rufnummern Prefix löschen"},
        {L::kDeleteLeading, "Führende Ziffern löschen"},   {L::kPrefix, "Prefix"},
        {L::kDeleteCount, "Anzahl zu löschender Ziffern"}, {L::kLongerThan, "Nur bei Rufnummern länger als"},
        {L::kShorterThan, "und bei Rufnummern kürzer als"},
    };
    for (const auto &c : controls)
        EXPECT_EQ(dialog.Form().Caption(c.id), c.text) << c.id;
    EXPECT_EQ(dialog.Form().ControlAs<QLineEdit>(L::kPrefix)->maxLength(), 24);
    // The bounds 0 and 24 give 24 - 0 + 1 = 25 lengths to choose from; the count of digits to
    // delete has one entry fewer, 24, and stands at 1 at first.
    EXPECT_EQ(dialog.Form().Combo(L::kLongerThan)->count(), 25);
    EXPECT_EQ(dialog.Form().Combo(L::kShorterThan)->count(), 25);
    EXPECT_EQ(dialog.Form().Combo(L::kDeleteCount)->count(), 24);
    EXPECT_EQ(dialog.Form().Combo(L::kDeleteCount)->currentText(), QStringLiteral("1"));
    EXPECT_EQ(dialog.Form().Combo(L::kLongerThan)->currentText(), QStringLiteral("2"));
    EXPECT_EQ(dialog.Form().Combo(L::kShorterThan)->currentText(), QStringLiteral("6"));
    dialog.show();
    SavePicture(dialog, "number_prefix");

    // A lower bound above the upper one gives empty lists.
    const L reversed(5, 3);
    EXPECT_TRUE(reversed.LengthItems().empty());
    EXPECT_TRUE(reversed.DeleteCountItems().empty());
}

// Tries the rules first on the logic alone, without any widget, then through the dialog to see
// that a click carries them to the controls. Operation 0 inserts a prefix, 1 deletes one and 2
// deletes leading digits.
TEST(NumberPrefix, EachOperationEnablesItsFields)
{
    const struct {
        int operation;
        bool prefix, deleteCount, longer, shorter;
    } cases[] = {
        {0, true, false, true, true},
        {1, true, false, false, false},
        {2, false, true, true, false},
    };
    for (const auto &c : cases) {
        L logic(0, 24);
        logic.m_iOperation = c.operation;
        const editors::PageState state = logic.State();
        EXPECT_EQ(state.IsEnabled(L::kPrefix), c.prefix) << c.operation;
        EXPECT_EQ(state.IsEnabled(L::kDeleteCount), c.deleteCount) << c.operation;
        EXPECT_EQ(state.IsEnabled(L::kLongerThan), c.longer) << c.operation;
        EXPECT_EQ(state.IsEnabled(L::kShorterThan), c.shorter) << c.operation;
    }

    TestApp();
    CDlg_MsnPrefix dialog({}, nullptr, 0, 24);
    dialog.Load();
    // The dialog starts with inserting, where no digits are deleted; the click moves it to
    // operation 2, which swaps the two fields: the count opens and the prefix closes.
    EXPECT_FALSE(dialog.Form().Control(L::kDeleteCount)->isEnabled());
    dialog.Form().ControlAs<QAbstractButton>(L::kDeleteLeading)->click();
    EXPECT_TRUE(dialog.Form().Control(L::kDeleteCount)->isEnabled());
    EXPECT_FALSE(dialog.Form().Control(L::kPrefix)->isEnabled());
}

TEST(NumberPrefix, OkTakesADigitPrefixAndGivesTheRequest)
{
    TestApp();
    // The first text has a letter in it, the second has 25 digits, one more than the upper bound
    // of 24; both are refused with the prefix field named as the place to correct.
    for (const char *bad : {"03x", "1234567890123456789012345"}) {
        L logic(0, 24);
        logic.m_sPrefix = bad;
        const std::optional<editors::SaveError> refusal = logic.Save();
        ASSERT_TRUE(refusal) << bad;
        EXPECT_EQ(refusal->controlId, L::kPrefix);
    }
    // The scripted prompter records what is asked, so its empty list later shows that a good
    // prefix is accepted without a message.
    ui::ScriptedPrompter prompter;
    CDlg_MsnPrefix dialog({}, nullptr, 0, 24, &prompter);
    dialog.Load();

    dialog.Form().ControlAs<QLineEdit>(L::kPrefix)->setText(QStringLiteral("030"));
    dialog.Form().Combo(L::kShorterThan)->setCurrentText(QStringLiteral("12"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_TRUE(prompter.Asked().empty());
    const editors::PrefixRequest request = dialog.Logic().Request();
    EXPECT_EQ(request.operation, 0);
    EXPECT_EQ(request.prefix, "030");
    // Fields left alone, even the disabled delete count, come through with their start values: 1
    // digit and longer than 2.
    EXPECT_EQ(request.deleteCount, 1);
    EXPECT_EQ(request.longerThan, 2);
    EXPECT_EQ(request.shorterThan, 12);
}
