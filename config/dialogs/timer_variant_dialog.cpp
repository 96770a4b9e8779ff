/*
 * Shows the four switch points of a weekday. The control table is built at compile time from the
 * logic's id functions, and the constructor binds those same ids to the logic's arrays. Loading,
 * saving and the enabled state all go through hooks into the logic, which holds the values while
 * the dialog is open.
 */
#include "config/dialogs/timer_variant_dialog.h"

#include <array>

#include "data/edition_context.h"

using editors::ControlKind;
using editors::ControlEntry;

namespace {
using L = dialogs::TimerVariantLogic;
constexpr const char *kPointTitles[L::kPoints] = {"Schaltpunkt 1", "Schaltpunkt 2", "Schaltpunkt 3",
                                                  "Schaltpunkt 4"};

// Each switch point is a box with its hour, minute and function; points 3 and 4 stand
// in a second column.
constexpr std::array<ControlEntry, 4 * L::kPoints + 2> MakeControls()
{
    // Four rows for each of the 4 points make 16, and the column break and the closing EndGroup
    // bring it to 18.
    std::array<ControlEntry, 4 * L::kPoints + 2> controls{};
    std::size_t n = 0;
    for (int p = 0; p < L::kPoints; ++p) {
        // True once, at p == 2, so the break comes before the third box.
        if (p == L::kPoints / 2)
            controls[n++] = {0, ControlKind::Column};
        controls[n++] = {L::PointBox(p), ControlKind::Group, kPointTitles[p]};
        controls[n++] = {L::Hour(p), ControlKind::Spin, "Stunde", 23, 0, 2};
        controls[n++] = {L::Minute(p), ControlKind::Spin, "Minute", 59, 0, 2};
        controls[n++] = {L::Function(p), ControlKind::DropDown, "Schaltfunktion"};
    }
    controls[n] = {0, ControlKind::EndGroup};
    return controls;
}
constexpr auto kControls = MakeControls();
} // namespace

CDlg_TimerVariant::CDlg_TimerVariant(CData_TimerVariant &calendar, const std::string &captionName,
                                     QWidget *parent, ui::Prompter *prompter)
    : RecordDialog("Kalender", captionName, kControls, parent, prompter), m_logic(calendar)
{
    editors::ControlForm &form = Form();
    for (int p = 0; p < L::kPoints; ++p) {
        form.BindInt(L::Hour(p), m_logic.m_iHour[p]);
        form.BindInt(L::Minute(p), m_logic.m_iMinute[p]);
        form.SetItems(L::Function(p), L::FunctionItems());
        form.BindInt(L::Function(p), m_logic.m_iFunction[p]);
    }
    Hooks().load = [this] { m_logic.Load(EditionContext::Current().props); };
    Hooks().save = [this] { return m_logic.Save(); };
    Hooks().state = [this]() -> const editors::PageState & { return m_logic.State(); };
    // Last, since the load hook has to be set by then.
    Load();
}
