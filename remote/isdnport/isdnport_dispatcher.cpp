// The dispatcher: every message CAPI hands the port is matched to its records,
// answered as CAPI 2.0 requires, and told to the users as "CAPI notification".
#include "remote/isdnport/isdnport_wnd.h"
#include "remote/isdnport/port_indications.h"
#include "remote/isdnport/port_messages.h"
#include "remote/isdnport/port_trace.h"

#include "platform/messaging.h"
#include "protocol/capi/capi_message.h"
#include "remote/statview/shared_messages.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace remote::isdnport {
namespace {

namespace cmd = protocol::capi::command;
namespace sub = protocol::capi::subcommand;
using namespace connection_state;

// One number for command and subcommand, usable as a case label and built to match header->key():
// CONNECT_IND, 0x02 and 0x82, gives 0x0282.
constexpr unsigned Key(std::uint8_t command, std::uint8_t subcommand) { return command * 256u + subcommand; }

std::vector<std::uint8_t> WholeStruct(const std::vector<std::uint8_t> &content)
{
    // The record keeps the struct with its length byte, at most 40 bytes; one of
    // length 1 (a type octet alone) counts as empty.
    if (content.size() <= 1)
        return {0};
    std::vector<std::uint8_t> whole{std::uint8_t(std::min<std::size_t>(content.size(), 255))};
    whole.insert(whole.end(), content.begin(), content.end());
    if (whole.size() > 40)
        whole.resize(40);
    return whole;
}

void TraceIfNotEmpty(const char *name, const std::vector<std::uint8_t> &content)
{
    if (!content.empty())
        Trace().StateTraceHex(2, name, content.data(), content.size());
}

void Illegal() { Trace().StateTrace(2, "ERROR: illegal message !!!"); }

// The events carry the user's message parameter, which may be an address, or the
// receive record's address: they go to targets of this process only.
bool IsTargetOfThisProcess(platform::Handle window)
{
    if (!platform::targetExists(window))
        return false;
    if (platform::targetProcessId(window) == getpid())
        return true;
    Trace().StateTrace(2, "CAPI notification for a window of another process dropped");
    return false;
}

} // namespace

void CIsdnportWnd::PostCapiNotification(const Connection &c, CapiEvent event, unsigned value)
{
    Trace().StateTrace(1, "PostCapiNotification[Connection 0x%8.8X]: event %u value 0x%4.4X",
                       static_cast<unsigned>(c.id), unsigned(event), value & 0xFFFF);
    if (!IsTargetOfThisProcess(c.window))
        return;
    // A new call is announced by its id, which the listener needs to answer it; later events carry
    // the parameter kept in the connection's record.
    const platform::LParam lParam =
        event == CapiEvent::IncomingCall ? platform::LParam(c.id) : platform::LParam(c.parameter);
    platform::postMessage(c.window, statview::SharedMessages().capiNotification,
                          MakeCapiNotification(event, std::uint16_t(value)), lParam);
}

void CIsdnportWnd::PostCapiNotification(const DataPipe &p, CapiEvent event, unsigned value)
{
    Trace().StateTrace(1, "PostCapiNotification[DataPipe 0x%8.8X]: event %u value 0x%4.4X",
                       static_cast<unsigned>(p.id), unsigned(event), value & 0xFFFF);
    if (!IsTargetOfThisProcess(p.window))
        return;
    // A pipe opened by the far end starts with its connection's parameter, which would not tell it
    // from other pipes of that connection; so DataPipeOpen carries the pipe's id instead.
    const platform::LParam lParam =
        event == CapiEvent::DataPipeOpen ? platform::LParam(p.id) : platform::LParam(p.parameter);
    platform::postMessage(p.window, statview::SharedMessages().capiNotification,
                          MakeCapiNotification(event, std::uint16_t(value)), lParam);
}

// Expects the caller to have filled m_receiveRecord for this event; what goes in lParam is the
// address of that one record, which the next data event overwrites.
void CIsdnportWnd::SendDataEvent(const DataPipe &p, CapiEvent event, unsigned value)
{
    Trace().StateTrace(1, "SendCapiNotification[DataPipe 0x%8.8X]: event %u", static_cast<unsigned>(p.id),
                       unsigned(event));
    // The record lives in this object: the event is sent, never posted, so the
    // target handles it before the next message.
    if (!IsTargetOfThisProcess(p.window))
        return;
    platform::sendMessage(p.window, statview::SharedMessages().capiNotification,
                          MakeCapiNotification(event, std::uint16_t(value)),
                          platform::LParam(reinterpret_cast<std::intptr_t>(&m_receiveRecord)));
}

