#pragma once
// The link's data-link protocol: the service request, the set-up with U-START/U-UA,
// numbered I frames (modulo 8, window 1) with RR/RNR/REJ, idle polling, retransmission
// and the release. Frames, timer expiries and requests come in; bytes, timer requests
// and calls into the interface library go out through LinkHost and LinkDriverCalls.
// Not thread-safe by itself: LinkControl holds one lock around every call.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "link/core/link_driver_calls.h"
#include "link/core/link_frame.h"
#include "link/core/link_host.h"

namespace pabxlink {

enum class EngineState : std::uint16_t {
    Released = 0,
    ServiceRequest = 1,
    SetUp = 2,
    InformationTransfer = 3,
    TimerRecovery = 4,
    Disconnecting = 6,
    Terminating = 7,
};

class Layer2Engine {
public:
    static constexpr std::size_t kSendQueueCapacity = 20;
    static constexpr int kServiceRequestMs = 500;
    static constexpr int kT1Ms = 1000;
    static constexpr int kT3Ms = 10000;
    static constexpr int kFirstT1AfterRateChangeMs = 200;
    static constexpr int kFirstT1Ms = 50;
    static constexpr int kReleaseDelayMs = 100;
    static constexpr int kMaxRetries = 3;

    Layer2Engine(LinkHost &host, LinkDriverCalls &driver);

    // StartLink's part after the port is open: the first ESC 'C' and its timer.
    bool StartServiceRequest();
    // A text line of the PABX while the service request runs; true when it is the answer.
    bool OnAnswerLine(std::string_view line);

    void ProcessFrame(LinkFrameRecord frame);
    void OnL2Timer(std::uint32_t id);
    // 1 when the block was sent or queued, 0 when it was refused.
    int QueueIFrame(std::uint8_t service, std::span<const std::uint8_t> bytes);
    void CloseLink();

    EngineState state() const { return m_state; }
    std::uint8_t vs() const { return m_vs; }
    std::uint8_t vr() const { return m_vr; }
    std::uint8_t va() const { return m_va; }
    bool peerBusy() const { return m_peerBusy; }
    std::size_t queued() const { return m_queue.size(); }
    int retries() const { return m_retry; }

private:
    struct Block {
        std::uint8_t service = 0;
        std::vector<std::uint8_t> bytes;
    };
    enum class NrCheck { Acknowledges, NothingNew, Invalid };

    void sendServiceRequest();
    void sendShort(std::uint8_t type, std::uint8_t address = 0, std::uint8_t nr = 0);
    void sendIFrame(std::uint8_t service, std::uint8_t ns, std::span<const std::uint8_t> bytes);
    void sendBlock(Block block);
    void sendReceiveReady(bool poll);
    void retransmitLastIFrame();
    void resetToSetup();
    void resetLinkVariables();
    void freeSendQueue();
    void releaseLink();
    NrCheck checkNr(std::uint8_t nr) const;
    bool linkUp() const;

    void onUFrame(const LinkFrameRecord &frame);
    void onSFrame(const LinkFrameRecord &frame);
    void onIFrame(const LinkFrameRecord &frame);
    void afterFrame();
    void onServiceRequestTimer();
    void onT1();
    void repeatOrGiveUp(std::uint8_t frameType, EngineState finalState);
    void onT3();
    void traceStateChange();

    LinkHost &m_host;
    LinkDriverCalls &m_driver;
    EngineState m_state = EngineState::ServiceRequest;
    EngineState m_tracedState = EngineState::ServiceRequest;
    int m_retry = 0;
    std::uint8_t m_vs = 0;
    std::uint8_t m_vr = 0;
    std::uint8_t m_va = 0;
    bool m_peerBusy = false;
    bool m_ackPending = false;
    bool m_rejectSent = false;
    std::optional<Block> m_lastSent;
    std::deque<Block> m_queue;
};

} // namespace pabxlink
