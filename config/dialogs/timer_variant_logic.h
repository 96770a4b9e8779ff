#pragma once
// One weekday of a calendar (CDlg_TimerVariant): four switch points, each a time and
// the variant it switches to. Saving orders the points by time, unset ones last.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "config/editors/page_state.h"
#include "data/properties.h"

class CData_TimerVariant;

namespace dialogs {

class TimerVariantLogic {
public:
    static constexpr int kPoints = 4;
    // Per switch point p (0-3): its box, hour, minute and function list.
    static constexpr int PointBox(int p) { return 100 + 10 * p; }
    static constexpr int Hour(int p) { return PointBox(p) + 1; }
    static constexpr int Minute(int p) { return PointBox(p) + 2; }
    static constexpr int Function(int p) { return PointBox(p) + 3; }
    enum FunctionIndex : int { kDay, kNight, kInactive };

    // The rows of each "Schaltfunktion" list; the row is the function index.
    static const std::vector<std::string> &FunctionItems();

    explicit TimerVariantLogic(CData_TimerVariant &calendar);

    void Load(const Properties &props);
    std::optional<editors::SaveError> Save();

    const editors::PageState &State() const { return m_state; }

    std::array<int, kPoints> m_iHour{};
    std::array<int, kPoints> m_iMinute{};
    std::array<int, kPoints> m_iFunction{};

private:
    CData_TimerVariant &m_calendar;
    editors::PageState m_state;
};

} // namespace dialogs
