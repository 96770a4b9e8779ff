/*
 * Tests the PIN rules first on the plain logic objects and then through the Qt dialogs. A refused
 * OK is read back from the scripted prompter, an accepted one from the global record. Some dialog
 * tests set the field texts directly, others send key presses to whatever widget has the focus,
 * and the last one gets the dialogs from the factory.
 */
#include "config/pin/pin_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "config/controls/filtered_edit.h"
#include "config/editor/object_editor_factory.h"
#include "data/all/cdata_all.h"
#include "data/records/global.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

namespace {

using pin::PinChangeLogic;

// One table row: three typed PINs and the refusal expected for them. The field is compared only
// when there is a refusal, so its value in the accepted row has no effect.
struct ChangeCase {
    const char *oldPin, *newPin, *newPinAgain;
    int messageId; // 0: accepted
    int field;
};

TEST(PinChangeLogic, ChecksInTheDialogsOrder)
{
    // The first three rows each have one field of the wrong length, so each position is reached in
    // turn. The row of empty texts shows that the first bad field wins, and 5678/5679 passes the
    // length check and fails only the comparison.
    const ChangeCase cases[] = {
        {"123", "5678", "5678", 498, PinChangeLogic::OldPin},
        {"1234", "56", "5678", 498, PinChangeLogic::NewPin},
        {"1234", "5678", "567", 498, PinChangeLogic::NewPinAgain},
        {"", "", "", 498, PinChangeLogic::OldPin},
        {"1234", "5678", "5679", 499, PinChangeLogic::NewPinAgain},
        {"1234", "5678", "5678", 0, 0},
    };
    for (const auto &c : cases) {
        // Names the inputs in a failure report, since the rows share the same assertion lines.
        SCOPED_TRACE(std::string(c.oldPin) + "/" + c.newPin + "/" + c.newPinAgain);
        PinChangeLogic logic{c.oldPin, c.newPin, c.newPinAgain};
        const auto refusal = logic.Check();
        // A wrong outcome ends the whole test here, while a wrong message or field below still
        // lets the remaining rows run.
        ASSERT_EQ(refusal.has_value(), c.messageId != 0);
        if (refusal) {
            EXPECT_EQ(refusal->messageId, c.messageId);
            EXPECT_EQ(refusal->field, c.field);
        }
    }
}

TEST(PinChangeLogic, SaveStoresOldAndNewPinAndForgetsThem)
{
    CData_Global global;
    PinChangeLogic logic{"1234", "5678", "5678"};
    logic.Save(global);
    EXPECT_EQ(global.m_sPinEntered, "1234");
    EXPECT_EQ(global.m_sPinNew, "5678");
    EXPECT_TRUE(logic.oldPin.empty() && logic.newPin.empty() && logic.newPinAgain.empty());
}

TEST(PinEnterLogic, TakesExactlyFourCharacters)
{
    for (const char *typed : {"", "123", "12345"}) {
        pin::PinEnterLogic logic{typed};
        ASSERT_TRUE(logic.Check()) << typed;
        EXPECT_EQ(logic.Check()->message, "PIN muß 4 stellig sein!");
    }
    CData_Global global;
    // The leading zero has to survive, which holds only while the PIN is handled as text; as a
    // number, 0815 would turn into 815.
    pin::PinEnterLogic logic{"0815"};
    EXPECT_FALSE(logic.Check());
    logic.Save(global);
    EXPECT_EQ(global.m_sPinEntered, "0815");
}

class PinDialogTest : public ::testing::Test {
protected:
    // Qt needs a QApplication before the first widget is constructed, and the suite setup runs
    // ahead of the test bodies that create the dialogs.
    static void SetUpTestSuite()
    {
        TestApp();
    }

    // GoogleTest builds a new fixture object for each test, so stored PINs and recorded questions
    // do not carry over from one test to the next.
    CData_All all;
    ui::ScriptedPrompter prompter;
};

TEST_F(PinDialogTest, EnterDialogHidesThePinAndRefusesShortOnes)
{
    // This value has two uses: it must not show up in the field, and it must still be stored after
    // the refused OK.
    all.Global().m_sPinEntered = "9999";
    CDlg_PinEnter dialog(all, 0x72000000, "", nullptr, &prompter);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Zugangs PIN eingeben"));
    CEdit_Num *field = dialog.Field(0);
    EXPECT_TRUE(field->text().isEmpty()); // never shows a stored PIN
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->maxLength(), 4);

