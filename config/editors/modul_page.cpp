/*
 * Holds the chosen PABX model and the kinds in the two module slots, and keeps the slots within
 * what the capability table allows. Load and OnClick end in the same two steps: ApplyShowRules
 * sets what is visible, then UpdateControls refills the shared properties for the chosen model,
 * corrects the slots and sets what is enabled. The record changes only in Save, which runs the
 * configuration passes when the choice differs from the stored one.
 */
#include "config/editors/modul_page.h"

#include "config/editors/configuration_passes.h"
#include "data/edition_context.h"
#include "data/records/ports.h"

namespace editors {

namespace {
// How many modules of each kind the model allows, indexed by ModulKind (0 unused).
struct KindCounts {
    int count[6] = {0, 0, 0, 0, 0, 0};
    explicit KindCounts(const Properties &props)
    {
        count[kModul4S0] = props.m_iModul4S0;
        count[kModul2S0] = props.m_iModul2S0;
        count[kModul1S0] = props.m_iModul1S0;
        count[kModul4AB] = props.m_iModul4AB;
        count[kModul8AB] = props.m_iModul8AB;
    }
    bool Any() const
    {
        for (int kind = kModul4S0; kind <= kModul8AB; ++kind)
            if (count[kind] != 0)
                return true;
        return false;
    }
};

// A kind the model does not allow steps to the next smaller one, each step seeing the
// one before: 4S0 -> 2S0 -> 1S0 -> none, 8AB -> 4AB -> none.
int AllowedKind(int kind, const KindCounts &counts)
{
    // With no 4S0, no 2S0 and one 1S0 allowed, kind 1 becomes 2, then 3, and stays there.
    if (kind == kModul4S0 && counts.count[kModul4S0] == 0)
        kind = kModul2S0;
    if (kind == kModul2S0 && counts.count[kModul2S0] == 0)
        kind = kModul1S0;
    if (kind == kModul1S0 && counts.count[kModul1S0] == 0)
        kind = kModulNone;
    // 8AB has to be tested before 4AB, or an 8AB turned into 4AB would escape the check on 4AB.
    if (kind == kModul8AB && counts.count[kModul8AB] == 0)
        kind = kModul4AB;
    if (kind == kModul4AB && counts.count[kModul4AB] == 0)
        kind = kModulNone;
    return kind;
}

// The next smaller kind that slot 2 takes when both slots hold one allowed only once.
int SmallerKind(int kind)
{
    switch (kind) {
    case kModul4S0: return kModul2S0;
    case kModul2S0: return kModul1S0;
    case kModul8AB: return kModul4AB;
    default: return kModulNone;
    }
}
} // namespace

ModulPageLogic::ModulPageLogic(CData_Modul &modul, EditionContext &context, ConfigurationPasses &passes)
    : m_modul(&modul), m_context(context), m_passes(passes)
{
}

void ModulPageLogic::Load()
{
    // PABX types 6 to 12 become the indexes 0 to 6; UpdateControls and Save add the 6 again.
    m_iModel = m_modul->ePabxType - 6;
    m_iSlot[0] = m_modul->eModulType[0];
    m_iSlot[1] = m_modul->eModulType[1];
    ApplyShowRules();
    UpdateControls();
}

void ModulPageLogic::OnClick(int controlId)
{
    if (controlId >= kModelFirstId && controlId < kModelFirstId + 7)
        m_iModel = controlId - kModelFirstId;
    // Id 3164 sets slot 1 to 3164 - 3161 = 3, a 1S0 module. An id outside both ranges leaves the
    // slots alone, but the rules below still run.
    for (int slot = 0; slot < 2; ++slot)
        if (controlId >= kSlotFirstId[slot] && controlId <= kSlotFirstId[slot] + kModul8AB)
            m_iSlot[slot] = controlId - kSlotFirstId[slot];
    ApplyShowRules();
    UpdateControls();
}

void ModulPageLogic::ApplyShowRules()
{
    const Properties &props = m_context.props;
    const int modelAllowed[7] = {props.m_fPabxType6,  props.m_fPabxType7,  props.m_fPabxType8, props.m_fPabxType9,
                                 props.m_fPabxType10, props.m_fPabxType11, props.m_fPabxType12};
    for (int k = 0; k < 7; ++k)
        m_state.Show({kModelFirstId + k}, modelAllowed[k] != 0);
    const bool slots = props.m_fModulSlots != 0;
    m_state.ShowRange(3160, 3165, slots);
    m_state.ShowRange(3170, 3175, slots);
    // The 8AB choices, 3161 + 5 and 3171 + 5, lie just past the two ranges because they depend on
    // a flag of their own.
    m_state.Show({3166, 3176}, slots && props.m_fModul8AB);
}

void ModulPageLogic::UpdateControls()
{
    // This has to precede KindCounts, which copies its numbers out of the properties refilled
    // here.
    m_context.DerivatToProperties(m_iModel + 6);
    const Properties &props = m_context.props;
    const KindCounts counts(props);

    if (!props.m_fModulSlots)
        m_iSlot[0] = m_iSlot[1] = kModulNone;
    // Both slots step down before they are compared, since a step can make them equal. With no 4S0
    // and one 2S0 allowed, slots 2S0 and 4S0 both become 2S0, and slot 2 then goes on to 1S0.
    for (int &slot : m_iSlot)
        slot = AllowedKind(slot, counts);
    // Two modules of a kind allowed once: slot 2 steps down to the next smaller kind.
    if (m_iSlot[0] == m_iSlot[1] && m_iSlot[1] != kModulNone && counts.count[m_iSlot[1]] < 2)
        m_iSlot[1] = SmallerKind(m_iSlot[1]);

    const bool anyKind = counts.Any();
    for (int slot = 0; slot < 2; ++slot) {
        const int other = m_iSlot[1 - slot];
        m_state.Enable({kSlotFirstId[slot]}, anyKind);
        for (int kind = kModul4S0; kind <= kModul8AB; ++kind) {
            const int count = counts.count[kind];
            // A kind allowed once is offered only while the other slot does not hold it, so the
            // slot that has it keeps its own choice enabled.
            m_state.Enable({kSlotFirstId[slot] + kind}, count >= 2 || (count == 1 && other != kind));
        }
    }
    const int type = m_iModel + 6;
    m_state.Show({kHintId}, type >= 6 && type <= 10 && props.m_fModulSlots);
}

void ModulPageLogic::Save()
{
    // The old type is read before the record is overwritten, because the comparison and
    // TransformPabxType both need it.
    const int oldType = m_modul->ePabxType;
    const int newType = m_iModel + 6;
    const bool changed =
        oldType != newType || m_modul->eModulType[0] != m_iSlot[0] || m_modul->eModulType[1] != m_iSlot[1];
    m_modul->ePabxType = newType;
    m_modul->eModulType[0] = m_iSlot[0];
    m_modul->eModulType[1] = m_iSlot[1];
    if (!changed)
        return;
    m_context.DerivatToProperties(newType);
    // A change of a slot alone also gets here, with oldType equal to newType.
    m_passes.TransformPabxType(oldType, newType);
    m_passes.Validate();
}

} // namespace editors
