/*
 * Moves the values of the features page between an internal subscriber's record and plain members,
 * and works out which controls may be used. Load copies the record into the members, looks up the
 * port and sets the enable rules; Save checks the charge limit and writes the members back. Both
 * fetch the record by its id and walk the table from Checks, which the page also uses to bind its
 * check boxes, so a plain flag needs no code of its own in either.
 */
#include "config/subscriber/features_logic.h"

#include <utility>

#include "data/all/cdata_all.h"
#include "data/cdata_types.h"
#include "data/properties.h"
#include "data/records/end_point_int.h"

namespace subscriber {

namespace {
constexpr int kPayLimitDigits = 6;
constexpr int kLineAccessIncoming = 3;
constexpr int kLineAccessInternal = 4;
constexpr int kTypeStd = 0;
constexpr int kTypeEmergency = 2;

// A radio group that shows nothing (a stored value out of its range) leaves the
// record's value as it was.
void StoreRadio(int selected, int &field)
{
    if (selected >= 0)
        field = selected;
}
} // namespace

std::span<const IntTlnFeaturesLogic::Check> IntTlnFeaturesLogic::Checks()
{
    using L = IntTlnFeaturesLogic;
    using R = CData_EndPointInt;
    // The loops in Load and Save skip rows with a null flag. Those two are converted by hand: 3432
    // is checked when eIntTlnType is 2, and 3434 when eIntTlnExtSig is 1.
    static constexpr Check kChecks[] = {
        {3401, &L::m_fAutoExt, &R::fAutoExt},
        {3402, &L::m_fDialPre, &R::fDialPre},
        {3429, &L::m_fKeyPad, &R::fKeyPad},
        {3428, &L::m_fMsnFilter, &R::fMsnFilter},
        {3424, &L::m_fNoCallNrA, &R::fNoCallNrA},
        {3425, &L::m_fNoCallNrB, &R::fNoCallNrB},
        {3426, &L::m_fNoKnock, &R::fNoKnock},
        {3423, &L::m_fPayInfo, &R::fPayInfo},
        {3427, &L::m_fRemoteAccess, &R::fRemoteAccess},
        {3422, &L::m_fTfeAccess, &R::fTfeAccess},
        {3421, &L::m_fVariantSwitch, &R::fVariantSwitch},
        {3431, &L::m_fAnnounce, &R::fAnnounce},
        {3430, &L::m_fIntercom, &R::fIntercom},
        {3432, &L::m_fEmergency, nullptr},
        {3434, &L::m_fExtSig, nullptr},
        {3433, &L::m_fLcr, &R::fLcr},
        {3435, &L::m_fMsnShow, &R::fMsnShow},
        {3489, &L::m_fPayLimit, &R::fPayLimit},
    };
    return kChecks;
}

IntTlnFeaturesLogic::IntTlnFeaturesLogic(CData_All &data, std::uint32_t id) : m_data(data), m_id(id) {}

CData_EndPointInt *IntTlnFeaturesLogic::Record() const
{
    return dynamic_cast<CData_EndPointInt *>(m_data.GetData(m_id));
}

void IntTlnFeaturesLogic::Load(const Properties &props)
{
    if (const CData_EndPointInt *record = Record()) {
        for (const Check &check : Checks())
            if (check.flag)
                this->*check.member = record->*check.flag;
        m_fEmergency = record->eIntTlnType == kTypeEmergency ? 1 : 0;
        m_fExtSig = record->eIntTlnExtSig == 1 ? 1 : 0;
        m_sPayLimit = std::to_string(record->iPayLimit);
        m_iLineAccess = record->eLineAccess;
        m_iAws = record->eIntTlnAws;
        m_iHold = record->eIntTlnHold;
    }

    // Looked up before the rules, which depend on the kind of port, and kept in a member because a
    // later click on a trunk-access radio needs it again.
    m_port = PortOf(m_data, m_id, props);
    const bool tfe = m_port.doorIntercom;
    const bool tfeOrVm = tfe || m_port.voiceMail;
    // The two types are added, so types 0 and 1 give 1 and the TFE right can be switched; 0 and 0
    // leave it disabled.
    const bool doorIntercomSetUp = m_data.GetTfeType(0) + m_data.GetTfeType(1) > 0;
    m_state.Enable({3402}, props.m_fTlnSendDialPre && !tfeOrVm);
    m_state.Enable({3421, 3427}, !tfeOrVm);
    m_state.Enable({3422}, !tfeOrVm && doorIntercomSetUp);
    m_state.Enable({3426}, m_port.phone);
    m_state.Enable({3429}, !tfe);
    m_state.Enable({3430}, props.m_fTlnIntercom && !tfeOrVm && m_port.s0Bus);
    m_state.Enable({3431}, props.m_fTlnAnnounce && !tfeOrVm);
    m_state.Enable({3432}, props.m_fTlnType && props.m_fTlnGsmBox && !tfe);
    m_state.Enable({3433}, props.m_fTlnLcr != 0);
    m_state.Enable({3434}, props.m_fTlnExtSig && !tfeOrVm);
    m_state.Enable({3435}, props.m_fTlnMsnShow && m_port.s0Bus);
    m_state.Enable({3485, 3487, 3488, 3489}, props.m_fTlnPayLimit != 0);
    m_state.EnableRange(3440, 3442, props.m_fTlnAws && !tfe);
    m_state.EnableRange(3443, 3445, props.m_fTlnHold && !tfe);
    m_state.EnableRange(3410, 3415, true);
    // Comes last because it reads both m_iLineAccess and m_port, which are set above.
    ApplyAutoExtRule();
}

void IntTlnFeaturesLogic::LineAccessClicked() { ApplyAutoExtRule(); }

// Automatic trunk seizure needs a right to call out and a telephone to lift.
void IntTlnFeaturesLogic::ApplyAutoExtRule()
{
    // The value is the radio's position: 3 is control 3414 and 4 is 3415, the two rights without
    // outside calls. With no radio chosen it is -1, which does not block the check box.
    const bool enabled =
        m_iLineAccess != kLineAccessIncoming && m_iLineAccess != kLineAccessInternal && !m_port.doorIntercom;
    m_state.Enable({3401}, enabled);
    // Cleared as well as disabled, so that Save does not store a flag the user can no longer
    // switch off.
    if (!enabled)
        m_fAutoExt = 0;
}

std::optional<editors::SaveError> IntTlnFeaturesLogic::Save()
{
    // Checked before the record is touched, so a refused limit leaves it unchanged. The error
    // names control 3488.
    if (std::string message = editors::CheckNumber(m_sPayLimit, kPayLimitDigits); !message.empty())
        return editors::SaveError{3488, std::move(message)};
    CData_EndPointInt *record = Record();
    if (!record)
        return std::nullopt;
    for (const Check &check : Checks())
        if (check.flag)
            record->*check.flag = this->*check.member;
    record->eIntTlnType = m_fEmergency ? kTypeEmergency : kTypeStd;
    record->eIntTlnExtSig = m_fExtSig ? 1 : 0;
    int limit = 0;
    // The upper bound is the largest number that fits the six digits checked above.
    CData_Types::StrToInt(&limit, m_sPayLimit, 0, 999999);
    record->iPayLimit = limit;
    StoreRadio(m_iLineAccess, record->eLineAccess);
    StoreRadio(m_iAws, record->eIntTlnAws);
    StoreRadio(m_iHold, record->eIntTlnHold);
    return std::nullopt;
}

} // namespace subscriber