// Gives the B channel back to the controller's counter and then removes the record. The counter
// comes first because it needs the record's state and controller. The reference is dead
// afterwards, so callers post their notification before this call.
void CIsdnportWnd::DeleteConnection(Connection &c)
{
    if (c.holdsChannel() && c.controller >= 0 && c.controller < int(m_freeBChannels.size()))
        ++m_freeBChannels[std::size_t(c.controller)];
    m_records.removeConnection(c.id);
}

void CIsdnportWnd::DeleteDataPipe(DataPipe &p) { m_records.removePipe(p.id); }

// Returns what Put returns; several cases pass it on as the value of their notification, so the
// user learns whether the answer went out.
unsigned CIsdnportWnd::Respond(std::uint8_t command, std::uint16_t number, std::uint32_t address)
{
    return Put(CodeAddressResp(Buffer(), std::uint16_t(m_applId), command, number, address));
}

// Handles one message from CAPI. The header is decoded first, then the info of a confirmation,
// then the records are looked up by address; the switch picks the case by command and subcommand.
// Connection and pipe may be absent, for a late message for instance, so they are checked before
// use. Messages that need more work go to the On... methods.
void CIsdnportWnd::Dispatch(const platform::capi::Message &message)
{
    const auto &m = message.bytes;
    Trace().StateTrace(1, "CAPI notification message [wAppId 0x%4.4X]:", m_applId);
    const auto header = DecodeHeader(m);
    if (!header) {
        Trace().StateTraceHex(2, "malformed CAPI message: ", m.data(), m.size());
        return;
    }
    const char *name = protocol::capi::MessageName(header->command, header->subcommand);
    const auto conf = header->subcommand == sub::Conf ? DecodeConf(m) : std::nullopt;
    Trace().StateTrace(2, "%s [0x%8.8X] info 0x%4.4X", name ? name : "unknown message", header->address,
                       conf ? conf->info : 0);
    // From here on a confirmation has its conf, which the DATA_B3_CONF case relies on when it
    // reads the data handle.
    if (header->subcommand == sub::Conf && !conf) {
        Trace().StateTraceHex(2, "malformed CAPI message: ", m.data(), m.size());
        return;
    }
    const std::uint16_t info = conf ? conf->info : 0;
    const std::uint16_t number = header->number;
    const std::uint32_t address = header->address;
    // In CAPI 2.0 an NCCI has its PLCI in the low 16 bits, so the address of a B3 message leads to
    // the connection as well as to the pipe.
    Connection *c = m_records.connectionByPlci(address);
    DataPipe *p = c ? PortRecords::pipeByNcci(*c, address) : nullptr;

    switch (header->key()) {
    case Key(cmd::Alert, sub::Conf):
    case Key(cmd::Info, sub::Conf):
        if (info != 0)
            ErrorTrace(info);
        break;
    case Key(cmd::Connect, sub::Conf):
        // The address is new to the records at this point, so c is of no use; the method finds the
        // call by its message number.
        OnConnectConf(m, number);
        break;
    case Key(cmd::Connect, sub::Ind):
        OnConnectInd(m, number, address);
        break;
    case Key(cmd::ConnectActive, sub::Ind):
        if (!c) {
            // CAPI waits for the answer all the same.
            Illegal();
            Respond(cmd::ConnectActive, number, address);
            break;
        }
        OnConnectActiveInd(m, *c, number);
        break;
    case Key(cmd::Disconnect, sub::Conf):
        if (!c)
            Illegal();
        else
            OnDisconnectConf(info, *c);
        break;
    case Key(cmd::Disconnect, sub::Ind):
        OnDisconnectInd(m, c, number, address);
        break;
    case Key(cmd::Listen, sub::Conf):
        if (info != 0) {
            ErrorTrace(info);
            // A listen request belongs to no connection, so its failure goes straight to the
            // listener, with the message's address in place of a parameter.
            if (platform::targetExists(m_listener))
                platform::postMessage(m_listener, statview::SharedMessages().capiNotification,
                                      MakeCapiNotification(CapiEvent::ErrListen, info), platform::LParam(address));
        }
        break;
    case Key(cmd::Info, sub::Ind): {
        const auto ind = DecodeInfoInd(m);
        if (!c)
            Illegal();
        else if (!ind || ind->element.empty())
            Trace().StateTrace(2, "Info element: empty");
        else
            Trace().StateTraceHex(2, "Info element: ", ind->element.data(), ind->element.size());
        Respond(cmd::Info, number, address);
        break;
    }
    case Key(cmd::SelectBProtocol, sub::Conf):
        if (!c) {
            Illegal();
            break;
        }
        // The requested type takes effect once CAPI has accepted it; after a refusal the old one
        // stays. The pending mark goes in both cases, and the user is told the result in both.
        if (info == 0)
            c->type = c->pendingType;
        else
            ErrorTrace(info);
        c->state &= ~SelectionPending;
        PostCapiNotification(*c, CapiEvent::BProtocolSelected, info);
        break;
    case Key(cmd::Facility, sub::Conf):
    case Key(cmd::Facility, sub::Ind): {
        const bool confirmation = header->subcommand == sub::Conf;
        const auto facility = DecodeFacility(m, confirmation);
        if (confirmation && info != 0)
            ErrorTrace(info);
        if (facility) {
            Trace().StateTrace(2, "Facility selector %u", facility->selector);
            TraceIfNotEmpty("Facility parameter: ", facility->parameter);
        }
        // A confirmation takes no response; an indication gets one with its own selector, or 0 if
        // it could not be decoded.
        if (!confirmation)
            Put(CodeFacilityResp(Buffer(), std::uint16_t(m_applId), number, address,
                                 facility ? facility->selector : 0));
        break;
    }
    case Key(cmd::ConnectB3, sub::Conf): {
        // The pipe has no NCCI before this confirmation, so it is found by the number of the
        // request; from then on its stored NCCI finds it.
        DataPipe *pipe = c ? PortRecords::openRequestedByTag(*c, number) : nullptr;
        if (!pipe) {
            Illegal();
            break;
        }
        pipe->ncci = address;
        if (info != 0) {
            // A refused pipe is gone: say so, as for a refused put.
            ErrorTrace(info);
            PostCapiNotification(*pipe, CapiEvent::DataPipeClosed, info);
            DeleteDataPipe(*pipe);
        }
        break;
    }
    case Key(cmd::ConnectB3, sub::Ind): {
        if (!c) {
            // Refused, so the far end does not wait for ever.
            Illegal();
            Put(CodeConnectB3Resp(Buffer(), std::uint16_t(m_applId), number, address, 2));
            break;
        }
        // The answer is left to the user: the message number is kept in the record for it, and
        // until then the pipe reports to its connection's window.
        DataPipe &pipe = m_records.addPipe(*c);
        pipe.indicationNumber = number;
        pipe.ncci = address;
        pipe.window = c->window;
        pipe.parameter = c->parameter;
        pipe.state = pipe_state::Incoming;
        PostCapiNotification(pipe, CapiEvent::DataPipeOpen, 0);
        break;
    }
    case Key(cmd::ConnectB3Active, sub::Ind): {
        // Sent before the pipe is looked at, so that CAPI gets its answer for an unknown pipe too.
        const unsigned result = Respond(cmd::ConnectB3Active, number, address);
        if (!p) {
            Illegal();
            break;
        }
        p->state &= ~(pipe_state::OpenRequested | pipe_state::Incoming);
        p->state |= pipe_state::Active;
        PostCapiNotification(*p, CapiEvent::DataPipeOpened, result);
        break;
    }
    case Key(cmd::DisconnectB3, sub::Conf):
        if (!p)
            Illegal();
        else if (info != 0)
            ErrorTrace(info);
        break;
    case Key(cmd::DisconnectB3, sub::Ind): {
        const auto reason = DecodeReason(m);
        if (reason && *reason != 0)
            ErrorTrace(*reason);
        const unsigned result = Respond(cmd::DisconnectB3, number, address);
        if (!p) {
            Illegal();
            break;
        }
        PostCapiNotification(*p, CapiEvent::DataPipeClosed, result);
        DeleteDataPipe(*p);
        break;
    }
    case Key(cmd::DataB3, sub::Conf):
        if (!p) {
            Trace().StateTrace(2, "no valid data pipe available");
            break;
        }
        if (p->blocksInFlight > 0)
            --p->blocksInFlight;
        if (info != 0)
            ErrorTrace(info);
        // A sent block has no data to show: the record names it by the data handle, with length
        // and flags 0.
        m_receiveRecord = {p->parameter, conf->dataHandle, 0, 0, nullptr};
        SendDataEvent(*p, CapiEvent::DataPipeSent, info);
        break;
    case Key(cmd::DataB3, sub::Ind):
        OnDataB3Ind(message, p, number, address);
        break;
    case Key(cmd::ResetB3, sub::Conf):
        if (!p) {
            Illegal();
            break;
        }
        // After a success the reset is still pending; RESET_B3_IND below ends it and tells the
        // user. A refusal brings no such end, so it is reported here.
        if (info != 0) {
            ErrorTrace(info);
            p->state &= ~pipe_state::ResetPending;
            PostCapiNotification(*p, CapiEvent::DataPipeReset, info);
        }
        break;
    case Key(cmd::ResetB3, sub::Ind): {
        const unsigned result = Respond(cmd::ResetB3, number, address);
        if (!p) {
            Illegal();
            break;
        }
        p->state &= ~pipe_state::ResetPending;
        PostCapiNotification(*p, CapiEvent::DataPipeReset, result);
        break;
    }
    case Key(cmd::ConnectB3T90Active, sub::Ind):
        Respond(cmd::ConnectB3T90Active, number, address);
        if (!p)
            Illegal();
        break;
    default:
        Trace().StateTrace(2, "command 0x%2.2X subcommand 0x%2.2X", header->command, header->subcommand);
        break;
    }
}

