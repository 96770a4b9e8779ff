/*
 * Checks the decisions behind the settings dialogs without opening a window: unit texts, password
 * confirmation, enabled line controls and the print configuration. Most of the logic is plain
 * functions from input to outcome. The print configuration keeps state: a test edits its text and
 * check fields, calls OnOK, and gets either a refusal or the values stored in the settings.
 */
#include <gtest/gtest.h>

#include "charges/dialogs/settings_logic.h"
#include "charges/print/print_config_logic.h"

namespace charges {
namespace {

TEST(ChargeUnitLogic, AcceptsTheExampleTextsAndRefusesOthers) {
    // The pound sign is a single byte in a literal of its own; written together, the hex escape
    // would swallow the digit after it.
    for (const char *text : {"0,12 DM", "0,121 DM", "\xA3" "0.05", "L. 100"})
        EXPECT_TRUE(ChargeUnitLogic::Accepts({text, false, 0})) << text;
    // Too many fraction digits, too many integer digits, and a text that is too long although its
    // number is fine.
    for (const char *text : {"0,123456789 DM", "123456789012 DM", "0,12 DM plus a text far longer than forty chars"})
        EXPECT_FALSE(ChargeUnitLogic::Accepts({text, false, 0})) << text;
    EXPECT_EQ(ChargeUnitLogic::RateText(0), "1.95583");
    // An index without a rate gives an empty text, not an error.
    EXPECT_EQ(ChargeUnitLogic::RateText(11), "");
}

// Equality is decided first, so two empty texts close the dialog. Only a filled password with an
// empty confirmation moves the focus; the reverse is a mismatch.
TEST(NewPassword, EqualTextsCloseAnEmptyConfirmationMovesTheFocusOtherwiseMismatch) {
    struct Case {
        const char *password, *confirmation;
        NewPasswordOutcome outcome;
    } cases[] = {
        {"", "", NewPasswordOutcome::Close},
        {"geheim", "geheim", NewPasswordOutcome::Close},
        {"geheim", "", NewPasswordOutcome::FocusConfirmation},
        {"geheim", "anders", NewPasswordOutcome::Mismatch},
        {"", "geheim", NewPasswordOutcome::Mismatch},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckNewPassword(c.password, c.confirmation), c.outcome) << c.password << "/" << c.confirmation;
}

TEST(LineConfig, TheServiceControlsNeedTheServiceMedium) {
    const LineConfigControls with = LineConfigEnabled(true), without = LineConfigEnabled(false);
    EXPECT_TRUE(with.medium && with.serviceSettings && with.linkSettings);
    EXPECT_FALSE(without.medium || without.serviceSettings);
    EXPECT_TRUE(without.linkSettings);
}

TEST(PrintConfigLogic, RefusesAFontSizeOutOfRangeAndAnEmptyInformationWord) {
    PrintSettings settings;
    CDlg_PrintConfigLogic logic(settings);
    EXPECT_EQ(logic.fields.fontSize, "8");
    // One above the accepted sizes. The refusal names the control at fault.
    logic.fields.fontSize = "51";
    auto refusal = logic.OnOK();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->control, 1030);
    // The size is made valid first, so the next refusal can only come from the empty selection.
    logic.fields.fontSize = "12";
    logic.fields.infos.fill(false);
    refusal = logic.OnOK();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "Es muß mindestens eine auszudruckende Information aktiviert sein.");
    EXPECT_EQ(refusal->captionId, 44403u);
    // The size field already holds a valid 12, yet the settings keep 8: OnOK stores only after its
    // checks have passed.
    EXPECT_EQ(settings.fontSize, 8) << "nothing stored on a refusal";
    logic.fields.infos[0] = logic.fields.infos[13] = true;
    logic.fields.printSep = 2;
    EXPECT_FALSE(logic.OnOK());
    EXPECT_EQ(settings.fontSize, 12);
    // Information i sets bit 0x100 << i, so 0 gives 0x100 and 13 gives 0x200000.
    EXPECT_EQ(settings.columns, 0x100u | 0x200000u);
    EXPECT_EQ(settings.separator, 2);
}

// The second argument is the word of columns the records carry. Number 6 needs 0x100 << 6 =
// 0x4000; number 0 needs nothing.
TEST(PrintConfigLogic, OptionalColumnsOnlyWhenTheRecordsCarryThem) {
    EXPECT_TRUE(CDlg_PrintConfigLogic::InfoEnabled(0, 0));
    EXPECT_FALSE(CDlg_PrintConfigLogic::InfoEnabled(6, 0)); // MSN
    EXPECT_TRUE(CDlg_PrintConfigLogic::InfoEnabled(6, 0x4000));
    EXPECT_FALSE(CDlg_PrintConfigLogic::InfoEnabled(9, 0x4000)); // client
}

} // namespace
} // namespace charges
