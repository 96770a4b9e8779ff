#pragma once
// The seam between the transfer layer's dispatcher and the states of its jobs. The dispatcher
// (CLayerPP_Data) owns the final states (0 Idle, 1 End and its aliases, 2 Err and every number
// above 86, 3 Rejected); every other state number 4..86 is run by a TransferStates object.
//
// Run() is called once when a state is entered (layer.IsEntry() is true; the state usually sends
// its first frame with TransferRecord) and once for every reply that arrives while the state is
// current (IsEntry() false; the reply waits in layer.ReceivedFrame() for TransferRecord's parse
// modes). A state moves on with layer.NextState() or layer.SetState(n), also from inside Run.
// The object may keep the states' cursors and counters; it lives as long as the layer uses it.
// The layer offers what a state needs: Configuration(), Edition() (the capability table, which a
// state may refill), Progress() (done, total and the saved list sizes) and TraceText() for the
// state's trace line.

namespace protocol {

class CLayerPP_Data;

class TransferStates {
public:
    virtual ~TransferStates() = default;
    virtual void Run(CLayerPP_Data &layer) = 0;
};

} // namespace protocol
