// The operations on connections and data pipes: each checks its handle and its
// arguments before anything is built, then puts one request.
#include "remote/isdnport/isdnport_wnd.h"
#include "remote/isdnport/port_messages.h"
#include "remote/isdnport/port_trace.h"

#include "platform/messaging.h"
#include "protocol/capi/capi_message.h"

#include <algorithm>
#include <cstring>

namespace remote::isdnport {
namespace {

namespace cmd = protocol::capi::command;
using namespace connection_state;

// Shares the return value with CAPI's own results and the kIsdn codes; 0 is the one value that
// means success.
constexpr std::uint32_t kInvalidParameter = 0x2007; // CAPI: illegal message parameter coding
// Caps what Kept stores and is also the smallest buffer both subaddress getters accept, so the two
// uses must change together.
constexpr std::size_t kMaxStruct = 40;
// This and the seven blocks below equal the block size and block count that Construct registers
// with CAPI; raising one side alone would let SendData exceed what was registered.
constexpr std::uint16_t kMaxBlock = 2048;
constexpr int kMaxBlocksInFlight = 7;

// The kIsdn codes are signed while the methods return unsigned; the cast wraps a negative code, so
// -1 would come back as 0xFFFFFFFF.
std::uint32_t Code(std::int32_t check) { return static_cast<std::uint32_t>(check); }

// The whole struct (length byte first), at most 40 bytes of it.
std::vector<std::uint8_t> Kept(const std::uint8_t *given)
{
    // An absent or empty struct becomes a single zero length byte, so the stored copy has at least
    // one byte for the getters to hand out.
    if (!given || given[0] == 0)
        return {0};
    // The length byte does not count itself, hence the + 1: a length of 3 keeps 4 bytes, while 60
    // asks for 61 and is cut to 40. The cast comes before the addition and gives both arguments of
    // min one type.
    const std::size_t size = std::min<std::size_t>(std::size_t(given[0]) + 1, kMaxStruct);
    return std::vector<std::uint8_t>(given, given + size);
}

// The caller's buffer must have room for kIsdnNumberSize characters; a longer number is cut and
// the result is terminated in either case.
void CopyText(const std::string &text, char *out)
{
    const std::size_t n = std::min(text.size(), kIsdnNumberSize - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

// Turns a handle into its record, or traces and returns null. Callers trace their own name with a
// PLCI of 0 in that case and then return kIsdnBadConnection.
Connection *CIsdnportWnd::ValidConnection(ConnectionId id)
{
    Connection *c = m_records.connection(id);
    if (!c)
        Trace().StateTrace(2, "no valid connection");
    return c;
}

DataPipe *CIsdnportWnd::ValidDataPipe(DataPipeId id)
{
    // The reserved "no pipe" handle gets its own trace text, which tells a pipe that was never set
    // from one that has no record.
    if (id == kNoDataPipe) {
        Trace().StateTrace(2, "data pipe invalid");
        return nullptr;
    }
    DataPipe *p = m_records.pipe(id);
    if (!p)
        Trace().StateTrace(2, "no valid data pipe");
    return p;
}

// Picks a controller, records the connection and puts CONNECT_REQ. A return of 0 means that CAPI
// took the message, not that the call is up; the outcome arrives later as a CAPI message.
std::uint32_t CIsdnportWnd::Connect(Hwnd window, std::uintptr_t parameter, ConnectionId *out, char *calledNumber,
                                    char *callingNumber, std::uint8_t *calledSubaddress,
                                    std::uint8_t *callingSubaddress, std::uint32_t type)
{
    // A std::string must not be built from a null pointer, so a missing number becomes an empty
    // one.
    const std::string called = calledNumber ? calledNumber : "";
    Trace().StateTrace(1, "Connect: %s", called.c_str());
    const std::string given = callingNumber ? callingNumber : "";
    // The called number has to pass the check in every case; an empty calling number is let
    // through because an MSN is filled in further down.
    if (!IsDialableNumber(called) || (!given.empty() && !IsDialableNumber(given))) {
        Trace().StateTrace(2, "Connect: number not dialable");
        return kInvalidParameter;
    }
    // The first controller with a channel left wins. Indexes are zero-based while CAPI counts
    // controllers from 1: with free counts {0, 2} the index is 1 and the request names controller
    // 2.
    const auto free = std::find_if(m_freeBChannels.begin(), m_freeBChannels.end(), [](int n) { return n > 0; });
    if (free == m_freeBChannels.end())
        return Code(kIsdnNoFreeBChannel);
    const int controller = int(free - m_freeBChannels.begin());

    // The record has to exist before the message is coded, because its tag goes into CONNECT_REQ.
    // From here on a failure must remove it again.
    Connection &c = m_records.addConnection();
    c.window = window;
    c.parameter = parameter;
    c.type = type;
    c.controller = controller;
    c.calledNumber = called;
    // FindFreeMsn compares against the calling numbers of all records, this new one included; its
    // number is still empty at that moment, so it cannot block an MSN. The result may be empty if
    // no MSN is free.
    c.callingNumber = given.empty() ? FindFreeMsn(controller) : given;
    c.calledSubaddress = Kept(calledSubaddress);
    c.callingSubaddress = Kept(callingSubaddress);
    c.state = Outgoing;

    const ConnectRequest request{std::uint32_t(controller + 1), type, c.calledNumber, c.callingNumber,
                                 calledSubaddress, callingSubaddress};
    const std::size_t length = CodeConnectReq(Buffer(), std::uint16_t(m_applId), c.tag, request);
    Trace().StateTraceHex(5, "BC/LLC/HLC by type, CONNECT_REQ: ", m_messageBuffer.data(), length);
    const unsigned result = Put(length);
    if (result != 0) {
        // The notification reads the record, so it has to go out before removeConnection; c must
        // not be used after that.
        PostCapiNotification(c, CapiEvent::Disconnected, result);
        m_records.removeConnection(c.id);
        return result;
    }
    // The channel is booked once CAPI has accepted the request, so the failure path above has
    // nothing to give back.
    --m_freeBChannels[std::size_t(controller)];
    if (out)
        *out = c.id;
    return 0;
}

std::uint32_t CIsdnportWnd::Alert(ConnectionId connection)
{
    Connection *c = ValidConnection(connection);
    Trace().StateTrace(1, "Alert[PLCI 0x%8.8X]", c ? c->plci : 0);
    if (!c)
        return Code(kIsdnBadConnection);
    return Put(CodeAlertReq(Buffer(), std::uint16_t(m_applId), c->plci));
}

// Accepts the call with reject 0 or turns it down with another value, which is passed on unchanged
// in the response.
std::uint32_t CIsdnportWnd::AnswerConnect(ConnectionId connection, std::uint16_t reject, Hwnd window,
                                          std::uintptr_t parameter, char *connectedNumber, std::uint32_t type)
{
    Connection *c = ValidConnection(connection);
    Trace().StateTrace(1, "AnswerConnect[PLCI 0x%8.8X] reject %u", c ? c->plci : 0, reject);
    if (!c)
        return Code(kIsdnBadConnection);
    // A window of 0 keeps the one already stored, which is what CloseConnections relies on when it
    // rejects a call.
    if (window)
        c->window = window;
    c->parameter = parameter;
    std::string number;
    if (reject == 0) {
        // Without a connected number, the number that was called is reported instead. It may be
        // empty and is then sent without the dialable check.
        number = connectedNumber && *connectedNumber ? connectedNumber : c->calledNumber;
        if (!number.empty() && !IsDialableNumber(number))
            return kInvalidParameter;
    } else {
        c->state &= ~Incoming; // it will not take a channel
    }
    // Set after the number check, so a call refused with kInvalidParameter still counts as
    // unanswered and can be answered again.
    c->answered = true;
    // A CAPI response must carry the message number of the indication it answers, so the stored
    // indicationNumber is used rather than the tag.
    return Put(CodeConnectResp(Buffer(), std::uint16_t(m_applId), c->indicationNumber,
                               {c->plci, reject, type, number}));
}

std::uint32_t CIsdnportWnd::GetInfo(ConnectionId connection)
{
    Connection *c = ValidConnection(connection);
    Trace().StateTrace(1, "GetInfo[PLCI 0x%8.8X]", c ? c->plci : 0);
    if (!c)
        return Code(kIsdnBadConnection);
    return Put(CodeInfoReq(Buffer(), std::uint16_t(m_applId), c->plci, c->calledNumber));
}

std::uint32_t CIsdnportWnd::SelectBProtocol(ConnectionId connection, std::uint32_t type)
{
    Connection *c = ValidConnection(connection);
    Trace().StateTrace(1, "SelectBProtocol[PLCI 0x%8.8X] type 0x%8.8X", c ? c->plci : 0, type);
    if (!c)
        return Code(kIsdnBadConnection);
    c->type = type;
    // Type 0 is the one B protocol that can be selected on an existing connection; others are
    // turned down without a message.
    if (type != 0)
        return Code(kIsdnBProtocolNotSupported);
    const unsigned result = Put(CodeSelectBProtocolReq(Buffer(), std::uint16_t(m_applId), c->tag, c->plci));
    // The pending mark is set only after CAPI has taken the request; a refused one leaves no
    // selection to wait for.
    if (result == 0) {
        c->state |= SelectionPending;
        c->pendingType = 0;
    }
    return result;
}

// Shuts down the connection's data pipes first and then asks for the disconnect. The results of
// the pipe requests are ignored, so a failing pipe does not keep the connection open. The record
// itself stays until it is removed elsewhere.
std::uint32_t CIsdnportWnd::DisConnect(ConnectionId connection)
{
    Connection *c = ValidConnection(connection);
    Trace().StateTrace(1, "DisConnect[PLCI 0x%8.8X]", c ? c->plci : 0);
    if (!c)
        return Code(kIsdnBadConnection);
    // Works from a copy of the ids and looks each one up again, so the loop holds no iterator into
    // c->pipes and skips a pipe that has gone.
    std::vector<DataPipeId> pipes;
    for (const auto &p : c->pipes)
        pipes.push_back(p->id);
    for (DataPipeId id : pipes) {
        DataPipe *p = m_records.pipe(id);
        if (!p)
            continue;
        // A pipe that is open or being opened by this side is closed; one the other side offered
        // is still waiting for a response and is rejected with 2, keeping its stored window.
        if (p->state & (pipe_state::Active | pipe_state::OpenRequested))
            CloseDataPipe(id);
        else if (p->state & pipe_state::Incoming)
            AnswerDataPipeOpen(id, 2, 0, 0);
    }
    return Put(CodeDisconnectReq(Buffer(), std::uint16_t(m_applId), c->tag, c->plci));
}

std::uint32_t CIsdnportWnd::OpenDataPipe(ConnectionId connection, DataPipeId *out, Hwnd window,
                                         std::uintptr_t parameter)
{
    Connection *c = ValidConnection(connection);
    Trace().StateTrace(1, "OpenDataPipe[PLCI 0x%8.8X]", c ? c->plci : 0);
    if (!c)
        return Code(kIsdnBadConnection);
    // Needs a connected connection without a pipe: a second pipe on the same connection is
    // refused.
    if (!c->has(Connected))
        return Code(kIsdnWrongState);
    if (!c->pipes.empty())
        return Code(kIsdnPipeExists);
    DataPipe &p = m_records.addPipe(*c);
    // Window and parameter are taken as a pair, either both from the caller or both from the
    // connection, so a parameter never reaches a window it was not meant for.
    p.window = window ? window : c->window;
    p.parameter = window ? parameter : c->parameter;
    p.state = pipe_state::OpenRequested;
    // CONNECT_B3_REQ is addressed with the PLCI because the pipe has no NCCI yet; reset and close
    // use the NCCI.
    const unsigned result = Put(CodeB3Req(Buffer(), std::uint16_t(m_applId), cmd::ConnectB3, p.tag, c->plci));
    if (result != 0) {
        // Same order as in Connect: notify while p is still valid, then drop the record.
        PostCapiNotification(p, CapiEvent::DataPipeClosed, result);
        m_records.removePipe(p.id);
        return result;
    }
    if (out)
        *out = p.id;
    return 0;
}

std::uint32_t CIsdnportWnd::AnswerDataPipeOpen(DataPipeId pipe, std::uint16_t reject, Hwnd window,
                                               std::uintptr_t parameter)
{
    DataPipe *p = ValidDataPipe(pipe);
    Trace().StateTrace(1, "AnswerDataPipeOpen[0x%8.8X] reject %u", p ? p->ncci : 0, reject);
    if (!p)
        return Code(kIsdnBadDataPipe);
    if (window) {
        p->window = window;
        p->parameter = parameter;
    }
    return Put(CodeConnectB3Resp(Buffer(), std::uint16_t(m_applId), p->indicationNumber, p->ncci, reject));
}

// Takes a raw CAPI address instead of a handle, so no record is looked up. Construct uses it with
// controller number 1.
std::uint32_t CIsdnportWnd::FacilityRequest(std::uint32_t address, std::uint16_t selector, std::uint8_t *parameter)
{
    Trace().StateTrace(1, "FacilityRequest[0x%8.8X] selector %u", address, selector);
    return Put(CodeFacilityReq(Buffer(), std::uint16_t(m_applId), address, selector, parameter));
}

std::uint32_t CIsdnportWnd::ResetDataPipe(DataPipeId pipe)
{
    DataPipe *p = ValidDataPipe(pipe);
    Trace().StateTrace(1, "ResetDataPipe[0x%8.8X]", p ? p->ncci : 0);
    if (!p)
        return Code(kIsdnBadDataPipe);
    // Only an active pipe can be reset; ResetPending is then added next to Active, not put in its
    // place.
    if (!(p->state & pipe_state::Active))
        return Code(kIsdnWrongState);
    p->state |= pipe_state::ResetPending;
    return Put(CodeB3Req(Buffer(), std::uint16_t(m_applId), cmd::ResetB3, p->tag, p->ncci));
}

// Does not ask for an active pipe, since DisConnect also calls it for one whose opening is still
// under way. The record is marked, not removed.
std::uint32_t CIsdnportWnd::CloseDataPipe(DataPipeId pipe)
{
    DataPipe *p = ValidDataPipe(pipe);
    Trace().StateTrace(1, "CloseDataPipe[0x%8.8X]", p ? p->ncci : 0);
    if (!p)
        return Code(kIsdnBadDataPipe);
    p->state |= pipe_state::CloseRequested;
    return Put(CodeB3Req(Buffer(), std::uint16_t(m_applId), cmd::DisconnectB3, p->tag, p->ncci));
}

// Sends one block. The handle is passed through in the message, and blocksInFlight counts the
// blocks CAPI has accepted.
std::uint32_t CIsdnportWnd::SendData(DataPipeId pipe, const void *data, std::uint16_t length,
                                     std::uint16_t dataHandle, std::uint16_t flags)
{
    DataPipe *p = ValidDataPipe(pipe);
    Trace().StateTrace(1, "SendData[0x%8.8X]", p ? p->ncci : 0);
    if (!p)
        return Code(kIsdnBadDataPipe);
    // With 6 blocks in flight a seventh is accepted and brings the count to 7; the next call is
    // refused until the count goes down.
    if (p->blocksInFlight >= kMaxBlocksInFlight)
        return Code(kIsdnSevenBlocksInFlight);
    // An empty block may come with a null pointer; the span built from it then has length 0 and is
    // not read.
    if (length > kMaxBlock || (length > 0 && !data))
        return kInvalidParameter;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    const unsigned result = Put(CodeDataB3Req(Buffer(), std::uint16_t(m_applId), p->ncci, length, dataHandle, flags),
                                std::span<const std::uint8_t>(bytes, length));
    if (result == 0)
        ++p->blocksInFlight;
    return result;
}

// The three number getters copy through CopyText and do not check text, which must point to a
// buffer of kIsdnNumberSize characters.
std::uint32_t CIsdnportWnd::GetCallingNumber(ConnectionId connection, char *text)
{
    Connection *c = ValidConnection(connection);
    if (!c)
        return Code(kIsdnBadConnection);
    CopyText(c->callingNumber, text);
    return 0;
}

std::uint32_t CIsdnportWnd::GetCalledNumber(ConnectionId connection, char *text)
{
    Connection *c = ValidConnection(connection);
    if (!c)
        return Code(kIsdnBadConnection);
    CopyText(c->calledNumber, text);
    return 0;
}

std::uint32_t CIsdnportWnd::GetConnectedNumber(ConnectionId connection, char *text)
{
    Connection *c = ValidConnection(connection);
    if (!c)
        return Code(kIsdnBadConnection);
    CopyText(c->connectedNumber, text);
    return 0;
}

std::uint32_t CIsdnportWnd::GetConnectionType(ConnectionId connection, std::uint32_t *type)
{
    Connection *c = ValidConnection(connection);
    if (!c)
        return Code(kIsdnBadConnection);
    if (type)
        *type = c->type;
    return 0;
}

std::uint32_t CIsdnportWnd::SetParameter(DataPipeId pipe, Hwnd window, std::uintptr_t parameter)
{
    DataPipe *p = ValidDataPipe(pipe);
    if (!p)
        return Code(kIsdnBadDataPipe);
    // The target is checked before either field is written, so a refused call leaves the old
    // window and parameter in force.
    if (!platform::targetExists(window))
        return Code(kIsdnNotAWindow);
    p->window = window;
    p->parameter = parameter;
    return 0;
}

std::uint32_t CIsdnportWnd::SetParameter(ConnectionId connection, Hwnd window, std::uintptr_t parameter)
{
    Connection *c = ValidConnection(connection);
    if (!c)
        return Code(kIsdnBadConnection);
    if (!platform::targetExists(window))
        return Code(kIsdnNotAWindow);
    c->window = window;
    c->parameter = parameter;
    return 0;
}

// Returns the value that was stored with the window; a null pointer merely tests whether the pipe
// exists.
std::uint32_t CIsdnportWnd::GetMsgParameter(DataPipeId pipe, std::uintptr_t *parameter)
{
    DataPipe *p = ValidDataPipe(pipe);
    if (!p)
        return Code(kIsdnBadDataPipe);
    if (parameter)
        *parameter = p->parameter;
    return 0;
}

std::uint32_t CIsdnportWnd::GetMsgParameter(ConnectionId connection, std::uintptr_t *parameter)
{
    Connection *c = ValidConnection(connection);
    if (!c)
        return Code(kIsdnBadConnection);
    if (parameter)
        *parameter = c->parameter;
    return 0;
}

std::uint32_t CIsdnportWnd::GetCalledSubAddress(ConnectionId connection, std::uint8_t *buffer, std::uint32_t size)
{
    Connection *c = ValidConnection(connection);
    if (!c)
        return Code(kIsdnBadConnection);
    // Asks for the full 40 bytes even if the stored struct is shorter, so the caller need not know
    // its length; the first byte copied gives it.
    if (size < kMaxStruct || !buffer)
        return Code(kIsdnBufferTooSmall);
    std::copy(c->calledSubaddress.begin(), c->calledSubaddress.end(), buffer);
    return 0;
}

std::uint32_t CIsdnportWnd::GetCallingSubAddress(ConnectionId connection, std::uint8_t *buffer, std::uint32_t size)
{
    Connection *c = ValidConnection(connection);
    if (!c)
        return Code(kIsdnBadConnection);
    if (size < kMaxStruct || !buffer)
        return Code(kIsdnBufferTooSmall);
    std::copy(c->callingSubaddress.begin(), c->callingSubaddress.end(), buffer);
    return 0;
}

} // namespace remote::isdnport
