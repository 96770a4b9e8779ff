/*
 * Edits a team, door-bell or service list through a working copy. Load copies the record, fills
 * the lists and sets which groups are shown and enabled from the list's type and the edition's
 * properties; UpdateRules then adds what depends on "Extern", and is run again on its own when
 * that is clicked. Save checks first, writes the record and finally passes the shared values to
 * the twin list.
 */
#include "config/dialogs/tln_lst_logic.h"

#include "config/dialogs/choice.h"
#include "config/dialogs/int_field.h"
#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/tln_lst.h"

namespace dialogs {

namespace {
constexpr int kChargeMode = 0;
// XOR flips the lowest id bit both ways: an id of 6 leads to 7, and 7 back to 6.
constexpr std::uint32_t kTwinBit = 1; // the day list of a night list and the reverse
} // namespace

TlnLstLogic::TlnLstLogic(CData_All &data, CData_TlnLst &list) : m_data(data), m_list(list) {}

int TlnLstLogic::Type() const
{
    return ObjectId::TypeOf(m_list.GetId());
}

void TlnLstLogic::Load(const Properties &props)
{
    // Kept because UpdateRules and OnMemberFocus run later, without props being passed to them.
    m_props = props;
    m_fExtern = m_list.fExtern;
    m_iVariant = m_list.iVariant;
    m_eCallMap = m_list.eCallMap;
    m_iTimerVariant = m_list.iTimerVariant;
    m_eCallFct = m_list.eCallFct;
    m_sTimerCall = std::to_string(m_list.iTimerCall);
    m_sMsnExt = m_list.sMsnExt;
    m_msnPay = ComboFillMsnInt(m_data, m_list.sMsnPay, kChargeMode);
    m_msnTeam = ComboFillMsnIntFree(m_data, m_list.sMsnTeam);
    m_members.Load(m_data, m_list.sMsnInt);
    m_fLO = m_list.fLO;

    const int type = Type();
    const bool doorBells = type == ObjType::TlnLstSignal;
    const bool team = type == ObjType::TlnLstTeamExt;
    m_state.ShowRange(kRingBox, kRingTime, doorBells);
    m_state.EnableRange(kRingBox, kRingTime, props.m_fTeamTimerCall != 0);
    m_state.ShowRange(kReachBox, kBusyOnBusy, team);
    m_state.EnableRange(kReachBox, kBusyOnBusy, team && props.m_fTeamCallFct);
    m_state.ShowRange(kTeamBox, kMsnTeam, team);
    m_state.EnableRange(kTeamBox, kMsnTeam, props.m_fTeamMsnTeam != 0);
    m_state.ShowRange(kLogoutBox, kLogout1 + MemberLists::kCount - 1, team);
    m_state.EnableRange(kCalendarBox, kCalendar2, props.m_iTimerVariantCount != 0);
    // Last, since it reads m_props and m_fExtern, both set above.
    UpdateRules();
}

// An external number and internal members exclude each other, so one side is greyed as the other
// opens.
void TlnLstLogic::UpdateRules()
{
    const bool external = m_fExtern != 0;
    m_state.EnableRange(kExternBox, kMsnPay, external);
    m_state.EnableRange(kCallMapBox, kRegular, !external);
    m_state.EnableRange(kInternBox, kMember1 + MemberLists::kCount - 1, !external);
    // The logout boxes need both the edition's m_fTeamLO and an internal distribution.
    m_state.EnableRange(kLogoutBox, kLogout1 + MemberLists::kCount - 1, m_props.m_fTeamLO && !external);
}

void TlnLstLogic::OnMemberFocus(int index)
{
    m_members.Refill(m_data, index, m_props.m_fSignalInOut != 0);
}

std::optional<editors::SaveError> TlnLstLogic::Save()
{
    // Starts from the record's value, which is written back unchanged unless the field is read
    // below.
    int timerCall = m_list.iTimerCall;
    // Only the door-intercom lists show the ring duration; a greyed field keeps the
    // record's value unchecked, so a value the PABX sent out of range cannot block OK.
    if (Type() == ObjType::TlnLstSignal && m_state.IsEnabled(kRingTime))
        if (auto refusal = ReadInt(m_sTimerCall, 2, 1, 99, kRingTime, timerCall))
            return refusal;
    if (std::string message = editors::CheckText(m_sMsnExt, 20, true); !message.empty())
        return editors::SaveError{kMsnExt, message};

    m_list.fExtern = m_fExtern;
    m_list.iVariant = m_iVariant;
    m_list.eCallMap = m_eCallMap;
    m_list.iTimerVariant = m_iTimerVariant;
    m_list.eCallFct = m_eCallFct;
    m_list.iTimerCall = timerCall;
    m_list.sMsnExt = m_sMsnExt;
    m_list.sMsnPay = ChoiceText(m_msnPay);
    m_list.sMsnTeam = ChoiceText(m_msnTeam);
    m_members.Store(m_list.sMsnInt);
    m_list.fLO = m_fLO;

    // The cast gives null when the id leads to no list, and then nothing is copied. The twin's
    // members, external number and logouts stay its own.
    if (auto *twin = dynamic_cast<CData_TlnLst *>(m_data.GetData(m_list.GetId() ^ kTwinBit))) {
        twin->iVariant = m_list.iVariant;
        twin->iTimerVariant = m_list.iTimerVariant;
        twin->iTimerCall = m_list.iTimerCall;
        twin->sMsnTeam = m_list.sMsnTeam;
    }
    return std::nullopt;
}

} // namespace dialogs
