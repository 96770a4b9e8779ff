// The states of sending the configuration (job 2) and of the PIN job (job 0).

#include "protocol/states/transfer_state_machine.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/end_point_int.h"
#include "data/records/global.h"

namespace protocol {

namespace {
constexpr int kPinBlock = 100;
constexpr int kPinExtBlock = 101;
constexpr int kPinInGlobalBlock = 2; // firmware that keeps the access PIN in global block 2
} // namespace

void TransferStateMachine::State_Tx_Cfg_Beg()
{
    if (Entry()) {
        BeginFromGlobal();
        return;
    }
    IdentifyPabx();
    CData_All &all = All();
    Progress().done = 0;
    // Internal end points weigh three steps each, so 8 of them add 24; the other lists add one
    // step per entry, and 43 is added on top.
    Progress().total = static_cast<std::int32_t>(
        all.DirectCalls().GetCount() + all.DialFilterEmergency().GetCount() + all.DialFilterExcept().GetCount() +
        all.DialFilterDeny().GetCount() + all.TimerVariants().GetCount() + all.Signals().GetCount() +
        all.Teams().GetCount() + 3 * all.EndPointsInt().GetCount() + all.EndPoints().GetCount() +
        all.Ports().GetCount() + 43);
    SaveCounts();
    Next();
}

int TransferStateMachine::PinBlock()
{
    // The request and the parse of the answer must name the same block, so both take the number
    // from here: 100 with m_fPinOwnBlock, otherwise 2.
    return Edition().props.m_fPinOwnBlock ? kPinBlock : kPinInGlobalBlock;
}

bool TransferStateMachine::AsksPin()
{
    // The send job asks even without m_fPinCheck, because the global blocks it writes later need
    // the PABX's access PIN.
    return Edition().props.m_fPinCheck != 0 || m_layer->Job() == kJobSendConfig;
}

void TransferStateMachine::State_Tx_PinCheck()
{
    // The answer goes into a scratch record, which keeps the PABX's PIN apart from the document's
    // until the two have been compared.
    CData_Global &pabx = ScratchGlobal(0);
    if (Entry()) {
        if (!AsksPin()) {
            Skip();
            return;
        }
        // Nothing of an earlier transfer may stand in for the PABX's answer.
        pabx.m_sPinAccess.clear();
        Request(pabx, PinBlock());
        return;
    }
    ++Progress().done;
    // Without a parsed answer there is no PIN to put into the global blocks, so the transfer fails
    // before any of them is written.
    if (Parse(pabx, PinBlock()) == 0) {
        Fail("no access PIN!");
        return;
    }
    CData_Global &global = All().Global();
    // The entered PIN matters only with m_fPinCheck; otherwise the PABX's PIN is taken over
    // without a comparison. A mismatch ends as rejected and leaves m_sPinAccess of the document as
    // it was.
    if (Edition().props.m_fPinCheck && pabx.m_sPinAccess != global.m_sPinEntered) {
        m_layer->SetState(CLayerPP_Data::kStateRejected);
        return;
    }
    // The global blocks written next carry the PABX's access PIN as it is; only the PIN job
    // changes it.
    global.m_sPinAccess = pabx.m_sPinAccess;
    Next();
}

void TransferStateMachine::State_Tx_PinExt()
{
    if (Entry()) {
        if (Edition().props.m_fPinExt && Edition().props.m_fPinOwnBlock)
            Write(All().Global(), kPinExtBlock);
        else
            Skip();
        return;
    }
    Skip();
}

void TransferStateMachine::State_Tx_PinMaster_Clr()
{
    if (Entry()) {
        // The clear needs both an edition without m_fPinExt and the document's fPinMasterClr. Skip
        // moves on at once, so the factory PIN below is taken over only after a Clear has been
        // sent.
        if (Edition().props.m_fPinExt == 0 && All().Global().fPinMasterClr)
            Clear(All().Global(), kPinBlock);
        else
            Skip();
        return;
    }
    // The PABX holds the factory PIN now; the global blocks written next carry that one.
    All().Global().m_sPinAccess = Edition().edition.m_sFactoryPinAccess;
    Skip();
}

void TransferStateMachine::State_Tx_PinExt_Clr()
{
    if (Entry()) {
        // Block 101 is used only together with m_fPinOwnBlock, hence the extra condition compared
        // with State_Tx_PinMaster_Clr.
        if (Edition().props.m_fPinExt == 0 && Edition().props.m_fPinOwnBlock && All().Global().fPinExtClr)
            Clear(All().Global(), kPinExtBlock);
        else
            Skip();
        return;
    }
    Skip();
}

void TransferStateMachine::State_Tx_Global()
{
    if (Entry()) {
        // Blocks 2, 7 and 8 carry the access PIN: the PABX's own, never a new one.
        m_globalToSend = std::make_unique<CData_Global>(All().Global());
        // The change is made in a copy, so the document keeps its m_sPinNew, which
        // State_Tx_PinMaster sends. The copy is a member because later calls write the remaining
        // blocks from it.
        m_globalToSend->m_sPinNew = m_globalToSend->m_sPinAccess;
        m_blockCounter = 1;
        m_blockCount = CData_Global::GetBlockCount();
        Write(*m_globalToSend, m_blockCounter);
        return;
    }
    // Block 1 went out on entry, so each answer first moves the counter on. With m_blockCount at
    // 8, the answer to block 8 makes it 9 and the state ends.
    ++m_blockCounter;
    if (m_blockCounter <= m_blockCount) {
        Write(*m_globalToSend, m_blockCounter);
        return;
    }
    Next();
    ++Progress().done;
}

void TransferStateMachine::State_Tx_Port() { ListLoop(All().Ports(), false); }

void TransferStateMachine::State_Tx_EndPointInt_ClrAll()
{
    if (Entry()) {
        // A single Clear is sent, built on the first entry of the list; an empty list offers no
        // record to build it on, so nothing is sent.
        if (CData *first = All().EndPointsInt().GetFirst())
            Clear(*first, 0);
        else
            Skip();
        return;
    }
    Skip();
}

void TransferStateMachine::State_Tx_EndPointInt() { SubscriberLoop(TransferRecord::BuildWrite, 0, true); }
void TransferStateMachine::State_Tx_PayCounter() { SubscriberLoop(TransferRecord::BuildWrite, CData_EndPointInt::kChargeBlock, false); }

void TransferStateMachine::State_Tx_EndPointExt()
{
    if (Entry())
        CorrectTotal(All().EndPoints(), 0);
    ListLoop(All().EndPoints(), false);
}

void TransferStateMachine::State_Tx_TfeSignal()
{
    if (Entry())
        CorrectTotal(All().Signals(), 3);
    ListLoop(All().Signals(), false);
}

void TransferStateMachine::State_Tx_AvaTeam()
{
    if (Entry())
        CorrectTotal(All().Teams(), 2);
    ListLoop(All().Teams(), false);
}

void TransferStateMachine::State_Tx_TimerVariant()
{
    TimerVariantLoop(false);
}

void TransferStateMachine::State_Tx_DialFilterDeny() { ListLoop(All().DialFilterDeny(), false); }
void TransferStateMachine::State_Tx_DialFilterExcept() { ListLoop(All().DialFilterExcept(), false); }
void TransferStateMachine::State_Tx_DialFilterEmergency() { ListLoop(All().DialFilterEmergency(), false); }

void TransferStateMachine::State_Tx_DirectCall()
{
    if (Entry())
        CorrectTotal(All().DirectCalls(), 4);
    ListLoop(All().DirectCalls(), false);
}

void TransferStateMachine::State_Tx_Pin_Beg()
{
    if (Entry()) {
        BeginFromGlobal();
        return;
    }
    IdentifyPabx();
    Progress().done = 0;
    Progress().total = 2;
    Next();
}

void TransferStateMachine::State_Tx_PinMaster()
{
    const bool ownBlock = Edition().props.m_fPinOwnBlock != 0;
    if (Entry()) {
        // There are three ways through. Without m_fPinExt nothing is sent. With an own block, one
        // write of block 100 is enough. Otherwise block 2 is first requested and then written back
        // with the new PIN, which takes two exchanges.
        if (Edition().props.m_fPinExt == 0) {
            Skip();
        } else if (ownBlock) {
            Write(All().Global(), kPinBlock);
        } else {
            // The flag tells the later calls apart: false means the content of block 2 has
            // arrived, true means its write has been answered. Left true from an earlier job, it
            // would skip the write.
            m_scratchSent = false;
            Request(ScratchGlobal(1), kPinInGlobalBlock);
        }
        return;
    }
    if (ownBlock || m_scratchSent) {
        Skip();
        return;
    }
    // Block 2 goes back as the PABX sent it, with the new PIN: without a valid copy it would
    // overwrite the PABX's other settings in that block.
    CData_Global &scratch = ScratchGlobal(1);
    if (Parse(scratch, kPinInGlobalBlock) == 0) {
        Fail("no block to change!");
        return;
    }
    // Both PIN fields of the scratch record receive the new PIN, so the block carries it whichever
    // of them is used; the document's record is not changed.
    scratch.m_sPinAccess = All().Global().m_sPinNew;
    scratch.m_sPinNew = scratch.m_sPinAccess;
    // Set before the write, so that its answer cannot be taken for the requested block.
    m_scratchSent = true;
    Write(scratch, kPinInGlobalBlock);
}

} // namespace protocol
