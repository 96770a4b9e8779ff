// Moving a configuration between the port layouts of the large models (6-8) and the
// small ones (9-12).

#include "data/all/cdata_all.h"
#include "data/all/pass_helpers.h"
#include "data/edition_context.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"

namespace {

// These values are the ones held in eModulType, where they are compared as plain ints.
enum ModulKind { kNone = 0, k4S0 = 1, k2S0 = 2, k1S0 = 3, k4AB = 4, k8AB = 5 };

// How many modules of the kind the capability table allows.
int AllowedCount(const Properties &p, int kind)
{
    switch (kind) {
    case k4S0: return p.m_iModul4S0;
    case k2S0: return p.m_iModul2S0;
    case k1S0: return p.m_iModul1S0;
    case k4AB: return p.m_iModul4AB;
    case k8AB: return p.m_iModul8AB;
    // A kind outside the table counts as allowed, so the loop in Transform leaves it in place.
    default: return 1;
    }
}

// The next smaller module of the same family.
int StepDown(int kind)
{
    // The chains are 4S0, 2S0, 1S0, none and 8AB, 4AB, none. Each ends in kNone, which is what
    // ends the loop in Transform.
    switch (kind) {
    case k4S0: return k2S0;
    case k2S0: return k1S0;
    case k8AB: return k4AB;
    default: return kNone;
    }
}

} // namespace

int CData_All::Transform(int kind)
{
    EditionContext &context = EditionContext::Current();
    switch (kind) {
    case 0:
        Trace("Transform(TRANSFORM_NON)");
        return 1;
    case 1: {
        Trace("Transform(TRANSFORM_PORT_K97N_TO_K53V)");
        // A model already in the small range is kept; any other becomes K53V.
        if (m_pModul->ePabxType < PabxType::K53WV || m_pModul->ePabxType > PabxType::K31)
            m_pModul->ePabxType = PabxType::K53V;
        // The table has to be switched before the modules are checked, because p must describe the
        // target model.
        context.DerivatToProperties(m_pModul->ePabxType);
        const Properties &p = context.props;
        for (int &place : m_pModul->eModulType)
            while (place != kNone && AllowedCount(p, place) == 0)
                place = StepDown(place);
        // Two equal modules may exceed an allowance of one. With two 4AB and m_iModul4AB at 1, the
        // first stays and the second becomes kNone.
        int &second = m_pModul->eModulType[1];
        if (second != kNone && second == m_pModul->eModulType[0] && AllowedCount(p, second) < 2)
            second = StepDown(second);
        break;
    }
    case 2:
        Trace("Transform(TRANSFORM_PORT_K53V_TO_K97N)");
        if (m_pModul->ePabxType < PabxType::K97N || m_pModul->ePabxType > PabxType::K57N)
            m_pModul->ePabxType = PabxType::K97N;
        context.DerivatToProperties(m_pModul->ePabxType);
        break;
    default:
        // An unknown kind returns before any record is changed.
        Trace("Transform() invalid transformation!");
        return 1;
    }
    // Only kinds 1 and 2 get here, with the model and its table already set.
    m_pLstPort->Transform(kind);
    m_pLstEndPoint->Transform(kind);
    m_pLstEndPointInt->Transform(kind);
    // The switching contacts name an external number of a port too.
    all::ForEach<CData_SignalOut>(*m_pLstSignal, [kind](CData_SignalOut &contact) { contact.Transform(kind); });
    return 1;
}

// Only a change between the two groups moves the ports; a change within one group goes to
// Transform(0), which does nothing. newType merely picks the direction: Transform takes the model
// from m_pModul and keeps it when it already lies in the target range.
int CData_All::TransformPabxType(int oldType, int newType)
{
    const bool oldSmall = oldType >= PabxType::K53WV && oldType <= PabxType::K31;
    const bool oldLarge = oldType >= PabxType::K97N && oldType <= PabxType::K57N;
    const bool newSmall = newType >= PabxType::K53WV && newType <= PabxType::K31;
    const bool newLarge = newType >= PabxType::K97N && newType <= PabxType::K57N;
    if (oldSmall && newLarge)
        return Transform(2);
    if (oldLarge && newSmall)
        return Transform(1);
    return Transform(0);
}