    field->setText("12");
    dialog.accept();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "PIN muß 4 stellig sein!");
    // A QDialog starts with result 0, which is Rejected, so this shows that the refused accept()
    // did not finish the dialog as accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(all.Global().m_sPinEntered, "9999");

    field->setText("1234");
    SavePicture(dialog, "CDlg_PinEnter");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(all.Global().m_sPinEntered, "1234");
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(PinDialogTest, ChangeDialogStoresBothPinsOnlyWhenTheyAgree)
{
    CDlg_PinChange dialog(all, 0x73000000, "", nullptr, &prompter);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Zugangs PIN ändern"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.Field(i)->echoMode(), QLineEdit::Password);
    dialog.Field(0)->setText("1234");
    dialog.Field(1)->setText("5678");
    // Same length but a different last digit, so the input gets past the length check and reaches
    // the comparison.
    dialog.Field(2)->setText("5679");
    dialog.accept();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Beide Eingaben für den neuen PIN müssen identisch sein!");
    EXPECT_TRUE(all.Global().m_sPinNew.empty());

    // Only the third field is corrected. The other two must have kept their text through the
    // refusal, or the stored values checked below would be wrong.
    dialog.Field(2)->setText("5678");
    SavePicture(dialog, "CDlg_PinChange");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(all.Global().m_sPinEntered, "1234");
    EXPECT_EQ(all.Global().m_sPinNew, "5678");
}

// Shows the dialog and types on whatever has the keyboard focus: digits, Tab or Enter.
class TypedPin {
public:
    explicit TypedPin(PinDialog &dialog) : m_dialog(dialog) {
        dialog.show();
        // The application may have no focus widget until the window is active, and the key helpers
        // below pass Focus() on without a null check, so the wait has to come first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    QWidget *Focus() const { return QApplication::focusWidget(); }
    void Type(const char *digits) { QTest::keyClicks(Focus(), QString::fromLatin1(digits)); }
    void Press(Qt::Key key) { QTest::keyClick(Focus(), key); }
    QPushButton *Button(QDialogButtonBox::StandardButton which) const {
        // Takes the first button box found in the dialog and uses the pointer unchecked, so the
        // dialog must contain one.
        return m_dialog.findChild<QDialogButtonBox *>()->button(which);
    }

private:
    // Held by reference, so the dialog must outlive this helper; the tests declare the dialog
    // first.
    PinDialog &m_dialog;
};

TEST_F(PinDialogTest, ThePinIsTypedAndSentWithEnterWithoutAMouse)
{
    CDlg_PinEnter dialog(all, 0x72000000, "", nullptr, &prompter);
    TypedPin keys(dialog);
    EXPECT_EQ(keys.Focus(), dialog.Field(0)) << "the PIN field has the keyboard when the dialog opens";
    keys.Type("4321");
    keys.Press(Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(all.Global().m_sPinEntered, "4321");
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(PinDialogTest, TheChangeDialogIsFilledFieldByFieldWithTab)
{
    CDlg_PinChange dialog(all, 0x73000000, "", nullptr, &prompter);
    TypedPin keys(dialog);
    // The first field is listed again at the end to prove that Tab wraps round from Cancel.
    const std::vector<QWidget *> order{dialog.Field(0), dialog.Field(1), dialog.Field(2),
                                       keys.Button(QDialogButtonBox::Ok), keys.Button(QDialogButtonBox::Cancel),
                                       dialog.Field(0)};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(keys.Focus(), order[i]) << "step " << i;
        keys.Press(Qt::Key_Tab);
    }
    // The loop also presses Tab after its last check, which moves the focus from field 0 to field
    // 1. Backtab then returns to field 0 before typing starts.
    ASSERT_EQ(keys.Focus(), dialog.Field(1));
    keys.Press(Qt::Key_Backtab);
    keys.Type("1234");
    keys.Press(Qt::Key_Tab);
    keys.Type("5678");
    keys.Press(Qt::Key_Tab);
    keys.Type("5678");
    SavePicture(dialog, "CDlg_PinChange_typed");
    keys.Press(Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(all.Global().m_sPinEntered, "1234");
    EXPECT_EQ(all.Global().m_sPinNew, "5678");
}

TEST_F(PinDialogTest, FactoryMakesBothDialogsByIdType)
{
    RegisterPinDialogs();
    // The parent is null, so no Qt parent deletes the dialog and the unique_ptr has to own it. The
    // two ids differ only in the top byte, 72 against 73 hex.
    std::unique_ptr<QWidget> enter(CreateObjectDialog(all, 0x72000000, false, "", nullptr));
    std::unique_ptr<QWidget> change(CreateObjectDialog(all, 0x73000000, false, "", nullptr));
    // dynamic_cast of a null pointer gives null, so a dialog that was not created fails here as
    // well as one of the wrong class.
    EXPECT_NE(dynamic_cast<CDlg_PinEnter *>(enter.get()), nullptr);
    EXPECT_NE(dynamic_cast<CDlg_PinChange *>(change.get()), nullptr);
}

} // namespace