// Ties the PLCI to the outgoing call that was requested with this message number. It is stored
// before info is checked, and a refused call is reported and then removed with its record.
void CIsdnportWnd::OnConnectConf(const std::vector<std::uint8_t> &m, std::uint16_t number)
{
    const auto conf = DecodeConf(m);
    const auto header = DecodeHeader(m);
    Connection *c = m_records.outgoingByTag(number);
    if (!c || !conf || !header) {
        Illegal();
        return;
    }
    c->plci = header->address;
    if (conf->info != 0) {
        ErrorTrace(conf->info);
        PostCapiNotification(*c, CapiEvent::Disconnected, conf->info);
        DeleteConnection(*c);
    }
}

void CIsdnportWnd::OnConnectInd(const std::vector<std::uint8_t> &m, std::uint16_t number, std::uint32_t plci)
{
    const auto ind = DecodeConnectInd(m);
    // The low seven bits are the controller, counted from 1: PLCI 0x0201 is controller 1, index 0.
    // A value of 0 gives -1 and is ignored like a controller the port does not have.
    const int controller = int(plci & 0x7F) - 1;
    if (!ind || controller < 0 || controller >= m_controllers) {
        // Not ours to take: left to the other applications.
        Trace().StateTrace(2, "CONNECT_IND for controller %d ignored", controller + 1);
        Put(CodeConnectResp(Buffer(), std::uint16_t(m_applId), number, {plci, 1, kTypeDigitalHdlc, {}}));
        return;
    }
    Connection &c = m_records.addConnection();
    c.indicationNumber = number;
    c.controller = controller;
    c.plci = plci;
    c.type = ind->cip;
    c.calledNumber = DigitsAfter(ind->calledNumber, 1);
    c.callingNumber = CallingNumberText(ind->callingNumber);
    c.calledSubaddress = WholeStruct(ind->calledSubaddress);
    c.callingSubaddress = WholeStruct(ind->callingSubaddress);
    TraceIfNotEmpty("BC: ", ind->bc);
    TraceIfNotEmpty("LLC: ", ind->llc);
    TraceIfNotEmpty("HLC: ", ind->hlc);
    TraceIfNotEmpty("Additional info: ", ind->additionalInfo);
    // Until the user answers, the call belongs to the listener, and its own id serves as the
    // parameter, so an event before the answer still names the call.
    c.window = m_listener;
    c.parameter = static_cast<std::uintptr_t>(c.id);
    c.state = Incoming;
    Trace().StateTrace(5, "Incoming call: controller %d, PLCI 0x%8.8X, CIP %u, called %s, calling %s", controller + 1,
                       plci, ind->cip, c.calledNumber.c_str(), c.callingNumber.c_str());
    Trace().StateTraceHex(5, "Called subaddress: ", c.calledSubaddress.data(), c.calledSubaddress.size());
    Trace().StateTraceHex(5, "Calling subaddress: ", c.callingSubaddress.data(), c.callingSubaddress.size());
    PostCapiNotification(c, CapiEvent::IncomingCall, ind->cip);
}

