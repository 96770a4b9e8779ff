#pragma once
// The call distribution of a team list (CDlg_TlnLst): a call distribution per service
// (type 16), a door-intercom bell list (type 17) or a team (type 18). The members or an
// external number take the calls; the day and the night list of a team share their
// variant, calendar, ring duration and team number.

#include <array>
#include <optional>
#include <string>

#include "config/dialogs/member_lists.h"
#include "config/editor/combo_fill.h"
#include "config/editors/page_state.h"
#include "data/properties.h"

class CData_All;
class CData_TlnLst;

namespace dialogs {

class TlnLstLogic {
public:
    enum Control : int {
        kExtern = 100,
        kVariantBox = 110, kDay, kNight,
        kCallMapBox = 120, kSimultaneous, kLinear, kCyclic, kRegular,
        kCalendarBox = 130, kNoCalendar, kCalendar1, kCalendar2,
        kReachBox = 140, kStandard, kBusyOnBusy,
        kRingBox = 150, kRingTime,
        kExternBox = 160, kMsnExt, kMsnPay,
        kTeamBox = 170, kMsnTeam,
        kInternBox = 180, kMemberTitle, kMember1, // kMember1 + i for member i
        kLogoutBox = 190, kLogout1 = 191,          // kLogout1 + i for member i
    };

    TlnLstLogic(CData_All &data, CData_TlnLst &list);

    // MoveDialog(2): the record into the members, the lists filled, the rules run.
    void Load(const Properties &props);
    // "Extern" was clicked.
    void UpdateRules();
    // Member list `index` (0-7) got the focus.
    void OnMemberFocus(int index);
    // MoveDialog(0), then the twin list takes the shared values.
    std::optional<editors::SaveError> Save();

    const editors::PageState &State() const { return m_state; }
    int Type() const;

    int m_fExtern = 0;
    int m_iVariant = 0;
    int m_eCallMap = 0;
    int m_iTimerVariant = 0;
    int m_eCallFct = 0;
    std::string m_sTimerCall;
    std::string m_sMsnExt;
    ComboContent m_msnPay;
    ComboContent m_msnTeam;
    MemberLists m_members;
    std::array<int, MemberLists::kCount> m_fLO{};

private:
    CData_All &m_data;
    CData_TlnLst &m_list;
    Properties m_props;
    editors::PageState m_state;
};

} // namespace dialogs
