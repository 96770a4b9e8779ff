/*
 * Checks the calendar dialog with its four switch points, each made of an hour, a minute and a
 * function. Loading shows the record's values and treats an unknown function as inactive; saving
 * clamps the times and sorts the points before they go back to the record. Capabilities and record
 * values are set before the dialog is built, because it reads them then.
 */
#include <QComboBox>

#include "config/controls/spin_num.h"
#include "config/dialogs/tests/dialog_fixture.h"
#include "config/dialogs/timer_variant_dialog.h"
#include "data/object_id.h"
#include "data/records/timer_variant.h"
#include "ui/tests/picture.h"

namespace dialogs::test {
namespace {

using L = TimerVariantLogic;
constexpr std::uint32_t kMonday = 0x15000100;

TEST_F(DialogTest, TimerVariantHasFourSwitchPointsWithSpinsAndFunctions)
{
    auto &calendar = RecordAt<CData_TimerVariant>(kMonday);
    calendar.iHour = {7, 18, 0, 0};
    calendar.iMinute = {5, 30, 0, 0};
    // 0 shows as the day function and 1 as the night function; points 2 and 3 cover a value out of
    // range and the unset mark.
    calendar.iVariant = {0, 1, 7, CData_TimerVariant::kUnset};
    CDlg_TimerVariant dialog(calendar, "Montag", nullptr, &prompter);
    editors::ControlForm &form = dialog.Form();
    for (int p = 0; p < L::kPoints; ++p) {
        // Has to be a named string: the row below keeps just the pointer from c_str(), which must
        // stay valid until ExpectControls has run.
        const std::string title = "Schaltpunkt " + std::to_string(p + 1);
        const ControlRow rows[] = {{L::PointBox(p), title.c_str()},
                                   {L::Hour(p), "Stunde", 23},
                                   {L::Minute(p), "Minute", 59},
                                   {L::Function(p), "Schaltfunktion"}};
        ExpectControls(form, rows);
        EXPECT_EQ(form.ControlAs<CSpinButtonCtrl_Num>(L::Hour(p))->Digits(), 2);
        // Day, night and inactive.
        EXPECT_EQ(form.Combo(L::Function(p))->count(), 3);
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kalender : Montag"));
    EXPECT_EQ(form.ControlAs<CSpinButtonCtrl_Num>(L::Hour(0))->text(), QStringLiteral("07"));
    EXPECT_EQ(form.Combo(L::Function(0))->currentText(), QStringLiteral("Tagschaltung aktivieren"));
    EXPECT_EQ(form.Combo(L::Function(1))->currentText(), QStringLiteral("Nachtschaltung aktivieren"));
    EXPECT_EQ(form.Combo(L::Function(2))->currentText(), QStringLiteral("Inaktiv")); // 7 is no variant
    EXPECT_EQ(form.Combo(L::Function(3))->currentText(), QStringLiteral("Inaktiv"));
    SavePicture(dialog, "CDlg_TimerVariant");
}

TEST_F(DialogTest, TimerVariantSavesClampedAndSortedByTime)
{
    auto &calendar = RecordAt<CData_TimerVariant>(kMonday);
    CDlg_TimerVariant dialog(calendar, "", nullptr, &prompter);
    TimerVariantLogic &logic = dialog.Logic();
    // 18:00 day, 07:30 night, an inactive point, 12:00 day.
    logic.m_iHour = {18, 7, 9, 12};
    logic.m_iMinute = {0, 30, 15, 0};
    // The four arrays are read in parallel, so point 1 is 07:30 with the night function, and
    // sorting must move all three values together.
    logic.m_iFunction = {L::kDay, L::kNight, L::kInactive, L::kDay};
    ASSERT_FALSE(logic.Save().has_value());
    // Active points come first in order of time: 07:30, 12:00, 18:00. The inactive 09:15 goes last
    // although it is earlier than 12:00, and it keeps its time.
    EXPECT_EQ(calendar.iHour, (std::array<int, 4>{7, 12, 18, 9}));
    EXPECT_EQ(calendar.iMinute, (std::array<int, 4>{30, 0, 0, 15}));
    EXPECT_EQ(calendar.iVariant, (std::array<int, 4>{1, 0, 0, CData_TimerVariant::kUnset}));

    // Hour 30 is cut to 23 and minute 75 to 59, without an error. Being the sole active point, it
    // stays in front of the inactive ones even though their time is 00:00.
    logic.m_iHour = {30, 0, 0, 0};
    logic.m_iMinute = {75, 0, 0, 0};
    logic.m_iFunction = {L::kNight, L::kInactive, L::kInactive, L::kInactive};
    ASSERT_FALSE(logic.Save().has_value());
    EXPECT_EQ(calendar.iHour[0], 23);
    EXPECT_EQ(calendar.iMinute[0], 59);
}

TEST_F(DialogTest, TimerVariantWithTwoPointsFixesTheFunctionsAndLocksPointsThreeAndFour)
{
    // Set before the dialog exists, as the count decides at load time what can be edited.
    context.props.m_iTimerVariantCount = 2;
    CDlg_TimerVariant dialog(RecordAt<CData_TimerVariant>(kMonday), "", nullptr, &prompter);
    const editors::ControlForm &form = dialog.Form();
    for (int p = 0; p < L::kPoints; ++p) {
        SCOPED_TRACE(p);
        // The functions are locked on all four points, while the times stay editable on points 0
        // and 1.
        EXPECT_FALSE(form.Control(L::Function(p))->isEnabled());
        EXPECT_EQ(form.Control(L::Hour(p))->isEnabled(), p < 2);
        EXPECT_EQ(form.Control(L::Minute(p))->isEnabled(), p < 2);
    }
    EXPECT_FALSE(form.Control(L::PointBox(3))->isEnabled());
}

} // namespace
} // namespace dialogs::test
