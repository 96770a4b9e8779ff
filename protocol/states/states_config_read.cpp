// The states of reading the configuration (job 1) and the ports and numbers (job 7); the PABX
// detection, the global blocks, the port scan and the pay counters serve the send job too.

#include "protocol/states/transfer_state_machine.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/object_id.h"
#include "data/records/end_point_int.h"
#include "data/records/global.h"
#include "data/records/ports.h"

namespace protocol {

namespace {
constexpr int kTypeAbBase = 10;  // port 2 of the base board is an a/b port
constexpr int kTypeS0Base = 6;
constexpr int kPortTypeAb = 5;   // INT_AB
constexpr int kNoPortType = -1;  // no block parsed into the record
constexpr int kModules = 3;
constexpr int kPortsPerModule = 12;
// The port scan covers 3 * 12 = 36 addresses.
constexpr int kSubscriberReplies = 100;
constexpr int kSlotsPerPort = 10;
} // namespace

// The states that talk to the PABX run in two phases: when Entry() is true they send a request and
// return, and a later call, with Entry() false, handles the answer.
void TransferStateMachine::State_Detect_PortCounting()
{
    if (Entry()) {
        CData_Port probe(0, 2);
        Request(probe, 0);
        return;
    }
    // The probe takes the head of the port's block only (so the parse as a whole reports 0):
    // whether its type was filled in tells whether the PABX answered with a port at all.
    CData_Port probe(0, 2);
    probe.ePortType = kNoPortType;
    Parse(probe, 0);
    // A read that learnt no model would replace the document by an empty one.
    if (probe.ePortType == kNoPortType && m_layer->Job() == kJobReadConfig) {
        Abort();
        return;
    }
    // Only port type 5 selects 10. Every other value selects 6, including the -1 of an unanswered
    // probe in a job other than reading.
    const int type = probe.ePortType == kPortTypeAb ? kTypeAbBase : kTypeS0Base;
    Edition().DerivatToProperties(type);
    All().TransformPabxType(All().Modul().ePabxType, type);
    All().Validate();
    Next();
}

void TransferStateMachine::State_Rx_Cfg_Beg()
{
    if (Entry()) {
        BeginFromGlobal();
        return;
    }
    // An unidentified PABX ends the read before the modules and the progress are touched.
    if (!IdentifyPabx()) {
        Abort();
        return;
    }
    All().Modul().eModulType[0] = 1;
    All().Modul().eModulType[1] = 1;
    All().Update_ModulToPort();
    CData_All &all = All();
    Progress().done = 0;
    // The fixed 138 equals the steps counted by the states below that do not walk a list: 36
    // ports, 100 subscriber replies, one for the global blocks and one for block 101.
    Progress().total = static_cast<std::int32_t>(
        all.EndPoints().GetCount() + all.EndPointsInt().GetCount() + all.Teams().GetCount() +
        all.Signals().GetCount() + all.TimerVariants().GetCount() + all.DialFilterDeny().GetCount() +
        all.DialFilterExcept().GetCount() + all.DialFilterEmergency().GetCount() + all.DirectCalls().GetCount() + 138);
    SaveCounts();
    Next();
}

void TransferStateMachine::State_Rx_PinExt()
{
    if (Entry()) {
        // Block 101 is requested only when both properties are set; otherwise the state is left
        // without any traffic.
        if (Edition().props.m_fPinExt && Edition().props.m_fPinOwnBlock)
            Request(All().Global(), 101);
        else
            Skip();
        return;
    }
    ++Progress().done;
    Parse(All().Global(), 101);
    Next();
}

void TransferStateMachine::State_Rx_Global()
{
    if (Entry()) {
        m_blockCounter = 1;
        m_blockCount = CData_Global::GetBlockCount();
        Request(All().Global(), m_blockCounter);
        return;
    }
    Parse(All().Global(), m_blockCounter);
    // Block numbers run from 1 to m_blockCount inclusive. With three blocks, the answers to 1 and
    // 2 each send the next request; the answer to 3 moves the counter to 4 and ends the state.
    ++m_blockCounter;
    if (m_blockCounter <= m_blockCount) {
        Request(All().Global(), m_blockCounter);
        return;
    }
    Next();
    // All global blocks together count as one step, however many there are.
    ++Progress().done;
}

void TransferStateMachine::State_Rx_Port()
{
    if (Entry()) {
        // The list is rebuilt from the answers, so a port that no longer reports a known type
        // drops out of the document.
        All().Ports().SetSize(0);
        m_portModule = 0;
        m_portIndex = 0;
        CData_Port probe(m_portModule, m_portIndex);
        Request(probe, 0);
        return;
    }
    ++Progress().done;
    // The module and index have not moved since the request, so this new probe has the address
    // that was asked for.
    CData_Port probe(m_portModule, m_portIndex);
    // One answer is parsed twice. The probe only learns the type, which picks the record class: 1
    // to 4 give CData_PortS0, 5 gives CData_PortAb and other values add no port. The second parse
    // then fills the chosen record.
    Parse(probe, 0);
    std::unique_ptr<CData> port;
    if (probe.ePortType >= 1 && probe.ePortType <= 4)
        port = std::make_unique<CData_PortS0>(m_portModule, m_portIndex);
    else if (probe.ePortType == kPortTypeAb)
        port = std::make_unique<CData_PortAb>(m_portModule, m_portIndex);
    if (port) {
        Parse(*port, 0);
        All().Ports().Add(std::move(port));
    }
    // Module 0, index 11 is followed by module 1, index 0. After module 2, index 11 the module
    // becomes 3 and the scan is over.
    if (++m_portIndex == kPortsPerModule) {
        m_portIndex = 0;
        ++m_portModule;
    }
    if (m_portModule < kModules) {
        CData_Port next(m_portModule, m_portIndex);
        Request(next, 0);
        return;
    }
    // These updates work on the whole port list, so they wait for the last answer.
    All().Update_PortToModul();
    All().Update_PortToEndPoint();
    Edition().DerivatToProperties(All().Modul().ePabxType);
    Next();
}

void TransferStateMachine::State_Rx_EndPointInt()
{
    // One record serves all the requests and replies of this state and is created on first use.
    if (!m_replyRecord)
        m_replyRecord = std::make_unique<CData_EndPointInt>(ObjectId::kIndexUnset, ObjectId::kIndexUnset,
                                                            ObjectId::kIndexUnset, "");
    if (Entry()) {
        // The search below takes an empty sMsnInt as a free slot; numbers left from an earlier
        // state would push the replies into later slots.
        All().ClrMsnInt();
        m_replyCounter = 0;
        Request(*m_replyRecord, 0);
        return;
    }
    ++Progress().done;
    if (Parse(*m_replyRecord, m_replyCounter) > 0) {
        const int a = ObjectId::IndexA(m_replyRecord->GetId());
        const int b = ObjectId::IndexB(m_replyRecord->GetId());
        // The reply's id gives a and b, while c is chosen here as the first slot without a number.
        // If slots 0 and 1 are filled, the next reply for that port goes to slot 2; if all ten are
        // filled, it is dropped.
        for (int c = 0; c < kSlotsPerPort; ++c) {
            const std::uint32_t id = ObjectId::Make(ObjType::EndPointInt, a, b, c);
            auto *slot = static_cast<CData_EndPointInt *>(All().EndPointsInt().Get(id));
            if (slot == nullptr)
                break; // a missing subscriber: the reply is dropped
            if (!slot->sMsnInt.empty())
                continue;
            // The bus flag comes from the port list, so the ports have to be read before the
            // subscribers.
            const bool abPort = All().Ports().Get(ObjectId::Make(ObjType::PortAb, a, b)) != nullptr;
            m_replyRecord->fS0Bus = abPort ? 0 : 1;
            m_replyRecord->SetId(id);
            // The list gets a deep copy because m_replyRecord is reused for the next reply.
            All().EndPointsInt().Add(m_replyRecord->NewDeepCopy());
            break;
        }
    }
    ++m_replyCounter;
    // Replies 0 to 99 are all requested; one that does not parse is passed over and does not end
    // the loop.
    if (m_replyCounter < kSubscriberReplies) {
        Request(*m_replyRecord, m_replyCounter);
        return;
    }
    All().Update_EndPointToTfeSignal();
    Next();
}

void TransferStateMachine::State_Rx_PayCounter()
{
    SubscriberLoop(TransferRecord::BuildRead, CData_EndPointInt::kChargeBlock, false);
}

void TransferStateMachine::State_Rx_EndPointExt()
{
    // The state is called again for the answers, so the correction is tied to entry and made once,
    // before the list is walked.
    if (Entry())
        CorrectTotal(All().EndPoints(), 0);
    ListLoop(All().EndPoints(), true, [this] { All().Update_MsnExtPp(); });
}

void TransferStateMachine::State_Rx_TfeSignal()
{
    if (Entry())
        CorrectTotal(All().Signals(), 3);
    ListLoop(All().Signals(), true);
}

void TransferStateMachine::State_Rx_AvaTeam()
{
    if (Entry())
        CorrectTotal(All().Teams(), 2);
    ListLoop(All().Teams(), true);
}

void TransferStateMachine::State_Rx_TimerVariant()
{
    TimerVariantLoop(true);
}

void TransferStateMachine::State_Rx_DialFilterDeny() { ListLoop(All().DialFilterDeny(), true); }
void TransferStateMachine::State_Rx_DialFilterExcept() { ListLoop(All().DialFilterExcept(), true); }
void TransferStateMachine::State_Rx_DialFilterEmergency() { ListLoop(All().DialFilterEmergency(), true); }

void TransferStateMachine::State_Rx_DirectCall()
{
    if (Entry())
        CorrectTotal(All().DirectCalls(), 4);
    ListLoop(All().DirectCalls(), true);
}

} // namespace protocol