void CIsdnportWnd::OnConnectActiveInd(const std::vector<std::uint8_t> &m, Connection &c, std::uint16_t number)
{
    if (const auto ind = DecodeConnectActiveInd(m)) {
        // A connected number has a presentation octet after its type octet, so two are skipped
        // where a called number has one.
        c.connectedNumber = DigitsAfter(ind->connectedNumber, 2);
        c.connectedSubaddress = DigitsAfter(ind->connectedSubaddress, 1);
    }
    const unsigned result = Respond(cmd::ConnectActive, number, c.plci);
    // Read before the state changes. An incoming call takes its B channel here, as it becomes
    // connected; for an outgoing one the counter is left alone at this point. DeleteConnection
    // gives back what the record holds.
    const bool wasIncoming = c.has(Incoming);
    c.state = (c.state & ~(Outgoing | Incoming)) | Connected;
    if (wasIncoming && c.controller < int(m_freeBChannels.size()))
        --m_freeBChannels[std::size_t(c.controller)];
    PostCapiNotification(c, CapiEvent::Connected, result);
}

// A success needs no action: the record stays until DISCONNECT_IND arrives and OnDisconnectInd
// removes it. After a failure the call is reported as disconnected and deleted at once.
void CIsdnportWnd::OnDisconnectConf(std::uint16_t info, Connection &c)
{
    if (info == 0)
        return;
    ErrorTrace(info);
    PostCapiNotification(c, CapiEvent::Disconnected, info);
    DeleteConnection(c);
}

