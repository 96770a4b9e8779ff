#pragma once
// The states of the transfer jobs, plugged into CLayerPP_Data through the TransferStates seam.
// Each state sends one frame on entry and handles the PABX's one reply per run; the object keeps
// the states' cursors and counters between runs (one transfer at a time per object).
//
// Every exchange names a record of the configuration, a TransferRecord mode and a parameter.
// A record that builds no block ends the job in Err at once: without a frame on the wire there
// would be no reply and no time-out, and the job would wait for ever.

#include "protocol/layer_data.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CData;
class CData_Global;
class CData_LstData;
class CData_EndPointInt;

namespace protocol {

class TransferStateMachine final : public TransferStates {
public:
    TransferStateMachine();
    ~TransferStateMachine() override;
    void Run(CLayerPP_Data &layer) override;

    // The state's name as its trace line shows it ("State_Rx_Port"), null for final states.
    static const char *StateName(std::uint32_t state);

private:
    using Handler = void (TransferStateMachine::*)();
    struct StateEntry {
        const char *name;
        Handler handler;
    };
    static const std::array<StateEntry, 87> &Table();

    // A record cursor over one list that survives the list's cursor being moved elsewhere.
    struct ListCursor {
        CData_LstData *list = nullptr;
        CData *current = nullptr;
        CData *First(CData_LstData &l);
        CData *Next();
    };

    // Exchanges. A build that sends nothing ends the job in Err (false).
    bool Request(CData &record, int parameter = 0);
    bool Write(CData &record, int parameter = 0);
    bool Clear(CData &record, int parameter = 0);
    bool End(CData &record, int parameter = 0);
    bool Send(int mode, CData &record, int parameter);
    // Ends the job in Err with a trace line "<state>() <why>".
    void Fail(const char *why);
    int Parse(CData &record, int parameter = 0);
    void Next();
    void Skip();
    void CorrectTotal(CData_LstData &list, int savedIndex);
    // Whether the PABX's identity (global block 0) was taken.
    bool IdentifyPabx();
    // Ends the job in Err without a trace line of its own.
    void Abort();
    void SaveCounts();
    // The shared loops over a list; `request` selects a read loop (else a write loop).
    // `atEnd` runs when the list is done, before the next state is entered.
    void ListLoop(CData_LstData &list, bool request, std::function<void()> atEnd = nullptr);
    // The timer-variant list loop, passed over on a PABX that has no timer variants.
    void TimerVariantLoop(bool request);
    // The subscriber loops that pass over subscribers without an internal number.
    void SubscriberLoop(int mode, int parameter, bool runningIndex);
    bool SendNextSubscriber(int mode, int parameter, bool runningIndex);
    void BeginFromGlobal(); // entry of the states that first ask for global block 0
    CData_Global &ScratchGlobal(int which);
    // The block that carries the PABX's access PIN: its own, or global block 2.
    int PinBlock();
    // Whether state 39/61 asks the PABX for its access PIN: for the check, and always before a
    // configuration send writes the blocks that carry it.
    bool AsksPin();

    CData_All &All();
    EditionContext &Edition();
    TransferProgress &Progress();
    bool Entry() const;

    // Read configuration
    void State_Detect_PortCounting();
    void State_Rx_Cfg_Beg();
    void State_Rx_PinExt();
    void State_Rx_Global();
    void State_Rx_Port();
    void State_Rx_EndPointInt();
    void State_Rx_PayCounter();
    void State_Rx_EndPointExt();
    void State_Rx_TfeSignal();
    void State_Rx_AvaTeam();
    void State_Rx_TimerVariant();
    void State_Rx_DialFilterDeny();
    void State_Rx_DialFilterExcept();
    void State_Rx_DialFilterEmergency();
    void State_Rx_DirectCall();
    // Speed dial, LCR, call forwarding, phonebook reads
    void State_Rx_DialInd_Beg();
    void State_Rx_DialInd();
    void State_Rx_Lcr_Beg();
    void State_Rx_LcrGlobal();
    void State_Rx_LcrCarrier();
    void State_Rx_LcrExcept();
    void State_Rx_Aws_Beg();
    void State_Rx_DialName_Beg();
    void State_Rx_DialName_Count();
    void State_Rx_DialName_Global();
    void State_Rx_DialName();
    // Send configuration
    void State_Tx_Cfg_Beg();
    void State_Tx_PinCheck();
    void State_Tx_PinExt();
    void State_Tx_PinMaster_Clr();
    void State_Tx_PinExt_Clr();
    void State_Tx_Global();
    void State_Tx_Port();
    void State_Tx_EndPointInt_ClrAll();
    void State_Tx_EndPointInt();
    void State_Tx_PayCounter();
    void State_Tx_EndPointExt();
    void State_Tx_TfeSignal();
    void State_Tx_AvaTeam();
    void State_Tx_TimerVariant();
    void State_Tx_DialFilterDeny();
    void State_Tx_DialFilterExcept();
    void State_Tx_DialFilterEmergency();
    void State_Tx_DirectCall();
    // PIN, speed dial, LCR, call forwarding, phonebook, display sends
    void State_Tx_Pin_Beg();
    void State_Tx_PinMaster();
    void State_Tx_DialInd_Beg();
    void State_Tx_DialInd();
    void State_Tx_Lcr_Beg();
    void State_Tx_LcrGlobal();
    void State_Tx_LcrCarrier();
    void State_Tx_LcrExcept();
    void State_Tx_Aws_Beg();
    void State_Tx_Aws();
    void State_Tx_DialName_Beg();
    void State_Tx_DialName_Clr();
    void State_Tx_DialName_Global();
    void State_Tx_DialName();
    void State_Tx_DialName_TransEnd();
    void State_Tx_Display_Beg();
    void State_Tx_Display_Clr();
    void State_Tx_Display_Global();
    void State_Tx_Display();
    void State_Tx_Display_TransEnd();
    void State_Unused();

    CLayerPP_Data *m_layer = nullptr;
    // State storage.
    ListCursor m_cursor;
    int m_blockCounter = 0;
    int m_blockCount = 0;
    int m_portModule = 0;
    int m_portIndex = 0;
    int m_replyCounter = 0;
    std::unique_ptr<CData_EndPointInt> m_replyRecord;
    int m_runningIndex = 0;
    std::uint32_t m_entryIndex = 0;
    std::unique_ptr<CData_Global> m_scratch[2];
    // The global record as the send job writes it: the PABX's access PIN in place of a new one.
    std::unique_ptr<CData_Global> m_globalToSend;
    bool m_scratchSent = false;
};

} // namespace protocol
