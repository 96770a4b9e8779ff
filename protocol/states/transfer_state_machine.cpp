// The state table, the exchanges every state uses, and the shared loops over lists.

#include "protocol/states/transfer_state_machine.h"

#include "data/all/cdata_all.h"
#include "data/cdata_types.h"
#include "data/edition_context.h"
#include "data/records/end_point_int.h"
#include "data/records/global.h"
#include "data/records/ports.h"

namespace protocol {

using M = TransferStateMachine;

namespace {
// Named because SubscriberLoop serves several states and does extra work at the end of this one
// only.
constexpr std::uint32_t kStateTxEndPointInt = 49;
constexpr std::uint32_t kStateTxDisplayBeg = 81;
} // namespace

// The index is the state number, from 0 to 86. One handler may stand under several numbers, as
// State_Rx_Port does at 8, 29 and 46, so a handler that must tell them apart has to ask the layer
// for its state. The table is built once, on the first call.
const std::array<M::StateEntry, 87> &M::Table()
{
    // Final states (0..3 and the End aliases) are the dispatcher's; they never reach Run.
    static const std::array<StateEntry, 87> table = [] {
        std::array<StateEntry, 87> t{};
        // Every slot gets a handler first, so Run can call through any entry. Gaps such as 19, 22
        // and 59 keep the null name and end in State_Unused.
        for (auto &e : t)
            e = {nullptr, &M::State_Unused};
        // The index is not checked: a new state number must stay below 87, or the array has to
        // grow along with its type.
        const auto set = [&t](std::uint32_t n, const char *name, Handler h) { t[n] = {name, h}; };
        set(4, "State_Detect_PortCounting", &M::State_Detect_PortCounting);
        set(5, "State_Rx_Cfg_Beg", &M::State_Rx_Cfg_Beg);
        set(6, "State_Rx_PinExt", &M::State_Rx_PinExt);
        set(7, "State_Rx_Global", &M::State_Rx_Global);
        set(8, "State_Rx_Port", &M::State_Rx_Port);
        set(9, "State_Rx_EndPointInt", &M::State_Rx_EndPointInt);
        set(10, "State_Rx_PayCounter", &M::State_Rx_PayCounter);
        set(11, "State_Rx_EndPointExt", &M::State_Rx_EndPointExt);
        set(12, "State_Rx_TfeSignal", &M::State_Rx_TfeSignal);
        set(13, "State_Rx_AvaTeam", &M::State_Rx_AvaTeam);
        set(14, "State_Rx_TimerVariant", &M::State_Rx_TimerVariant);
        set(15, "State_Rx_DialFilterDeny", &M::State_Rx_DialFilterDeny);
        set(16, "State_Rx_DialFilterExcept", &M::State_Rx_DialFilterExcept);
        set(17, "State_Rx_DialFilterEmergency", &M::State_Rx_DialFilterEmergency);
        set(18, "State_Rx_DirectCall", &M::State_Rx_DirectCall);
        set(20, "State_Rx_DialInd_Beg", &M::State_Rx_DialInd_Beg);
        set(21, "State_Rx_DialInd", &M::State_Rx_DialInd);
        set(23, "State_Rx_Lcr_Beg", &M::State_Rx_Lcr_Beg);
        set(24, "State_Rx_LcrGlobal", &M::State_Rx_LcrGlobal);
        set(25, "State_Rx_LcrCarrier", &M::State_Rx_LcrCarrier);
        set(26, "State_Rx_LcrExcept", &M::State_Rx_LcrExcept);
        set(28, "State_Rx_Aws_Beg", &M::State_Rx_Aws_Beg);
        set(29, "State_Rx_Port", &M::State_Rx_Port);
        set(30, "State_Rx_EndPointExt", &M::State_Rx_EndPointExt);
        set(32, "State_Rx_DialName_Beg", &M::State_Rx_DialName_Beg);
        set(33, "State_Rx_DialName_Count", &M::State_Rx_DialName_Count);
        set(34, "State_Rx_DialName_Global", &M::State_Rx_DialName_Global);
        set(35, "State_Rx_DialName", &M::State_Rx_DialName);
        set(37, "State_Detect_PortCounting", &M::State_Detect_PortCounting);
        set(38, "State_Tx_Cfg_Beg", &M::State_Tx_Cfg_Beg);
        set(39, "State_Tx_PinCheck", &M::State_Tx_PinCheck);
        set(40, "State_Tx_PinExt", &M::State_Tx_PinExt);
        set(41, "State_Tx_PinMaster_Clr", &M::State_Tx_PinMaster_Clr);
        set(42, "State_Tx_PinExt_Clr", &M::State_Tx_PinExt_Clr);
        set(43, "State_Tx_Global", &M::State_Tx_Global);
        set(44, "State_Rx_Global", &M::State_Rx_Global);
        set(45, "State_Tx_Port", &M::State_Tx_Port);
        set(46, "State_Rx_Port", &M::State_Rx_Port);
        set(47, "State_Rx_PayCounter", &M::State_Rx_PayCounter);
        set(48, "State_Tx_EndPointInt_ClrAll", &M::State_Tx_EndPointInt_ClrAll);
        set(kStateTxEndPointInt, "State_Tx_EndPointInt", &M::State_Tx_EndPointInt);
        set(50, "State_Tx_PayCounter", &M::State_Tx_PayCounter);
        set(51, "State_Tx_EndPointExt", &M::State_Tx_EndPointExt);
        set(52, "State_Tx_TfeSignal", &M::State_Tx_TfeSignal);
        set(53, "State_Tx_AvaTeam", &M::State_Tx_AvaTeam);
        set(54, "State_Tx_TimerVariant", &M::State_Tx_TimerVariant);
        set(55, "State_Tx_DialFilterDeny", &M::State_Tx_DialFilterDeny);
        set(56, "State_Tx_DialFilterExcept", &M::State_Tx_DialFilterExcept);
        set(57, "State_Tx_DialFilterEmergency", &M::State_Tx_DialFilterEmergency);
        set(58, "State_Tx_DirectCall", &M::State_Tx_DirectCall);
        set(60, "State_Tx_Pin_Beg", &M::State_Tx_Pin_Beg);
        set(61, "State_Tx_PinCheck", &M::State_Tx_PinCheck);
        set(62, "State_Tx_PinMaster", &M::State_Tx_PinMaster);
        set(64, "State_Tx_DialInd_Beg", &M::State_Tx_DialInd_Beg);
        set(65, "State_Tx_DialInd", &M::State_Tx_DialInd);
        set(67, "State_Tx_Lcr_Beg", &M::State_Tx_Lcr_Beg);
        set(68, "State_Tx_LcrGlobal", &M::State_Tx_LcrGlobal);
        set(69, "State_Tx_LcrCarrier", &M::State_Tx_LcrCarrier);
        set(70, "State_Tx_LcrExcept", &M::State_Tx_LcrExcept);
        set(72, "State_Tx_Aws_Beg", &M::State_Tx_Aws_Beg);
        set(73, "State_Tx_Aws", &M::State_Tx_Aws);
        set(75, "State_Tx_DialName_Beg", &M::State_Tx_DialName_Beg);
        set(76, "State_Tx_DialName_Clr", &M::State_Tx_DialName_Clr);
        set(77, "State_Tx_DialName_Global", &M::State_Tx_DialName_Global);
        set(78, "State_Tx_DialName", &M::State_Tx_DialName);
        set(79, "State_Tx_DialName_TransEnd", &M::State_Tx_DialName_TransEnd);
        // State 81 writes no trace line; its name is kept for the "nothing to send" trace only.
        set(kStateTxDisplayBeg, "State_Tx_Display_Beg", &M::State_Tx_Display_Beg);
        set(82, "State_Tx_Display_Clr", &M::State_Tx_Display_Clr);
        set(83, "State_Tx_Display_Global", &M::State_Tx_Display_Global);
        set(84, "State_Tx_Display", &M::State_Tx_Display);
        set(85, "State_Tx_Display_TransEnd", &M::State_Tx_Display_TransEnd);
        return t;
    }();
    return table;
}

TransferStateMachine::TransferStateMachine() = default;
TransferStateMachine::~TransferStateMachine() = default;

// Gives null both for numbers beyond the table, such as 0x301, and for unused slots, so callers
// need a fallback.
const char *TransferStateMachine::StateName(std::uint32_t state)
{
    return state < Table().size() ? Table()[state].name : nullptr;
}

// Called for the entry into a state and again while the state goes on; IsEntry tells the two
// apart. Handlers use it to choose between sending their first frame and taking a reply.
void TransferStateMachine::Run(CLayerPP_Data &layer)
{
    // The helpers below all reach the configuration, progress and link through this pointer, so it
    // must be set before the handler runs.
    m_layer = &layer;
    const std::uint32_t state = layer.State();
    if (state >= Table().size())
        return;
    const StateEntry &entry = Table()[state];
    // Traced before the handler is called, so the entry line stands ahead of any failure text and
    // of the states that follow.
    if (layer.IsEntry() && entry.name != nullptr && state != kStateTxDisplayBeg)
        layer.TraceText(std::string(entry.name) + "()");
    (this->*entry.handler)();
}

void TransferStateMachine::State_Unused()
{
    Abort();
}

CData_All &TransferStateMachine::All() { return *m_layer->Configuration(); }
EditionContext &TransferStateMachine::Edition() { return m_layer->Edition(); }
TransferProgress &TransferStateMachine::Progress() { return m_layer->Progress(); }
bool TransferStateMachine::Entry() const { return m_layer->IsEntry(); }

// A result of 0 or less from the layer ends the job through Fail. After false the state is already
// the error state, so a caller must not go on to Next.
bool TransferStateMachine::Send(int mode, CData &record, int parameter)
{
    if (m_layer->TransferRecord(mode, &record, parameter) > 0)
        return true;
    Fail("nothing to send!");
    return false;
}

void TransferStateMachine::Fail(const char *why)
{
    // The name is fetched before SetState, while the state is still the failing one. A failed send
    // in state 8 gives "State_Rx_Port() nothing to send!".
    const char *name = StateName(m_layer->State());
    m_layer->TraceText(std::string(name ? name : "State") + "() " + why);
    m_layer->SetState(CLayerPP_Data::kStateErr);
}

bool TransferStateMachine::Request(CData &record, int parameter) { return Send(TransferRecord::BuildRead, record, parameter); }
bool TransferStateMachine::Write(CData &record, int parameter) { return Send(TransferRecord::BuildWrite, record, parameter); }
bool TransferStateMachine::Clear(CData &record, int parameter) { return Send(TransferRecord::BuildSpecial4, record, parameter); }
bool TransferStateMachine::End(CData &record, int parameter) { return Send(TransferRecord::BuildSpecial5, record, parameter); }
// Hands back the layer's result, which is above 0 when the record took the reply. The list loops
// ignore it, so an unusable reply for one record does not stop the job.
int TransferStateMachine::Parse(CData &record, int parameter) { return m_layer->TransferRecord(TransferRecord::ParseReply, &record, parameter); }
void TransferStateMachine::Next() { m_layer->NextState(); }

// Counts the step although no frame was exchanged, so that progress does not fall behind when a
// state is passed over.
void TransferStateMachine::Skip()
{
    ++Progress().done;
    Next();
}

// Replaces a list's share in the total, as counted by SaveCounts, with its present size. With 4
// saved and 6 now, the total grows by 2. Calling it twice for one saved count would add the
// difference twice.
void TransferStateMachine::CorrectTotal(CData_LstData &list, int savedIndex)
{
    // Both counts are made signed before subtracting, so a list that shrank from 6 to 4 gives -2
    // and not a huge unsigned number.
    Progress().total += static_cast<std::int32_t>(list.GetCount()) -
                        static_cast<std::int32_t>(Progress().savedCounts[static_cast<std::size_t>(savedIndex)]);
}

void TransferStateMachine::SaveCounts()
{
    // The order is a contract with the savedIndex of CorrectTotal: 0 end points, 1 internal end
    // points, 2 teams, 3 signals, 4 direct calls. SubscriberLoop relies on index 1.
    Progress().savedCounts = {All().EndPoints().GetCount(), All().EndPointsInt().GetCount(), All().Teams().GetCount(),
                              All().Signals().GetCount(), All().DirectCalls().GetCount()};
}

// Takes the reply to the request of BeginFromGlobal. The version and properties are worked out
// even when the reply was not taken, then from the version text already held; the caller learns of
// it by the result.
bool TransferStateMachine::IdentifyPabx()
{
    const bool taken = Parse(All().Global(), 0) > 0;
    int version = Edition().edition.m_iVersion;
    // Turns the text into a number, "V4.20" into 420.
    CData_Types::VersionStrToInt(&version, &All().Global().sVers1);
    Edition().edition.m_iVersion = version;
    // Comes after the version is stored, so the properties are derived with the new version in
    // place. The PABX type is read from the module data, which therefore has to be known by now.
    Edition().DerivatToProperties(All().Modul().ePabxType);
    return taken;
}

// Ends the job without a trace line of its own, unlike Fail.
void TransferStateMachine::Abort()
{
    m_layer->SetState(CLayerPP_Data::kStateErr);
}

// Parameter 0 selects the identity block, the one IdentifyPabx parses with the same parameter.
void TransferStateMachine::BeginFromGlobal()
{
    Request(All().Global(), 0);
}

// An empty list leaves current null, which the loops read as the end.
CData *TransferStateMachine::ListCursor::First(CData_LstData &l)
{
    list = &l;
    current = l.GetFirst();
    return current;
}

CData *TransferStateMachine::ListCursor::Next()
{
    // Once the end is reached current stays null, so further calls keep returning null and do not
    // start over. A record that has left the list ends the walk as well.
    if (list == nullptr || current == nullptr)
        return nullptr;
    // Found again by id, so a walk of the list elsewhere cannot move this cursor.
    current = list->Get(current->GetId()) ? list->GetNext() : nullptr;
    return current;
}

// One exchange per call. For three records the entry sends the first, the next two calls each take
// a reply and send another, and the fourth call takes the last reply, runs atEnd and moves on.
void TransferStateMachine::ListLoop(CData_LstData &list, bool request, std::function<void()> atEnd)
{
    if (Entry()) {
        if (CData *first = m_cursor.First(list))
            Send(request ? TransferRecord::BuildRead : TransferRecord::BuildWrite, *first, 0);
        else {
            // An empty list sends nothing and adds nothing to done, but atEnd still runs before
            // the state changes.
            if (atEnd)
                atEnd();
            Next();
        }
        return;
    }
    ++Progress().done;
    // The reply belongs to the record last sent, so it is parsed before the cursor moves. Writes
    // get only an acknowledgement and parse nothing.
    if (request && m_cursor.current)
        Parse(*m_cursor.current, 0);
    if (CData *next = m_cursor.Next()) {
        Send(request ? TransferRecord::BuildRead : TransferRecord::BuildWrite, *next, 0);
        return;
    }
    if (atEnd)
        atEnd();
    Next();
}

void TransferStateMachine::TimerVariantLoop(bool request)
{
    // A PABX without timer variants is passed over; its records still count as done.
    if (Entry() && Edition().props.m_iTimerVariantCount == 0) {
        // Checked on entry only and added in one go, because no replies will arrive to count them
        // one by one.
        Progress().done += static_cast<std::int32_t>(All().TimerVariants().GetCount());
        Next();
        return;
    }
    ListLoop(All().TimerVariants(), request);
}

// False means only that the subscribers have run out. The cursor must stand in the internal end
// point list, since its record is cast to that type without a check.
bool TransferStateMachine::SendNextSubscriber(int mode, int parameter, bool runningIndex)
{
    // Subscribers without an internal number are passed over, each counting as done.
    while (m_cursor.current && static_cast<CData_EndPointInt *>(m_cursor.current)->sMsnInt.empty()) {
        ++Progress().done;
        m_cursor.Next();
    }
    if (!m_cursor.current)
        return false;
    // The running index rises only for subscribers sent: if the second of three has no number, the
    // others get 0 and 1. A failed Send still returns true, which keeps SubscriberLoop from
    // calling Next over the error state.
    Send(mode, *m_cursor.current, runningIndex ? m_runningIndex++ : parameter);
    return true;
}

void TransferStateMachine::SubscriberLoop(int mode, int parameter, bool runningIndex)
{
    if (Entry()) {
        // The list may have changed size since SaveCounts, so the total is corrected before any
        // subscriber counts as done.
        CorrectTotal(All().EndPointsInt(), 1);
        m_runningIndex = 0;
        m_cursor.First(All().EndPointsInt());
    } else {
        // Counts the subscriber whose reply has just come; those passed over are counted in
        // SendNextSubscriber, so none counts twice.
        ++Progress().done;
        if (mode == TransferRecord::BuildRead && m_cursor.current)
            Parse(*m_cursor.current, parameter);
        m_cursor.Next();
    }
    // When no subscriber has a number this already fails on entry, and the state ends without a
    // frame.
    if (!SendNextSubscriber(mode, parameter, runningIndex)) {
        // Must come before Next, which changes the state this test reads. The update thus runs
        // once, after the last subscriber of state 49.
        if (m_layer->State() == kStateTxEndPointInt)
            All().Update_EndPointToTfeSignal();
        Next();
    }
}

CData_Global &TransferStateMachine::ScratchGlobal(int which)
{
    // Created on first use and then kept, so a later call with the same index gets the same object
    // with its earlier contents.
    if (!m_scratch[which])
        m_scratch[which] = std::make_unique<CData_Global>();
    return *m_scratch[which];
}

} // namespace protocol
