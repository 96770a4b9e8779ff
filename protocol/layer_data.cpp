/*
 * Runs one transfer job as a chain of numbered states driven by events from below. OnRx and
 * OnTimer choose the state, SetState enters it at once, and DoState settles states 0 to 3 itself
 * and hands the job states to the TransferStates object. Those states call TransferRecord or
 * TransferString, which check the reply held in m_rx or build a payload in m_tx and send it
 * through SendFrame. m_entry tells a state whether it was just entered or is being run again for a
 * reply. One timer serves both the connect and the reply time-out.
 */
#include "protocol/layer_data.h"

#include "protocol/data_frame.h"

#include "data/cdata.h"
#include "data/cdata_types.h"
#include "data/edition_context.h"

#include <algorithm>
#include <cstring>

namespace protocol {

namespace {

constexpr std::uint32_t kBufferSize = 256;

// The job's first states, by job number.
constexpr std::array<std::uint32_t, 12> kFirstStates = {60, 4, 37, 20, 64, 23, 67, 28, 72, 32, 75, 81};

// The last state of each job's chain, which behaves as End.
bool IsEndAlias(std::uint32_t state)
{
    // NextState adds one to the state number, so a chain ends by stepping onto its alias: job 3
    // starts at 20, and the step from 21 to 22 finishes it.
    constexpr std::array<std::uint32_t, 12> aliases = {19, 22, 27, 31, 36, 59, 63, 66, 71, 74, 80, 86};
    return std::find(aliases.begin(), aliases.end(), state) != aliases.end();
}

// [code][00][01][index][text length]
constexpr std::size_t kStringBlockHeader = 5;

// The block header of a one-text block, in front of its text length byte.
void PutStringBlockHeader(std::uint8_t *block, std::uint8_t code, std::uint8_t index)
{
    block[0] = code;
    block[1] = 0x00;
    block[2] = 0x01;
    block[3] = index;
}

// Zero or a negative setting becomes 1 ms, so a waiting job still gets a time-out.
std::uint32_t TimeoutMs(int value)
{
    return value > 0 ? static_cast<std::uint32_t>(value) : 1;
}

} // namespace

CLayerPP_Data::CLayerPP_Data(LayerRegistry &registry, CData_All *configuration, std::uint32_t job,
                             EditionContext &edition, TransferStates *states)
    : CLayerPP(registry, kBufferSize), m_configuration(configuration), m_job(job), m_edition(edition),
      m_states(states)
{
    Trace("Constructor().");
    SetState(kStateIdle);
}

CLayerPP_Data::~CLayerPP_Data()
{
    Trace("Destructor().");
    m_linkState = kLinkDown;
    // Idle returns from DoState before the states object is used, so no job state runs during
    // destruction.
    SetState(kStateIdle);
}

std::optional<std::uint32_t> CLayerPP_Data::FirstState(std::uint32_t job)
{
    if (job >= kFirstStates.size())
        return std::nullopt;
    return kFirstStates[job];
}

int CLayerPP_Data::Open(std::int32_t)
{
    ScopedEditionContext records(m_edition);
    Trace("Open().");
    // Reset before the layers below open; done afterwards, it would overwrite a connect reported
    // during the open.
    m_linkState = kLinkDown;
    SetState(kStateIdle);
    const int result = CLayerPP::Open(kUnused);
    // Armed also when the open failed, so the attempt ends in Err either way.
    TimerStart(TimeoutMs(m_edition.props.m_iTimeoutConnect));
    return result;
}

int CLayerPP_Data::Close(std::int32_t)
{
    ScopedEditionContext records(m_edition);
    Trace("Close().");
    return CLayerPP::Close(kUnused);
}

void CLayerPP_Data::HandleDisconnect()
{
    // Shared by the disconnect event and both time-outs. Err is set after the close, so it is the
    // state that remains.
    Close(kUnused);
    SetState(kStateErr);
}

void CLayerPP_Data::OnRx(std::uint32_t event, std::int32_t, std::uint32_t, std::uint32_t)
{
    ScopedEditionContext records(m_edition);
    switch (event) {
    case IND_CONNECT:
        Trace("OnRx CONNECT");
        // Must come before SetState: the first state may send a frame, which arms the reply
        // time-out on this same timer.
        TimerStop();
        m_connected = true;
        m_linkState = kLinkUp;
        // Job 2 enters state 37 here; a job number of 12 or more has no first state and goes to
        // Err.
        SetState(FirstState(m_job).value_or(kStateErr));
        return;
    case IND_DATA: {
        std::fill(m_rx.begin(), m_rx.end(), 0);
        const int n = CLayerPP::Read(m_rx.data(), m_bufferSize, kUnused);
        m_rxLength = static_cast<std::uint32_t>(n);
        // A message the layers below dropped is no reply: the state keeps waiting for one.
        if (m_linkState != kLinkUp || m_rxLength == 0)
            return;
        // A reply cut on the way ends the job, as a broken frame below does.
        if (frame::LengthRunsPastEnd(ReceivedFrame())) {
            // Left running, the reply timer would fire later and close the stack for a job that
            // has already ended.
            TimerStop();
            SetState(kStateErr);
            return;
        }
        // Same state, second run: false tells the state that a reply is waiting rather than that
        // it was just entered.
        m_entry = false;
        DoState();
        return;
    }
    case IND_DISCONNECT:
        HandleDisconnect();
        return;
    default:
        return;
    }
}

void CLayerPP_Data::OnTimer()
{
    ScopedEditionContext records(m_edition);
    Trace("OnTimer().");
    // The timer is periodic and would otherwise fire again after the job has failed.
    TimerStop();
    HandleDisconnect();
}

std::uint32_t CLayerPP_Data::GetState(std::int32_t)
{
    switch (m_state) {
    case kStateIdle:
        return 0x300;
    case kStateEnd:
        return 0x302;
    case kStateErr:
        return 0;
    case kStateRejected:
        return 0xFFFF;
    // Job states count as running. Chain ends such as 22 do not show up here, because DoState has
    // already turned them into End.
    default:
        return 0x301;
    }
}

int CLayerPP_Data::GetProgress()
{
    if (m_progress.done == 0 || m_progress.total == 0)
        return 0;
    // Widened to 64 bits because done * 100 leaves the 32-bit range above 21,474,836. The division
    // rounds down: 3 of 8 gives 37.
    return static_cast<int>(std::int64_t{m_progress.done} * 100 / m_progress.total);
}

int CLayerPP_Data::SetState(std::uint32_t state)
{
    m_state = state;
    // Set before DoState, which runs the state inside this call. A state may call NextState
    // itself, so calls can nest; once an inner one returns, m_entry is already false for the outer
    // state.
    m_entry = true;
    DoState();
    m_entry = false;
    return 1;
}

int CLayerPP_Data::NextState()
{
    return SetState(m_state + 1);
}

void CLayerPP_Data::DoState()
{
    if (m_state == kStateIdle) {
        Trace("State_Idle()");
        return;
    }
    // Tested before the range check below, since the aliases also lie within 4..86 and would
    // otherwise be run as job states.
    if (m_state == kStateEnd || IsEndAlias(m_state)) {
        Trace("State_End()");
        m_state = kStateEnd;
        return;
    }
    if (m_state == kStateRejected) {
        Trace("State_Rejected()");
        m_state = kStateRejected;
        return;
    }
    if (m_state != kStateErr && m_state <= kLastState) {
        // Without a states object control falls through to Err, as it does for a number above 86.
        if (m_states != nullptr) {
            m_states->Run(*this);
            return;
        }
        Trace("DoState() No state handler!");
    }
    Trace("State_Err()");
    m_state = kStateErr;
}

std::optional<std::span<const std::uint8_t>> CLayerPP_Data::ReceivedPayload() const
{
    // Until a frame has been sent there is no command to match a reply against.
    if (!m_lastCommand)
        return std::nullopt;
    return frame::ReplyPayload(ReceivedFrame(), *m_lastCommand);
}

int CLayerPP_Data::SendFrame(std::uint8_t command, std::size_t payloadLength)
{
    // The payload already stands behind the header space in m_tx; only the header is filled in
    // here.
    frame::PutHeader(m_tx, command, payloadLength);
    m_txLength = static_cast<std::uint32_t>(payloadLength + frame::kHeaderSize);
    m_lastCommand = command;
    // Armed also when the layers below refuse the frame: the job then ends in Err.
    TimerStart(TimeoutMs(m_edition.props.m_iTimeoutReply));
    return CLayerPP::Write(m_tx.data(), m_txLength, kUnused);
}

int CLayerPP_Data::TransferRecord(int mode, CData *record, int parameter)
{
    // A parse means the reply has come, so its time-out ends. A build arms the timer again in
    // SendFrame; a call that fails before that leaves it stopped.
    TimerStop();
    if (mode < 0 || mode > ::TransferRecord::BuildSpecial5 || record == nullptr)
        return 0;
    if (mode == ::TransferRecord::ParseReply || mode == ::TransferRecord::ParseWriteAck) {
        const auto payload = ReceivedPayload();
        if (!payload)
            return 0;
        // The record parses a copy, so that it cannot reach past the payload into the buffer.
        std::array<std::uint8_t, kBufferSize> copy{};
        std::copy(payload->begin(), payload->end(), copy.begin());
        const int length = static_cast<int>(payload->size());
        const int taken = record->MoveBlock(mode, std::span<std::uint8_t>(copy.data(), payload->size()), parameter);
        // All or nothing: if the record takes 18 bytes of a 20-byte payload, the result is 0.
        return taken == length ? length : 0;
    }
    std::fill(m_tx.begin(), m_tx.end(), 0);
    // The record builds behind the header space, so the frame goes out without moving the payload.
    const std::span<std::uint8_t> block(m_tx.data() + frame::kHeaderSize, m_bufferSize - frame::kHeaderSize);
    const int built = record->MoveBlock(mode, block, parameter);
    if (built <= 0 || static_cast<std::size_t>(built) > block.size())
        return 0;
    // Only BuildRead asks for data; the other build modes go out as writes.
    const std::uint8_t command = mode == ::TransferRecord::BuildRead ? frame::kReadRequest : frame::kWrite;
    return SendFrame(command, static_cast<std::size_t>(built));
}

int CLayerPP_Data::TransferString(int mode, std::string *text, int index, int recordCode, int width)
{
    TimerStop();
    // Index and record code each fill one byte of the block header, hence the limit of 0xFF.
    if (text == nullptr || width < 0 || index < 0 || index > 0xFF || recordCode < 0 || recordCode > 0xFF)
        return 0;
    const std::size_t payloadLength = static_cast<std::size_t>(width) + kStringBlockHeader;
    const auto code = static_cast<std::uint8_t>(recordCode);
    const auto entry = static_cast<std::uint8_t>(index);
    switch (mode) {
    case ::TransferRecord::ParseReply: {
        const auto payload = ReceivedPayload();
        // The length must match exactly: width 16 expects 21 bytes, five of header and 16 of
        // padded text.
        if (!payload || payload->size() != payloadLength)
            return 0;
        const auto &p = *payload;
        if (p[0] != code || p[1] != 0x00 || p[2] != 0x01 || p[3] != entry)
            return 0;
        const int length = CData_Types::Range(p[4], width, 0);
        CData_Types::memcpycstr(text, p.data() + kStringBlockHeader, length);
        // The payload length is returned, not the text length, so an empty text still counts as
        // success.
        return static_cast<int>(payloadLength);
    }
    case ::TransferRecord::BuildWrite: {
        // Checked before anything is copied. It also keeps the text length small enough for its
        // single byte.
        if (payloadLength + frame::kHeaderSize > m_bufferSize)
            return 0;
        std::fill(m_tx.begin(), m_tx.end(), 0);
        // With width 16, a 20-character text is cut to 16, while a 5-character text is followed by
        // 11 zero bytes from the fill above.
        const std::size_t length = std::min(text->size(), static_cast<std::size_t>(width));
        std::uint8_t *p = m_tx.data() + frame::kHeaderSize;
        PutStringBlockHeader(p, code, entry);
        p[4] = static_cast<std::uint8_t>(length);
        std::memcpy(p + kStringBlockHeader, text->data(), length);
        return SendFrame(frame::kWrite, payloadLength) > 0 ? static_cast<int>(payloadLength) : 0;
    }
    case ::TransferRecord::BuildRead: {
        std::fill(m_tx.begin(), m_tx.end(), 0);
        PutStringBlockHeader(m_tx.data() + frame::kHeaderSize, code, entry);
        // A request carries only code, 00, 01 and index; the text length byte and the text are
        // left out.
        constexpr std::size_t kRequestLength = 4;
        return SendFrame(frame::kReadRequest, kRequestLength) > 0 ? static_cast<int>(kRequestLength) : 0;
    }
    default:
        return 0;
    }
}

} // namespace protocol
