#pragma once
// The system settings page (template 715): music on hold, the PC's date and time, the
// PABX versions, the two system timers, the trunk code, remote switching, the PINs and
// the local area code of the global record.

#include <cstdint>
#include <optional>
#include <string>

#include "config/editors/page_state.h"

class CData_Global;
struct Properties;

namespace editors {

class ConfigurationPasses;

class GlobalPageLogic {
public:
    static constexpr int kTimerId = 7869;
    static constexpr int kTimerPeriodMs = 500;

    GlobalPageLogic(CData_Global &global, ConfigurationPasses &passes);

    // MoveDialog(2), then the rules in their order (the date and time from nowMs).
    void Load(const Properties &props, std::int64_t nowMs);
    // Replaces the date or time text that differs from the clock; true when one changed.
    bool UpdateDateTime(std::int64_t nowMs);
    // Checks every edit, then MoveDialog(0) and the internal-number passes.
    std::optional<SaveError> Save();
    // The record to edit from now on: loading or replacing a document replaces the
    // configuration's records, so the page takes the current one before it loads or saves.
    void Attach(CData_Global &global) { m_global = &global; }

    const PageState &State() const { return m_state; }

    // The controls' values, as the data exchange moves them.
    int m_iMohSel = -1;      // radios 3016-3019
    std::string m_sDate;     // 3007
    std::string m_sTime;     // 3009
    std::string m_sVersion1; // 3011
    std::string m_sVersion2; // 3012
    std::string m_sTimerAws; // 3023
    std::string m_sTimerCall;// 3024
    int m_iDialPre = 0;      // combo 3002: 0 empty, 1 + d for the digit d
    int m_fFollowMeExt = 0;  // 3135
    std::string m_sPinExt;   // 3032
    int m_fPinMasterClr = 0; // 3034
    int m_fPinExtClr = 0;    // 3033
    std::string m_sMsnLocal; // 3041

private:
    void ApplyRules(const Properties &props, std::int64_t nowMs);

    CData_Global *m_global;
    ConfigurationPasses &m_passes;
    PageState m_state;
};

} // namespace editors
