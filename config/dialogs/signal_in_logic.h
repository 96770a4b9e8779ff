#pragma once
// A signal input of a door intercom (CDlg_SignalIn): off, or calling internal members
// or two external numbers when it fires, with a report number and an answering machine.

#include <array>
#include <optional>
#include <string>

#include "config/dialogs/member_lists.h"
#include "config/editor/combo_fill.h"
#include "config/editors/page_state.h"
#include "data/properties.h"

class CData_All;
class CData_SignalIn;

namespace dialogs {

class SignalInLogic {
public:
    enum Control : int {
        kVariantBox = 100, kOff, kInternal, kExternal,
        kReportBox = 110, kMsnIntSig,
        kBoxBox = 120, kMsnIntBox,
        kDurationBox = 130, kTimerCall,
        kInternBox = 140, kMemberTitle, kMember1, // kMember1 + i for member i
        kExternBox = 160, kMsnExt1, kMsnExt2,
    };

    SignalInLogic(CData_All &data, CData_SignalIn &input);

    void Load(const Properties &props);
    // "Aus", "Intern" or "Extern" was clicked.
    void UpdateRules();
    void OnMemberFocus(int index);
    std::optional<editors::SaveError> Save();

    const editors::PageState &State() const { return m_state; }

    int m_eSignalInVariant = 0;
    ComboContent m_msnIntSig;
    ComboContent m_msnIntBox;
    std::string m_sTimerCall;
    MemberLists m_members;
    std::array<std::string, 2> m_sMsnExt;

private:
    CData_All &m_data;
    CData_SignalIn &m_input;
    Properties m_props;
    editors::PageState m_state;
};

} // namespace dialogs
