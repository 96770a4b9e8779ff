// Validate: the model against the edition, then every pass in its fixed order.

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/global.h"
#include "data/records/ports.h"

namespace {

// The flag that allows a model; null for types that are never wrong (9 and unknown).
const int *AllowedFlag(const Properties &p, int type)
{
    switch (type) {
    case 6: return &p.m_fPabxType6;
    case 7: return &p.m_fPabxType7;
    case 8: return &p.m_fPabxType8;
    case 10: return &p.m_fPabxType10;
    case 11: return &p.m_fPabxType11;
    case 12: return &p.m_fPabxType12;
    default: return nullptr;
    }
}

// The model a wrong one becomes: 6 when allowed, else the first allowed of the others.
int AllowedModel(const Properties &p, int type)
{
    if (type != 6 && p.m_fPabxType6)
        return 6;
    for (int t : {7, 8, 10, 11, 12})
        if (*AllowedFlag(p, t))
            return t;
    return type;
}

} // namespace

int CData_All::Validate()
{
    EditionContext &context = EditionContext::Current();
    if (!context.edition.m_fEditionCfg)
        return 1;
    Trace("Validate()");
    const int oldType = m_pModul->ePabxType;
    const int *allowed = AllowedFlag(context.props, oldType);
    if (allowed && !*allowed) {
        const int newType = AllowedModel(context.props, oldType);
        m_pModul->ePabxType = newType;
        context.DerivatToProperties(newType);
        TransformPabxType(oldType, newType);
    }
    if (!context.props.m_fDialPre)
        m_pGlobal->sDialPre.assign(1, '0'); // assign: GCC 12 warns falsely on = "0"

    Update_ModulToPort();
    Update_PortToEndPoint();
    Update_MsnExtPp();
    Update_EndPointToTfeSignal();
    Update_AvaTeam();
    Update_TimerVariant();
    Update_Emergency();
    Update_DirectCall();
    Update_MsnInt();
    Update_MsnIntDef();
    Update_OutPortId();
    Update_MohExt();
    CheckFixedPortTypes();
    return 1;
}

void CData_All::CheckFixedPortTypes()
{
    const Properties &p = EditionContext::Current().props;
    for (int port : {p.m_iPortMoh, p.m_iPortTfe1, p.m_iPortTfe2})
        if (CData_PortAb *ab = BaseAbPort(port))
            ab->CheckType();
}
