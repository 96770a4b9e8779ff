/*
 * Moves a switch contact between its record and editable fields, and decides which settings each
 * assignment opens. The link to a signal input goes through the configuration instead of a field
 * of the contact: Load asks for it by contact index, and Save sets it last, after the duration
 * check has passed.
 */
#include "config/dialogs/signal_out_logic.h"

#include "config/dialogs/choice.h"
#include "config/dialogs/int_field.h"
#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/signal_contacts.h"

namespace dialogs {

namespace {
constexpr int kSecondBellMode = 4;
} // namespace

SignalOutLogic::SignalOutLogic(CData_All &data, CData_SignalOut &contact) : m_data(data), m_contact(contact) {}

int SignalOutLogic::ContactIndex() const
{
    return ObjectId::IndexC(m_contact.GetId());
}

void SignalOutLogic::Load(const Properties &props)
{
    m_eSignalOutVariant = m_contact.eSignalOutVariant;
    m_sTimerSwitch = std::to_string(m_contact.iTimerSwitch);

    m_signalIn = {};
    m_signalIn.entries.push_back({QString(), 0});
    for (int door = 1; door <= 2; ++door)
        if (m_data.IsTfeActive(door))
            m_signalIn.entries.push_back({QString::number(door), door});
    // A result of 0 means no link and looks for the blank row; 2 looks for the row reading "2".
    const int linked = m_data.Signal_LinkGetIn(ContactIndex());
    PickText(m_signalIn, linked ? std::to_string(linked) : std::string());

    m_msnInt = ComboFillMsnInt(m_data, m_contact.sMsnInt, kSecondBellMode);
    m_msnExt = ComboFillMsnExt(m_data);
    PickId(m_msnExt, m_contact.uiIdEndPointExtS0);
    m_tfeList = ComboFillTfeList(m_data);
    PickId(m_tfeList, m_contact.uiIdTlnLstTfe);

    // Ids 104 to 107, from announcement to door bell, are open only if the property is set.
    // UpdateRules leaves these buttons alone, so this is the one place that decides it.
    m_state.EnableRange(kAnnounce, kTfeBell, props.m_fSignalOutTfe != 0);
    UpdateRules();
}

void SignalOutLogic::UpdateRules()
{
    const int v = m_eSignalOutVariant;
    m_state.EnableRange(kDurationBox, kTimerSwitch, v == kVariantSwitch || v == kVariantReport);
    m_state.EnableRange(kReportBox, kSignalIn, v == kVariantReport);
    // Row 0 is the blank one, whose text Save turns into digit 0.
    if (v != kVariantReport)
        m_signalIn.selected = 0;
    m_state.EnableRange(kInternBox, kMsnInt, v == kVariantSecondBell);
    m_state.EnableRange(kExternBox, kMsnExt, v == kVariantCentralBell);
    m_state.EnableRange(kTfeBox, kTfeList, v == kVariantTfeBell);
}

std::optional<editors::SaveError> SignalOutLogic::Save()
{
    int timerSwitch = m_contact.iTimerSwitch;
    // A greyed field keeps the record's value unchecked.
    if (m_state.IsEnabled(kTimerSwitch))
        if (auto refusal = ReadInt(m_sTimerSwitch, 3, 1, 999, kTimerSwitch, timerSwitch))
            return refusal;
    m_contact.eSignalOutVariant = m_eSignalOutVariant;
    m_contact.iTimerSwitch = timerSwitch;
    m_contact.sMsnInt = ChoiceText(m_msnInt);
    m_contact.uiIdEndPointExtS0 = ChoiceId(m_msnExt);
    m_contact.uiIdTlnLstTfe = ChoiceId(m_tfeList);
    // The first character as a digit; the empty entry gives 0, which unlinks.
    const std::string input = ChoiceText(m_signalIn);
    // For example "2" gives '2' - '0' = 2, while an empty text fails the first test, so input[0]
    // is not looked at.
    const int digit = !input.empty() && input[0] >= '0' && input[0] <= '9' ? input[0] - '0' : 0;
    m_data.Signal_LinkSet(digit, ContactIndex());
    return std::nullopt;
}

} // namespace dialogs
