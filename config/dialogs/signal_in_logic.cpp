/*
 * Copies a signal input record into editable fields and back. Load fills the fields and lists and
 * then applies the rules; UpdateRules turns the chosen variant into enabled and greyed ranges;
 * Save reads that state to decide whether to check the duration, so the rules must be current when
 * it runs.
 */
#include "config/dialogs/signal_in_logic.h"

#include "config/dialogs/choice.h"
#include "config/dialogs/int_field.h"
#include "data/all/cdata_all.h"
#include "data/records/signal_contacts.h"

namespace dialogs {

namespace {
constexpr int kMemberMode = 1;
enum Variant { kVariantOff, kVariantInternal, kVariantExternal };
} // namespace

SignalInLogic::SignalInLogic(CData_All &data, CData_SignalIn &input) : m_data(data), m_input(input) {}

void SignalInLogic::Load(const Properties &props)
{
    // Kept because OnMemberFocus needs m_fSignalInOut later, when a list is refilled.
    m_props = props;
    m_eSignalInVariant = m_input.eSignalInVariant;
    m_msnIntSig = ComboFillMsnInt(m_data, m_input.sMsnIntSig, kMemberMode);
    m_msnIntBox = ComboFillMsnInt(m_data, m_input.sMsnIntBox, kMemberMode);
    m_sTimerCall = std::to_string(m_input.iTimerCall);
    m_members.Load(m_data, m_input.sMsnInt);
    m_sMsnExt = m_input.sMsnExt;
    UpdateRules();
}

void SignalInLogic::UpdateRules()
{
    const bool internal = m_eSignalInVariant == kVariantInternal;
    const bool external = m_eSignalInVariant == kVariantExternal;
    // Ranges go by control id, so this one spans 110 to 131 and takes in the report, answering
    // machine and duration groups at once.
    m_state.EnableRange(kReportBox, kTimerCall, internal || external);
    m_state.EnableRange(kInternBox, kMember1 + MemberLists::kCount - 1, internal);
    m_state.EnableRange(kExternBox, kMsnExt2, external);
}

void SignalInLogic::OnMemberFocus(int index)
{
    m_members.Refill(m_data, index, m_props.m_fSignalInOut != 0);
}

std::optional<editors::SaveError> SignalInLogic::Save()
{
    int timerCall = m_input.iTimerCall;
    // A greyed field keeps the record's value unchecked.
    if (m_state.IsEnabled(kTimerCall))
        if (auto refusal = ReadInt(m_sTimerCall, 2, 1, 99, kTimerCall, timerCall))
        return refusal;
    constexpr int kExtIds[2] = {kMsnExt1, kMsnExt2};
    for (int i = 0; i < 2; ++i)
        if (std::string message = editors::CheckText(m_sMsnExt[i], 20, true); !message.empty())
            return editors::SaveError{kExtIds[i], message};

    // Nothing is written to the record before this point, so a refused value leaves it as it was.
    m_input.eSignalInVariant = m_eSignalInVariant;
    m_input.sMsnIntSig = ChoiceText(m_msnIntSig);
    m_input.sMsnIntBox = ChoiceText(m_msnIntBox);
    m_input.iTimerCall = timerCall;
    m_members.Store(m_input.sMsnInt);
    m_input.sMsnExt = m_sMsnExt;
    return std::nullopt;
}

} // namespace dialogs
