// DerivatToProperties: the capability table from firmware, edition, row and model.
// Six steps in order; each later one overrides the earlier ones.

#include "data/edition_context.h"
#include "data/trace.h"

namespace {

// The cuts add up: version 390 takes those below 420, 410 and 400 and skips the rest. They must
// run from newest to oldest, because a later cut may tighten an earlier one: m_iTimerVariantCount
// is 2 below 410 but 0 below 200.
void ApplyFirmwareCuts(Properties &p, int version)
{
    if (version < 420)
        p.m_fAbVms = 0;
    if (version < 410) {
        p.m_iTimerVariantCount = 2;
        p.m_iTfeCount = 1;
        p.m_iModul8AB = 0;
        p.m_fRmaAllways = p.m_fRmaMsnExt23 = 0;
        p.m_fTlnLcr = p.m_fTlnMsnShow = 0;
        p.m_fSignalInOut = p.m_fTimerAws = p.m_fTimerCall = 0;
        p.m_fCharSet128 = p.m_fMsnLocal = 0;
    }
    if (version < 400) {
        p.m_iBlockVariant = 0;
        p.m_iMsnIntLen = 2;
        p.m_iDirectCallCount = p.m_iEmergencyCount = 0;
        p.m_fTfeDoorline = p.m_fAbAnnounce = p.m_fPayRecordOut = p.m_fSignalOutTfe = 0;
        p.m_fTlnGsmBox = p.m_fTlnAws = p.m_fTlnHold = p.m_fTlnExtSig = 0;
        p.m_fPinOwnBlock = 0;
    }
    if (version < 320)
        p.m_fLcrCarrierMsn = 0;
    if (version < 310)
        p.m_fTeamTimerCall = p.m_fTfe = 0;
    if (version < 300) {
        p.m_fS0DialDirectOut = p.m_fTlnSendDialPre = 0;
        p.m_fTlnIntercom = p.m_fTlnAnnounce = p.m_fTlnPayLimit = 0;
        p.m_fTeamCallFct = p.m_fTeamMsnTeam = p.m_fTeamLO = 0;
    }
    if (version < 200) {
        p.m_iTimerVariantCount = 0;
        p.m_fLcrGlobal = p.m_fRemoteAccess = p.m_fFollowMe = p.m_fSvcMsnInt = 0;
        p.m_fTfe4Wire = p.m_fPayFact = p.m_fPayStr = p.m_fPayRecordMsnHide = 0;
        p.m_fPayRecordType = p.m_fTlnType = 0;
    }
}

void ApplyEdition(Properties &p, const EditionSettings &e)
{
    if (e.m_fEditionAws)
        p.m_iTimeoutReply = 12500;
    // Tested after the call-forwarding edition, so 10000 wins if both switches are on.
    if (e.m_fEditionDialName)
        p.m_iTimeoutReply = 10000;
    if (e.m_fEnterprise)
        p.m_fPinCheck = p.m_fPinExt = 0;
}

// Sets all seven flags at once, so a known row leaves none of them at its default.
void AllowTypes(Properties &p, int t6, int t7, int t8, int t9, int t10, int t11, int t12)
{
    p.m_fPabxType6 = t6;
    p.m_fPabxType7 = t7;
    p.m_fPabxType8 = t8;
    p.m_fPabxType9 = t9;
    p.m_fPabxType10 = t10;
    p.m_fPabxType11 = t11;
    p.m_fPabxType12 = t12;
}

// Rows are matched exactly, case included; an unknown row changes nothing.
void ApplyRow(Properties &p, const std::string &row)
{
    if (row == "DRAVO") {
        AllowTypes(p, 1, 0, 1, 1, 1, 1, 1);
        // Off for this row whatever the firmware, not just below 400.
        p.m_fTfeDoorline = 0;
    } else if (row == "ZELKO") {
        p.m_iDerivat = 1;
        AllowTypes(p, 1, 1, 1, 0, 0, 0, 0);
        p.m_fModulSlots = 0;
        p.m_fTfeDef123D12 = 1;
    } else if (row == "BRANDIX") {
        AllowTypes(p, 1, 0, 0, 0, 1, 0, 0);
    } else if (row == "KASTREL") {
        p.m_iDerivat = 2;
        // This and the next line replace what the firmware cuts set below 400: at version 390 the
        // block variant goes from 0 to 2 and the number length from 2 to 3.
        p.m_iBlockVariant = 2;
        p.m_iMsnIntLen = 3;
        p.m_fListCompact = 0;
        AllowTypes(p, 0, 0, 0, 1, 1, 0, 0);
        p.m_iTeamCount = 1;
        p.m_fTfeDefDoorline = 1;
        p.m_fMsnInt9 = 1;
        p.m_fPabxVersion = p.m_fAbPayInfo = p.m_fDialPre = p.m_fIntS0Pay = 0;
    }
}

// The small models with two module places (K53WV, K53V).
void ApplyTwoSlotModel(Properties &p)
{
    p.m_iModulCount = 2;
    p.m_iPortTfe1 = p.m_iPortTfe2 = 8;
    p.m_iPortMoh = 9;
    p.m_iTeamExtCount = 20;
    p.m_fS0Port0IntFixed = p.m_fS0Port1ExtFixed = 1;
    p.m_fPortMohFixed = p.m_fPortTfeFixed = 1;
    p.m_fPayFreq = 0;
}

// Runs last, so the model has the final say over firmware, edition and row. Types without a case
// keep what the earlier steps left.
void ApplyType(Properties &p, int version, const std::string &row)
{
    switch (p.m_iPabxType) {
    case PabxType::K53WV:
        ApplyTwoSlotModel(p);
        // Undoes the cut to 0 that firmware below 400 made.
        p.m_iDirectCallCount = 16; // whatever the firmware
        break;
    case PabxType::K53V:
        p.m_iModul1S0 = 1;
        p.m_iModul2S0 = p.m_iModul4S0 = 0;
        p.m_iModul4AB = 1;
        p.m_iModul8AB = 0;
        ApplyTwoSlotModel(p);
        // Repeats the firmware limit, because this assignment would otherwise override the cut
        // made earlier: version 390 gives 0, version 420 gives 16.
        p.m_iDirectCallCount = version >= 400 ? 16 : 0;
        // Has to follow the general module counts above, which would overwrite these two.
        if (row == "KASTREL") {
            p.m_iModul1S0 = 2;
            p.m_iModul2S0 = 1;
        }
        break;
    case PabxType::K51:
    case PabxType::K31:
        p.m_iModulCount = 2;
        p.m_iPortTfe1 = p.m_iPortTfe2 = 8;
        p.m_iPortMoh = 9;
        p.m_iTeamExtCount = 10;
        p.m_iTeamCount = 1;
        p.m_iDirectCallCount = 6;
        p.m_fS0Port0IntFixed = p.m_fS0Port1ExtFixed = 1;
        // No module of these five kinds can be fitted, although the model has two module places.
        p.m_iModul1S0 = p.m_iModul2S0 = p.m_iModul4S0 = p.m_iModul4AB = p.m_iModul8AB = 0;
        break;
    default:
        break;
    }
}

} // namespace

// Builds the table from scratch in a local copy and stores it only when complete, so nothing of a
// previous type remains. Call it again after the version or another setting changes. For KASTREL
// at version 390 with type 0, the model becomes K53WV; the direct-call count is cut to 0 and then
// set to 16 by the model.
int EditionContext::DerivatToProperties(int pabxType)
{
    data::Trace("App", "DerivatToProperties()");
    Properties p; // step 2: every member at its default...
    // ...except the model of step 1.
    p.m_iPabxType = pabxType != 0 ? pabxType : (edition.m_sDerivat == "KASTREL" ? PabxType::K53WV : PabxType::K97N);
    // The order of these four calls decides which value wins where several steps set the same
    // member.
    ApplyFirmwareCuts(p, edition.m_iVersion);
    ApplyEdition(p, edition);
    ApplyRow(p, edition.m_sDerivat);
    ApplyType(p, edition.m_iVersion, edition.m_sDerivat);
    props = p;
    return 1;
}
