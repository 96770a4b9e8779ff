#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "charges/filter/edit_digits.h"
#include "charges/filter/filter_dialog.h"
#include "charges/records/charge_context.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

namespace charges {
namespace {

class FilterDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object must exist before a test creates its first widget.
        TestApp();
        ui::SetDefaultBeeper(&beeper);
    }
    void TearDown() override {
        // The beeper is a member of the fixture, so the global pointer must not outlast it. The
        // registered factories are cleared likewise, as they may capture locals of the test.
        ui::SetDefaultBeeper(nullptr);
        RegisterFilterListDialogs({}, {});
    }
    // The cast is unchecked: W must be the control's real class or one of its bases.
    template <typename W> W *Get(CDlg_Filter &dialog, int id) { return static_cast<W *>(dialog.Control(id)); }

    ChargeContext context;
    ui::CountingBeeper beeper;
    ui::ScriptedPrompter prompter;
};

TEST_F(FilterDialogTest, DigitsFieldsCleanPastedTextWithABeep) {
    CEdit_Digits edit;
    edit.insert(QStringLiteral("12a3"));
    EXPECT_EQ(edit.PabxText(), "123");
    EXPECT_EQ(beeper.Count(), 1);
    CEdit_Digits date;
    date.SetExtraChars("./-");
    date.insert(QStringLiteral("1.2-99:"));
    EXPECT_EQ(date.PabxText(), "1.2-99");
    // The count runs on from the first field, so the dropped colon adds one beep.
    EXPECT_EQ(beeper.Count(), 2);
}

TEST_F(FilterDialogTest, ARefusedEntryKeepsTheDialogOpenWithItsMessage) {
    CDlg_Filter dialog(context, 0x145E00, nullptr, &prompter);
    Get<QCheckBox>(dialog, kCtlSubscriberCheck)->setChecked(true);
    // The highest subscriber number allowed is 998, so 999 is well formed but out of range.
    Get<CEdit_Digits>(dialog, kCtlSubscribers)->SetPabxText("999");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Die eingegebene Teilnehmer-Auswahl ist fehlerhaft.");
    EXPECT_EQ(context.filter.flags, 0u);

    Get<CEdit_Digits>(dialog, kCtlSubscribers)->SetPabxText("1-5");
    Get<QCheckBox>(dialog, kCtlRangeCheck)->setChecked(true);
    Get<CEdit_Digits>(dialog, kCtlStartTime)->SetPabxText("7.5");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(context.filter.flags, kFilterOn | kFilterTimeMin | kFilterSubscribers);
    // 7.5 is read as 07:05, so 7 * 60 + 5 = 425; without a date it becomes a time bound.
    EXPECT_EQ(context.filter.timeMin, 425);
    // The normal form 07:05 is not written back into the control.
    EXPECT_EQ(Get<CEdit_Digits>(dialog, kCtlStartTime)->PabxText(), "7.5");
}

TEST_F(FilterDialogTest, ChecksEnableTheirGroupsAndClearTheirRadios) {
    context.filter.flags = kFilterOn | kFilterDirection | kFilterAreaCodes;
    context.filter.directionComming = 1;
    context.filter.areaCodeList = 1;
    CDlg_Filter dialog(context, 0x341E00, nullptr, &prompter);
    // This column word has neither the MSN bit nor the client bits, so the group for that list is
    // disabled.
    EXPECT_FALSE(dialog.findChild<QGroupBox *>("1031")->isEnabled());
    EXPECT_FALSE(Get<QWidget>(dialog, kCtlStartDate)->isEnabled());
    EXPECT_TRUE(Get<QRadioButton>(dialog, kCtlIncoming)->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(dialog, kCtlHideAreaCodes)->isChecked());
    EXPECT_FALSE(Get<QWidget>(dialog, kCtlCarrierList)->isEnabled());
    SavePicture(dialog, "charge_filter_dialog");

    // Switching a check off must clear its radios as well as disable them, otherwise a hidden
    // choice would remain.
    Get<QCheckBox>(dialog, kCtlDirectionCheck)->setChecked(false);
    Get<QCheckBox>(dialog, kCtlAreaCodeCheck)->setChecked(false);
    Get<QCheckBox>(dialog, kCtlRangeCheck)->setChecked(true);
    EXPECT_FALSE(Get<QRadioButton>(dialog, kCtlIncoming)->isChecked());
    EXPECT_FALSE(Get<QRadioButton>(dialog, kCtlHideAreaCodes)->isChecked());
    EXPECT_FALSE(Get<QWidget>(dialog, kCtlAreaCodeList)->isEnabled());
    EXPECT_TRUE(Get<QWidget>(dialog, kCtlStartDate)->isEnabled());
    dialog.accept();
    // The range check is on, but its four fields are empty, so no bound is set and the filter as a
    // whole stays off.
    EXPECT_EQ(context.filter.flags, 0u);
}

TEST_F(FilterDialogTest, ListButtonsRunTheRegisteredDialogs) {
    int made = 0;
    RegisterFilterListDialogs(
        [&](QWidget *parent) {
            ++made;
            auto dialog = std::make_unique<QDialog>(parent);
            dialog->setObjectName("carriers");
            return dialog;
        },
        {});
    ui::ScriptedDialogRunner runner;
    QString ran;
    runner.Queue(QDialog::Accepted, [&](QDialog &d) { ran = d.objectName(); });
    // This must be set before the dialog is built: it enables the carrier button, and click does
    // nothing on a disabled button.
    context.filter.cbcFilter = 1;
    CDlg_Filter dialog(context, 0x145E00, nullptr, &prompter, &runner);
    Get<QPushButton>(dialog, kCtlCarrierList)->click();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(ran, "carriers");
    Get<QCheckBox>(dialog, kCtlAreaCodeCheck)->setChecked(true);
    Get<QPushButton>(dialog, kCtlAreaCodeList)->click(); // nothing registered: nothing runs
    EXPECT_EQ(runner.Runs(), 1);
}

} // namespace
} // namespace charges
