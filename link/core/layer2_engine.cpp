#include "link/core/layer2_engine.h"

#include <cstdint>
#include <string>

#include "link/core/link_trace.h"
#include "link/core/service_answer.h"

namespace pabxlink {
namespace {

constexpr std::uint8_t kSKindMask = 0x0C;
constexpr std::uint8_t kSKindRR = 0x00;
// Two bits tell the kinds apart; the fourth value, 0x0C, is none of the three and onSFrame ignores
// it.
constexpr std::uint8_t kSKindRNR = 0x04;
constexpr std::uint8_t kSKindREJ = 0x08;
constexpr std::uint8_t kPollFinal = 0x10;

std::uint8_t next(std::uint8_t n) { return static_cast<std::uint8_t>((n + 1) & 7); }
// Sequence numbers run from 0 to 7. Adding 7 steps back without going below zero: 0 becomes 7.
std::uint8_t previous(std::uint8_t n) { return static_cast<std::uint8_t>((n + 7) & 7); }

} // namespace

Layer2Engine::Layer2Engine(LinkHost &host, LinkDriverCalls &driver) : m_host(host), m_driver(driver) {}

// ---- sending ----

void Layer2Engine::sendServiceRequest()
{
    static constexpr std::uint8_t kRequest[] = {0x1B, 0x43};
    m_host.writeLine(kRequest);
}

void Layer2Engine::sendShort(std::uint8_t type, std::uint8_t address, std::uint8_t nr)
{
    const char *name = ShortFrameName(type);
    auto frame = BuildShortFrame(type, address, nr);
    // A type without a name, or one no frame can be built for, is silently not sent.
    if (!name || !frame)
        return;
    if (IsSFrameControl(type))
        LinkTrace(kTraceEvent, "SendFrame %s Dest %x NRec %x", name, address, nr);
    else
        LinkTrace(kTraceEvent, "SendFrame %s", name);
    m_host.writeLine(*frame);
}

void Layer2Engine::sendIFrame(std::uint8_t service, std::uint8_t ns, std::span<const std::uint8_t> bytes)
{
    LinkTrace(kTraceEvent, "SendFrame I-Frame Dest: %x NSend: %x NRec %x Length %x &Buffer %lx", service, ns,
              m_vr, static_cast<unsigned>(bytes.size()),
              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(bytes.data())));
    if (auto frame = BuildIFrame(service, ns, m_vr, bytes))
        m_host.writeLine(*frame);
}

// Callers must make sure that nothing is outstanding (m_va == m_vs), because only one block is
// kept for repeating.
void Layer2Engine::sendBlock(Block block)
{
    sendIFrame(block.service, m_vs, block.bytes);
    m_retry = 0;
    m_lastSent = std::move(block);
    m_ackPending = false;
    m_vs = next(m_vs);
    // T3 is for an idle line; while a block awaits its acknowledgement T1 takes over.
    m_host.stopTimer(kT3);
    m_host.startTimer(kT1, kT1Ms);
}

void Layer2Engine::sendReceiveReady(bool poll)
{
    // Address 1 marks a command that demands a reply, 0 the reply itself, the same reading
    // onSFrame applies to the peer's frames.
    sendShort(kTypeRRPF, poll ? 1 : 0, m_vr);
    if (poll)
        m_host.startTimer(kT1, kT1Ms);
    m_ackPending = false;
}

void Layer2Engine::retransmitLastIFrame()
{
    // m_vs has already moved past the block: with m_vs at 3 it goes out again as number 2. The
    // block stays kept after its acknowledgement, so the caller decides whether a repeat is due.
    if (m_lastSent)
        sendIFrame(m_lastSent->service, previous(m_vs), m_lastSent->bytes);
}

// ---- common steps ----

void Layer2Engine::resetLinkVariables()
{
    m_vs = m_vr = m_va = 0;
    m_peerBusy = false;
}