// Ends a call for good: answers CAPI, tells the user and deletes the record. Without a record the
// answer is still sent.
void CIsdnportWnd::OnDisconnectInd(const std::vector<std::uint8_t> &m, Connection *c, std::uint16_t number,
                                   std::uint32_t plci)
{
    const auto reason = DecodeReason(m);
    std::uint16_t value = reason.value_or(0);
    if (value != 0)
        ErrorTrace(value);
    if (!c) {
        Illegal();
        Respond(cmd::Disconnect, number, plci);
        return;
    }
    // The user has not answered this call yet, so its CONNECT_IND is still open; it is answered
    // before the DISCONNECT_IND.
    if (c->has(Incoming) && !c->answered)
        AnswerConnect(c->id, 1, 0, c->parameter, nullptr, 2);
    const unsigned result = Respond(cmd::Disconnect, number, c->plci);
    // A failed response outranks the reason: reason 0x3490 is passed on as it is when result is 0,
    // and replaced otherwise.
    if (result != 0)
        value = std::uint16_t(result);
    PostCapiNotification(*c, CapiEvent::Disconnected, value);
    DeleteConnection(*c);
}

void CIsdnportWnd::OnDataB3Ind(const platform::capi::Message &message, DataPipe *pipe, std::uint16_t number,
                               std::uint32_t ncci)
{
    const auto ind = DecodeDataB3Ind(message.bytes);
    // Answered in every case: the library keeps an unanswered block's buffer for good.
    Put(CodeDataB3Resp(Buffer(), std::uint16_t(m_applId), number, ncci, ind ? ind->dataHandle : 0));
    if (!pipe || !ind) {
        Trace().StateTrace(2, "no valid data pipe available");
        return;
    }
    // The stated length is not relied on alone: if it says 2048 and 128 bytes came, at most 128
    // are copied, and the record gives the number copied.
    const std::size_t copied =
        std::min({std::size_t(ind->length), message.data.size(), m_receiveBuffer.size()});
    std::copy_n(message.data.begin(), copied, m_receiveBuffer.begin());
    // The record points into the port's own buffer, which the next block overwrites; the receiver
    // has to copy the data while it handles the event.
    m_receiveRecord = {pipe->parameter, ind->dataHandle, std::uint16_t(copied), ind->flags, m_receiveBuffer.data()};
    SendDataEvent(*pipe, CapiEvent::DataPipeReceive, 0);
}

} // namespace remote::isdnport
