#pragma once
// CLayerPP_Data: the top layer of every transfer stack. It is built for one transfer job on one
// configuration and, once the stack below reports IND_CONNECT, runs the job as a chain of
// states: each state sends one frame (TransferRecord, TransferString) and handles the PABX's one
// reply, until End, Err or Rejected. The connect time-out runs from Open, the reply time-out
// from every frame sent; either, like a disconnect, closes the stack and ends in Err. A reply
// whose length field runs past its end ends the job in Err too.

#include "protocol/layer.h"
#include "protocol/transfer_states.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class CData;
class CData_All;
class EditionContext;

namespace protocol {

// The TransferJob numbers.
enum TransferJob : std::uint32_t {
    kJobPin = 0,
    kJobReadConfig = 1,
    kJobSendConfig = 2,
    kJobReadDialInd = 3,
    kJobSendDialInd = 4,
    kJobReadLcr = 5,
    kJobSendLcr = 6,
    kJobReadPorts = 7,
    kJobSendAws = 8,
    kJobReadDialName = 9,
    kJobSendDialName = 10,
    kJobSendDisplay = 11,
};

// Progress of a job: units done and expected, and the list sizes noted when the job began (end
// points, internal subscribers, teams, signal list, direct calls) to correct the total later.
struct TransferProgress {
    std::int32_t done = 0;
    std::int32_t total = 0;
    std::array<std::uint32_t, 5> savedCounts{};
};

class CLayerPP_Data : public CLayerPP {
public:
    static constexpr std::uint32_t kStateIdle = 0;
    static constexpr std::uint32_t kStateEnd = 1;
    static constexpr std::uint32_t kStateErr = 2;
    static constexpr std::uint32_t kStateRejected = 3;
    static constexpr std::uint32_t kLastState = 86;
    static constexpr std::uint32_t kLinkDown = 0x300;
    static constexpr std::uint32_t kLinkUp = 0xE00;

    // The configuration is read into or sent from, not owned. The edition context gives the
    // time-outs (read whenever a timer is armed, since the states refill it during a job); it
    // is the current one while the layer runs, so the records it reads and builds follow it.
    // `states` runs the job states 4..86; without it those states end in Err.
    CLayerPP_Data(LayerRegistry &registry, CData_All *configuration, std::uint32_t job, EditionContext &edition,
                  TransferStates *states);
    ~CLayerPP_Data() override;

    const char *GetName() const override { return "CLayerPP_Data"; }
    int Open(std::int32_t unused = kUnused) override;
    int Close(std::int32_t unused = kUnused) override;
    void OnRx(std::uint32_t event, std::int32_t word1 = -1, std::uint32_t word2 = 0, std::uint32_t word3 = 0) override;
    // 0x300 idle, 0x302 finished, 0 error, 0xFFFF rejected, 0x301 running.
    std::uint32_t GetState(std::int32_t unused = kUnused) override;
    void OnTimer() override;

    // Modes 0 (parse a reply), 2 (write), 3 (request) of a one-text block
    // [code][00][01][index][text length][text padded to width]. Returns the payload length, 0
    // on failure. A reply is taken when its payload is as long as a write's (width + 5).
    virtual int TransferString(int mode, std::string *text, int index, int recordCode, int width);
    // Hands a frame to or from a record's MoveBlock (modes as CData::MoveBlock). Parse modes
    // return the payload length when the reply is valid and the record took all of it, else
    // 0; build modes return what the write below returned (0 when nothing was sent).
    virtual int TransferRecord(int mode, CData *record, int parameter);
    // done * 100 / total; 0 while nothing is done (and while no total is known).
    virtual int GetProgress();

    int SetState(std::uint32_t state);
    int NextState();
    void DoState();

    // The job's first state, or nothing for an unknown job.
    static std::optional<std::uint32_t> FirstState(std::uint32_t job);

    CData_All *Configuration() const { return m_configuration; }
    std::uint32_t Job() const { return m_job; }
    std::uint32_t LinkState() const { return m_linkState; }
    std::uint32_t State() const { return m_state; }
    bool IsEntry() const { return m_entry; }
    TransferProgress &Progress() { return m_progress; }
    EditionContext &Edition() const { return m_edition; }
    // One trace line under the layer's tag "CLayerPP_Data" (the states' "State_...()" lines).
    void TraceText(std::string_view text) const { Trace(text); }
    // The frame received last (what the parse modes check).
    std::span<const std::uint8_t> ReceivedFrame() const { return {m_rx.data(), m_rxLength}; }

private:
    void HandleDisconnect();
    // Sends the frame built in the transmit buffer and arms the reply time-out.
    int SendFrame(std::uint8_t command, std::size_t payloadLength);
    std::optional<std::span<const std::uint8_t>> ReceivedPayload() const;

    CData_All *m_configuration;
    std::uint32_t m_job;
    EditionContext &m_edition;
    TransferStates *m_states;
    std::uint32_t m_linkState = kLinkDown;
    std::uint32_t m_state = kStateIdle;
    bool m_entry = false;
    std::optional<std::uint8_t> m_lastCommand;
    TransferProgress m_progress;
};

} // namespace protocol