// Used when the peer acknowledges a number that cannot be right. The counters keep their values
// here and go to 0 when the U-UA or a U-START arrives.
void Layer2Engine::resetToSetup()
{
    m_host.stopTimer(kT1);
    m_host.stopTimer(kT3);
    m_state = EngineState::SetUp;
    m_retry = 0;
    // The old numbering is void: no RR of it may follow the U-START.
    m_ackPending = false;
    // Set the link up anew at once, as after exhausted T1 retries, rather than wait
    // for the PABX to do it.
    sendShort(kTypeUStart);
    m_host.startTimer(kT1, kT1Ms);
}

void Layer2Engine::freeSendQueue()
{
    m_queue.clear();
    // The kept block goes as well, so that no later repeat can send it.
    m_lastSent.reset();
}

// Callers put m_state to Released or Terminating first, so a call back into the engine from here
// would find it closed.
void Layer2Engine::releaseLink()
{
    LinkTrace(kTraceEvent, "Vemu Released");
    m_driver.LinkInfo(kLinkReleased);
    m_host.endProgram(0);
}

Layer2Engine::NrCheck Layer2Engine::checkNr(std::uint8_t nr) const
{
    // With one block outstanding only two numbers are valid. For m_va 2 and m_vs 3, nr 3
    // acknowledges, 2 brings nothing new and 5 is invalid. When both are equal, that number counts
    // as acknowledging.
    if (nr == m_vs)
        return NrCheck::Acknowledges;
    if (nr == m_va)
        return NrCheck::NothingNew;
    return NrCheck::Invalid;
}

bool Layer2Engine::linkUp() const
{
    return m_state == EngineState::InformationTransfer || m_state == EngineState::TimerRecovery;
}

void Layer2Engine::traceStateChange()
{
    // Compared with the last traced state, so several changes within one event give a single line.
    if (m_state != m_tracedState) {
        LinkTrace(kTraceDetail, "VEMU2 State changed %x -> %x", static_cast<unsigned>(m_tracedState),
                  static_cast<unsigned>(m_state));
        m_tracedState = m_state;
    }
}

// ---- service request ----

bool Layer2Engine::StartServiceRequest()
{
    sendServiceRequest();
    // Without the timer a lost request would never be repeated, so the failure is reported and the
    // state left as it was.
    if (!m_host.startTimer(kServiceRequestTimer, kServiceRequestMs))
        return false;
    // The request just sent counts as the first try.
    m_retry = 1;
    m_state = EngineState::ServiceRequest;
    return true;
}

// True tells a line handler's caller, such as FrameParser, that the text phase is over and frames
// follow.
bool Layer2Engine::OnAnswerLine(std::string_view line)
{
    if (m_state != EngineState::ServiceRequest || !IsServiceAnswer(line))
        return false;
    m_host.stopTimer(kServiceRequestTimer);
    m_driver.LinkInfo(kServiceAnswered);
    // Used for the trace only; when the answer names no rate, the line's setting is not touched.
    std::string rateText = "9600";
    if (auto rate = FindAnswerRate(line)) {
        m_host.setLineRate(rate->setting);
        m_host.startTimer(kT1, kFirstT1AfterRateChangeMs);
        rateText = std::string(rate->rate);
    } else {
        m_host.startTimer(kT1, kFirstT1Ms);
    }
    LinkTrace(kTraceEvent, "Vemu connect: %s Bps", rateText.c_str());
    // No U-START has been sent yet: the first goes out when the T1 started above expires in this
    // state.
    m_state = EngineState::SetUp;
    m_retry = 0;
    traceStateChange();
    return true;
}

void Layer2Engine::onServiceRequestTimer()
{
    if (m_state != EngineState::ServiceRequest)
        return;
    ++m_retry;
    // Counting starts at 1, so kMaxRetries requests go out in all before the link is given up.
    if (m_retry <= kMaxRetries) {
        LinkTrace(kTraceEvent, "Request Service");
        sendServiceRequest();
        m_host.startTimer(kServiceRequestTimer, kServiceRequestMs);
        return;
    }
    m_state = EngineState::Terminating;
    m_driver.LinkInfo(kNoService);
    m_host.closePort();
    releaseLink();
}

