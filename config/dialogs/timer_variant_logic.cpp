/*
 * Copies a weekday's switch points into plain arrays for the dialog and back. Load also decides
 * from the edition's variant count which controls are usable. Save brings the times into range,
 * writes the points and then has the record sort itself, so the arrays may no longer match the
 * record's order afterwards.
 */
#include "config/dialogs/timer_variant_logic.h"

#include "data/cdata_types.h"
#include "data/records/timer_variant.h"

namespace dialogs {

const std::vector<std::string> &TimerVariantLogic::FunctionItems()
{
    static const std::vector<std::string> items{"Tagschaltung aktivieren", "Nachtschaltung aktivieren", "Inaktiv"};
    return items;
}

TimerVariantLogic::TimerVariantLogic(CData_TimerVariant &calendar) : m_calendar(calendar) {}

void TimerVariantLogic::Load(const Properties &props)
{
    for (int p = 0; p < kPoints; ++p) {
        m_iHour[p] = m_calendar.iHour[p];
        m_iMinute[p] = m_calendar.iMinute[p];
        const int variant = m_calendar.iVariant[p];
        // Any other stored variant shows as the third row, index 2.
        m_iFunction[p] = variant == kDay || variant == kNight ? variant : kInactive;
    }
    // Without day/night switching only two points exist and their functions are fixed.
    const bool full = props.m_iTimerVariantCount > 2;
    for (int p = 0; p < kPoints; ++p)
        m_state.Enable({Function(p)}, full);
    for (int p = 2; p < kPoints; ++p)
        m_state.EnableRange(PointBox(p), Function(p), full);
}

std::optional<editors::SaveError> TimerVariantLogic::Save()
{
    for (int p = 0; p < kPoints; ++p) {
        m_calendar.iHour[p] = CData_Types::Range(m_iHour[p], 23, 0);
        m_calendar.iMinute[p] = CData_Types::Range(m_iMinute[p], 59, 0);
        // Index 2 and negative indexes become kUnset; 0 and 1 are stored as they are.
        m_calendar.iVariant[p] = m_iFunction[p] == kInactive || m_iFunction[p] < 0 ? CData_TimerVariant::kUnset
                                                                                   : m_iFunction[p];
    }
    m_calendar.Sort();
    return std::nullopt;
}

} // namespace dialogs
