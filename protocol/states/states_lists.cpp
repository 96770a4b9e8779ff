// The states of the list jobs: speed dial (3, 4), call-by-call data (5, 6), call forwarding
// (7, 8), phonebook (9, 10) and display texts (11).

#include "protocol/states/transfer_state_machine.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/aws.h"
#include "data/records/directories.h"
#include "data/records/lcr.h"
#include "data/records/ports.h"

namespace protocol {

// Nothing is requested here, so there is no Entry() branch: the state sets the progress and moves
// on in the same call.
void TransferStateMachine::State_Rx_DialInd_Beg()
{
    Progress().done = 0;
    Progress().total = static_cast<std::int32_t>(All().DialInd().GetCount());
    Next();
}

void TransferStateMachine::State_Rx_DialInd() { ListLoop(All().DialInd(), true); }

void TransferStateMachine::State_Tx_DialInd_Beg()
{
    Progress().done = 0;
    Progress().total = static_cast<std::int32_t>(All().DialInd().GetCount());
    Next();
}

void TransferStateMachine::State_Tx_DialInd() { ListLoop(All().DialInd(), false); }

void TransferStateMachine::State_Rx_Lcr_Beg()
{
    if (Entry()) {
        BeginFromGlobal();
        return;
    }
    IdentifyPabx();
    Progress().done = 0;
    // With 20 exceptions and 10 carriers the total is 20 + 10 + 1 = 31.
    Progress().total = static_cast<std::int32_t>(All().LcrExcept().GetCount() + All().LcrCarriers().GetCount() + 1);
    Next();
}

// Sending needs the same identification and the same total as reading, so both calls of this state
// run through the read state.
void TransferStateMachine::State_Tx_Lcr_Beg() { State_Rx_Lcr_Beg(); }

void TransferStateMachine::State_Rx_LcrGlobal()
{
    if (Entry()) {
        if (Edition().props.m_fLcrGlobal)
            Request(All().LcrGlobal(), 0);
        else
            Skip();
        return;
    }
    // The result is not looked at: a global record that does not parse does not stop the lists
    // from being read.
    Parse(All().LcrGlobal(), 0);
    Skip();
}

void TransferStateMachine::State_Tx_LcrGlobal()
{
    if (Entry()) {
        if (Edition().props.m_fLcrGlobal)
            Write(All().LcrGlobal(), 0);
        else
            Skip();
        return;
    }
    // The write's answer is not parsed; its arrival is enough to go on.
    Skip();
}

void TransferStateMachine::State_Rx_LcrCarrier() { ListLoop(All().LcrCarriers(), true); }
void TransferStateMachine::State_Rx_LcrExcept() { ListLoop(All().LcrExcept(), true); }
void TransferStateMachine::State_Tx_LcrCarrier() { ListLoop(All().LcrCarriers(), false); }
void TransferStateMachine::State_Tx_LcrExcept() { ListLoop(All().LcrExcept(), false); }

void TransferStateMachine::State_Rx_Aws_Beg()
{
    All().Modul().eModulType[0] = 1;
    All().Modul().eModulType[1] = 1;
    All().Update_ModulToPort();
    Progress().done = 0;
    Progress().total = static_cast<std::int32_t>(All().EndPoints().GetCount() + 36);
    SaveCounts();
    Next();
}

void TransferStateMachine::State_Tx_Aws_Beg()
{
    Progress().done = 0;
    Progress().total = 1;
    Next();
}

void TransferStateMachine::State_Tx_Aws()
{
    if (Entry()) {
        Write(All().Aws(), 0);
        return;
    }
    // This acknowledgement is evaluated, unlike the one in State_Tx_LcrGlobal: a result of 0 ends
    // the job as rejected instead of moving on.
    if (m_layer->TransferRecord(TransferRecord::ParseWriteAck, &All().Aws(), 0) == 0) {
        m_layer->SetState(CLayerPP_Data::kStateRejected);
        return;
    }
    Skip();
}

void TransferStateMachine::State_Rx_DialName_Beg()
{
    // The total has to wait for State_Rx_DialName_Count, because the number of entries is the
    // PABX's to tell.
    Progress().done = 0;
    Next();
}

void TransferStateMachine::State_Rx_DialName_Count()
{
    if (Entry()) {
        Request(All().DialNameGlobal(), 0);
        return;
    }
    Parse(All().DialNameGlobal(), 0);
    Progress().done = 0;
    // One step more than the entries: a count of 50 gives a total of 51.
    Progress().total = static_cast<std::int32_t>(All().DialNameGlobal().m_uiCount + 1);
    Next();
}

void TransferStateMachine::State_Rx_DialName_Global()
{
    if (Entry()) {
        Request(All().DialNameGlobal(), 1);
        return;
    }
    Parse(All().DialNameGlobal(), 1);
    Skip();
}

void TransferStateMachine::State_Rx_DialName()
{
    CData_DialNameGlobal &global = All().DialNameGlobal();
    // Each later call first stores the answer for m_entryIndex and then requests the following
    // entry. The entry call has no answer yet, so it only resets the index and sends the first
    // request.
    if (!Entry()) {
        ++Progress().done;
        auto entry = std::make_unique<CData_DialName>(static_cast<int>(m_entryIndex));
        Parse(*entry, static_cast<int>(m_entryIndex));
        // An entry needs both a name and a number to be kept, and only a kept entry moves the
        // index on.
        if (!entry->sName.empty() && !entry->sMsnExt.empty()) {
            All().DialName().Add(std::move(entry));
            ++m_entryIndex;
        } else {
            m_layer->TraceText("State_Rx_DialName() Empty data!");
            // Cutting the count to the current index ends the reading through the test below. If
            // the PABX announced 50 entries and entry 7 comes back empty, the count becomes 7, and
            // entries 0 to 6 are what was read.
            global.m_uiCount = m_entryIndex;
        }
    } else {
        m_entryIndex = 0;
    }
    // A count of 0 fails this test on entry already, so an empty phonebook finishes without a
    // request.
    if (m_entryIndex < global.m_uiCount) {
        CData_DialName probe(static_cast<int>(m_entryIndex));
        Request(probe, static_cast<int>(m_entryIndex));
        return;
    }
    // Reading may have stopped before the announced count, so the progress is set to its end here.
    Progress().done = Progress().total;
    Next();
}

void TransferStateMachine::State_Tx_DialName_Beg()
{
    // The count has to be current before State_Tx_DialName_Global writes this record to the PABX,
    // and the total is derived from it as well: 50 entries give 52.
    All().DialNameGlobal().m_uiCount = All().GetDialNameCount();
    Progress().done = 0;
    Progress().total = static_cast<std::int32_t>(All().DialNameGlobal().m_uiCount + 2);
    Next();
}

void TransferStateMachine::State_Tx_DialName_Clr()
{
    if (Entry()) {
        Clear(All().DialNameGlobal(), 0);
        return;
    }
    Skip();
}

void TransferStateMachine::State_Tx_DialName_Global()
{
    if (Entry()) {
        Write(All().DialNameGlobal(), 1);
        return;
    }
    Skip();
}

void TransferStateMachine::State_Tx_DialName()
{
    CData *entry = nullptr;
    if (Entry()) {
        // m_cursor keeps the place in the list between calls, and each call writes one entry. A
        // null entry moves on to the next state, whether the list was empty or has been walked to
        // its end.
        entry = m_cursor.First(All().DialName());
    } else {
        ++Progress().done;
        entry = m_cursor.Next();
        // An entry without a number ends the sending of the rest.
        if (entry && static_cast<CData_DialName *>(entry)->sMsnExt.empty())
            entry = nullptr;
    }
    if (entry)
        Write(*entry, 0);
    else
        Next();
}

void TransferStateMachine::State_Tx_DialName_TransEnd()
{
    if (Entry()) {
        End(All().DialNameGlobal(), 0);
        return;
    }
    // Entries behind one without a number were never sent or counted, so the progress is brought
    // to its end here.
    Progress().done = Progress().total;
    Next();
}

void TransferStateMachine::State_Tx_Display_Beg()
{
    // Set for the same reason as the phonebook's count: State_Tx_Display_Global writes this
    // record, and the total is built on it.
    All().DisplayGlobal().m_uiCount = All().GetDisplayCount();
    Progress().done = 0;
    Progress().total = static_cast<std::int32_t>(All().DisplayGlobal().m_uiCount + 2);
    Next();
}

void TransferStateMachine::State_Tx_Display_Clr()
{
    if (Entry()) {
        Clear(All().DisplayGlobal(), 0);
        return;
    }
    Skip();
}

void TransferStateMachine::State_Tx_Display_Global()
{
    if (Entry()) {
        // Without m_fDisplayGlobal the record is not written, but its count has still set the
        // total.
        if (Edition().props.m_fDisplayGlobal)
            Write(All().DisplayGlobal(), 1);
        else
            Skip();
        return;
    }
    Skip();
}

void TransferStateMachine::State_Tx_Display() { ListLoop(All().Displays(), false); }

void TransferStateMachine::State_Tx_Display_TransEnd()
{
    if (Entry()) {
        End(All().DisplayGlobal(), 0);
        return;
    }
    // The end of the progress is shown only once the closing message has been answered, whatever
    // number of steps was counted before.
    Progress().done = Progress().total;
    Next();
}

} // namespace protocol