// ---- received frames ----

void Layer2Engine::ProcessFrame(LinkFrameRecord frame)
{
    // Once released or terminating the program is on its way out; nothing may revive it.
    if (m_state == EngineState::Released || m_state == EngineState::Terminating)
        return;
    if (frame.type == kTypeI)
        onIFrame(frame);
    else if (IsSFrameControl(frame.type))
        onSFrame(frame);
    else
        onUFrame(frame);
    // The handler may have ended the link, and afterFrame must not send on it then.
    if (m_state == EngineState::Released || m_state == EngineState::Terminating)
        return;
    afterFrame();
}

void Layer2Engine::onUFrame(const LinkFrameRecord &frame)
{
    switch (frame.type) {
    case kTypeUStart: {
        // We are closing the link, so the peer's wish to set it up is refused.
        if (m_state == EngineState::Disconnecting) {
            sendShort(kTypeUDM);
            break;
        }
        // Read before the state changes, so a U-START on a running link renews the numbering
        // without announcing the link again.
        const bool wasUp = linkUp();
        sendShort(kTypeUUA);
        resetLinkVariables();
        m_host.stopTimer(kT1);
        m_host.startTimer(kT3, kT3Ms);
        m_state = EngineState::InformationTransfer;
        // A link the PABX sets up is as much up as one we set up: tell the clients.
        if (!wasUp)
            m_driver.LinkInfo(kLinkUp);
        break;
    }
    case kTypeUUA:
        // Outside set-up and disconnecting a U-UA answers nothing and is ignored.
        if (m_state == EngineState::SetUp) {
            m_host.stopTimer(kT1);
            resetLinkVariables();
            m_host.startTimer(kT3, kT3Ms);
            m_driver.LinkInfo(kLinkUp);
            m_state = EngineState::InformationTransfer;
        } else if (m_state == EngineState::Disconnecting) {
            m_state = EngineState::Released;
            releaseLink();
        }
        break;
    case kTypeUDisc:
        // There is no link to end yet; the U-DM says so and the set-up goes on.
        if (m_state == EngineState::SetUp) {
            sendShort(kTypeUDM);
            break;
        }
        freeSendQueue();
        sendShort(kTypeUUA);
        m_host.stopTimer(kT1);
        m_host.stopTimer(kT3);
        // Released from here on; the release itself follows the pause, so that the
        // U-UA is on the line before the program ends.
        m_state = EngineState::Released;
        m_host.startTimer(kReleaseDelayTimer, kReleaseDelayMs);
        break;
    case kTypeUDM:
        // The peer no longer knows a link we believe to be up, so it is set up again from zero.
        if (linkUp()) {
            sendShort(kTypeUStart);
            resetLinkVariables();
            m_retry = 0;
            m_host.startTimer(kT1, kT1Ms);
            m_host.stopTimer(kT3);
            m_state = EngineState::SetUp;
        } else if (m_state == EngineState::Disconnecting) {
            m_host.stopTimer(kT1);
            m_state = EngineState::Released;
            releaseLink();
        }
        break;
    default:  // U-FRMR and unknown kinds
        break;
    }
}

void Layer2Engine::onSFrame(const LinkFrameRecord &frame)
{
    if (!linkUp())
        return;
    const std::uint8_t kind = frame.type & kSKindMask;
    const bool pollFinal = (frame.type & kPollFinal) != 0;
    // The lowest address bit marks a command, which must be answered; address 0 marks the answer
    // to our own poll.
    const bool commandWithPoll = pollFinal && (frame.address & 1) != 0;
    const bool finalResponse = pollFinal && frame.address == 0;
    const NrCheck nr = checkNr(frame.nr);
    const bool recovering = m_state == EngineState::TimerRecovery;

    if (kind != kSKindRR && kind != kSKindRNR && kind != kSKindREJ)
        return;
    // RNR sets the flag, while RR and REJ clear it, whatever number the frame carries.
    m_peerBusy = kind == kSKindRNR;
    if (commandWithPoll)
        sendReceiveReady(false);
    if (nr == NrCheck::Invalid) {
        resetToSetup();
        return;
    }

    if (kind == kSKindRR) {
        if (!recovering) {
            if (nr == NrCheck::Acknowledges) {
                m_va = frame.nr;
                m_host.stopTimer(kT1);
                m_host.startTimer(kT3, kT3Ms);
            }
        } else {
            m_va = frame.nr;
            // Only the answer to our poll ends the recovery; an RR sent before the poll was seen
            // does not show the peer's present state.
            if (finalResponse) {
                m_host.stopTimer(kT1);
                m_host.startTimer(kT3, kT3Ms);
                // The peer still lacks the last block, so it is repeated.
                if (m_va != m_vs)
                    retransmitLastIFrame();
                m_state = EngineState::InformationTransfer;
            }
        }
    } else if (kind == kSKindRNR) {
        m_va = frame.nr;
        if (!recovering) {
            // With T1 in place of T3 a busy peer is polled sooner or later: onT1 sends an RR with
            // poll rather than the block while m_peerBusy is set.
            m_host.stopTimer(kT3);
            m_host.startTimer(kT1, kT1Ms);
        } else if (finalResponse) {
            m_host.startTimer(kT1, kT1Ms);
            retransmitLastIFrame();
            m_state = EngineState::InformationTransfer;
        }
    } else {  // REJ
        m_va = frame.nr;
        if (finalResponse) {
            m_host.stopTimer(kT1);
            m_host.startTimer(kT3, kT3Ms);
            retransmitLastIFrame();
            m_state = EngineState::InformationTransfer;
        }
    }
}

void Layer2Engine::onIFrame(const LinkFrameRecord &frame)
{
    if (linkUp()) {
        if (frame.ns == m_vr) {
            m_vr = next(m_vr);
            m_rejectSent = false;
            // Only noted here: afterFrame may have a block to send, which then carries the
            // acknowledgement for free.
            m_ackPending = true;
            // A block the library refuses is lost; the frame still counts as received.
            m_driver.CopyRecData(frame.address, frame.data.data(), static_cast<std::uint32_t>(frame.data.size()));
        } else if (!m_rejectSent) {
            sendShort(kTypeREJ, 0, m_vr);
            m_rejectSent = true;
            m_ackPending = true;
        } else {
            sendReceiveReady(false);
        }
    }
    switch (checkNr(frame.nr)) {
    case NrCheck::Acknowledges:
        m_va = frame.nr;
        // In timer recovery T1 goes on running, because the answer to the poll is still due.
        if (!m_peerBusy && m_state == EngineState::InformationTransfer) {
            m_host.stopTimer(kT1);
            m_host.startTimer(kT3, kT3Ms);
        }
        break;
    case NrCheck::NothingNew:
        break;
    case NrCheck::Invalid:
        resetToSetup();
        break;
    }
}

void Layer2Engine::afterFrame()
{
    if (m_va == m_vs && !m_peerBusy && m_state == EngineState::InformationTransfer && !m_queue.empty()) {
        Block block = std::move(m_queue.front());
        m_queue.pop_front();
        sendBlock(std::move(block));
    }
    if (m_ackPending) {
        sendShort(kTypeRR, 0, m_vr);
        m_ackPending = false;
    }
    traceStateChange();
}

// ---- timers ----

// An unanswered U-START or U-DISC goes out again until the retries are spent; then the link
// is given up.
void Layer2Engine::repeatOrGiveUp(std::uint8_t frameType, EngineState finalState)
{
    // m_retry counts repeats, and the caller chooses the state in which the link ends.
    if (m_retry < kMaxRetries) {
        ++m_retry;
        sendShort(frameType);
        m_host.startTimer(kT1, kT1Ms);
        return;
    }
    freeSendQueue();
    m_state = finalState;
    releaseLink();
}

void Layer2Engine::onT1()
{
    switch (m_state) {
    case EngineState::SetUp:
        repeatOrGiveUp(kTypeUStart, EngineState::Terminating);
        break;
    case EngineState::InformationTransfer:
    case EngineState::TimerRecovery:
        // The peer has not answered in recovery either, so the link is set up anew with a fresh
        // count instead of being released.
        if (m_retry >= kMaxRetries) {
            sendShort(kTypeUStart);
            m_host.startTimer(kT1, kT1Ms);
            m_retry = 0;
            m_state = EngineState::SetUp;
            break;
        }
        // An unacknowledged block is repeated; with none, or with a busy peer, an RR with poll
        // asks for the peer's state.
        if (m_vs != m_va && !m_peerBusy) {
            retransmitLastIFrame();
            m_host.stopTimer(kT3);
            m_ackPending = false;
            m_host.startTimer(kT1, kT1Ms);
        } else {
            sendReceiveReady(true);
        }
        ++m_retry;
        // Left again by a final response, or by a new set-up.
        m_state = EngineState::TimerRecovery;
        break;
    case EngineState::Disconnecting:
        repeatOrGiveUp(kTypeUDisc, EngineState::Released);
        break;
    default:
        break;
    }
}

void Layer2Engine::onT3()
{
    if (m_state == EngineState::InformationTransfer) {
        // Nothing has moved on the line for a while: the poll finds out whether the peer is still
        // there, and starts T1 to wait for the reply.
        sendReceiveReady(true);
        m_retry = 0;
        m_state = EngineState::TimerRecovery;
    } else if (m_state == EngineState::SetUp) {
        if (m_retry < kMaxRetries) {
            ++m_retry;
            sendShort(kTypeUStart);
            m_host.startTimer(kT1, kT1Ms);
        } else {
            freeSendQueue();
        }
    }
}

void Layer2Engine::OnL2Timer(std::uint32_t id)
{
    switch (id) {
    case kServiceRequestTimer:
        onServiceRequestTimer();
        break;
    case kT1:
        onT1();
        break;
    case kT3:
        onT3();
        break;
    case kReleaseDelayTimer:
        // Ends the pause that began with the answer to the peer's U-DISC.
        if (m_state == EngineState::Released)
            releaseLink();
        break;
    default:
        break;
    }
    traceStateChange();
}

// ---- requests ----

int Layer2Engine::QueueIFrame(std::uint8_t service, std::span<const std::uint8_t> bytes)
{
    // A block the line cannot carry is refused here rather than counted as sent and
    // then never put on the line.
    if (bytes.empty() || bytes.size() > kMaxIFrameData)
        return 0;
    // A block may go out directly only when none is waiting, otherwise it would overtake the
    // queue.
    if (m_queue.empty() && m_va == m_vs && !m_peerBusy && m_state == EngineState::InformationTransfer) {
        sendBlock(Block{service, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        return 1;
    }
    // Blocks are taken in other states too and wait until afterFrame finds the link free; 0 tells
    // the caller that this one was not taken.
    if (m_queue.size() >= kSendQueueCapacity)
        return 0;
    m_queue.push_back(Block{service, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    return 1;
}

void Layer2Engine::CloseLink()
{
    switch (m_state) {
    // The release is already done or waits for the pause timer, which must not be cut short.
    case EngineState::Released:
        break;
    case EngineState::ServiceRequest:
    case EngineState::Disconnecting:
    case EngineState::Terminating:
        // Nothing more can come of the link: release it now instead of holding the port.
        m_host.stopTimer(kServiceRequestTimer);
        m_host.stopTimer(kT1);
        m_state = EngineState::Terminating;
        releaseLink();
        break;
    default:
        // The link is released when a U-UA or U-DM answers this, or when T1 has used up its
        // repeats. A second call meanwhile releases it at once.
        sendShort(kTypeUDisc);
        freeSendQueue();
        m_host.startTimer(kT1, kT1Ms);
        m_state = EngineState::Disconnecting;
        m_retry = 0;
        break;
    }
    traceStateChange();
}

} // namespace pabxlink
