/*
 * Simulates the ISDN network side of a CAPI link: framed bytes from application connections become
 * messages, and confirmations and indications go back through the send callback. Library commands
 * are answered at once, while requests and responses move calls through ringing, active and B3
 * states. Calls live in a map keyed by PLCI and belong to one connection at a time, and their
 * history outlives them. Data blocks may take simulated time to cross, so delayed work sits in a
 * timed queue run by bytesReceived and advanceTo. Anything that clears a call destroys its Call
 * object, so callers keep the PLCI instead.
 */
#include "sim/isdn/exchange.h"

#include <algorithm>
#include <cstring>

namespace sim::isdn {

namespace {
// IllegalController and IllegalIdentifier carry the same info value. The two names only tell the
// reader which kind of address was wrong.
constexpr std::uint16_t IllegalController = 0x2002;
constexpr std::uint16_t IllegalIdentifier = 0x2002;
constexpr std::uint16_t NotInThisState = 0x2001;
constexpr std::uint16_t IllegalCoding = 0x2007;
constexpr std::uint16_t UnknownCommand = 0x1102;
// The reject value that passes a call on to the next listener. Other non-zero values end the call.
// It is also logged for a connection that closed while a call was on offer to it.
constexpr std::uint16_t IgnoreCall = 1;
// Stands before each B3 message in both directions unless the far end has rawB3 set: sendFromPeer
// adds it and dataB3Crossed strips it.
const Bytes Layer3Header = {0x10, 0x00, 0x00};

Bytes withLayer3Header(const Bytes &message) {
    Bytes payload = Layer3Header;
    payload.insert(payload.end(), message.begin(), message.end());
    return payload;
}

// Fixed-size, zero-filled text. At most size - 1 characters are copied, so the last byte stays
// zero: "0000001" with size 8 gives seven characters and a terminator. The size must be at least
// 1, or size - 1 wraps round.
Bytes padded(const std::string &text, std::size_t size) {
    Bytes b(size, 0);
    std::memcpy(b.data(), text.data(), std::min(text.size(), size - 1));
    return b;
}

// A user-specified subaddress: A0 D0 and the characters.
Bytes subaddress(const std::string &marks) {
    // No marks must give an empty structure, not a bare A0 D0, so that it equals the subaddress of
    // a caller who sent none. Marks "12" give A0 D0 31 32.
    if (marks.empty()) return {};
    Bytes b = {0xA0, 0xD0};
    b.insert(b.end(), marks.begin(), marks.end());
    return b;
}

// The digits of a party number struct behind its type octet(s): a calling number has a
// presentation octet too, unless the type octet ends the octet group (bit 8 set).
std::string digits(const Bytes &number, bool calling) {
    // With calling false, 80 32 31 yields "21". With calling true, 00 80 32 31 has bit 8 clear in
    // its first octet, so two octets are skipped and the result is again "21".
    std::size_t from = 1;
    if (calling && !number.empty() && !(number[0] & 0x80)) from = 2;
    if (number.size() <= from) return {};
    return std::string(number.begin() + std::ptrdiff_t(from), number.end());
}

// 0x80 has bit 8 set, so the digits follow at once: "21" becomes 80 32 31.
Bytes calledNumber(const std::string &digits) {
    Bytes b = {0x80};
    b.insert(b.end(), digits.begin(), digits.end());
    return b;
}

// Bit 8 is clear in the first octet, which announces the second one. Dropping either octet would
// make a reader take a digit for a header octet or the reverse.
Bytes callingNumber(const std::string &digits) {
    Bytes b = {0x00, 0x80};
    b.insert(b.end(), digits.begin(), digits.end());
    return b;
}

// An NCCI holds its call's PLCI in the low 16 bits, so 0x00010101 and 0x0101 both lead to call
// 0x0101.
std::uint32_t plciOf(std::uint32_t address) { return address & 0xFFFF; }
} // namespace

Exchange::Exchange(ExchangeOptions options, B3Peer *peer, Send send)
    : m_options(std::move(options)), m_peer(peer), m_send(std::move(send)) {}

Exchange::~Exchange() = default;

void Exchange::bytesReceived(int id, std::span<const std::uint8_t> bytes) {
    Application &a = m_applications[id];
    // Zero means the connection has no number yet. The first bytes from a connection fix its
    // place, and offerNext offers calls to the lowest number first.
    if (!a.order) a.order = m_nextOrder++;
    a.reader.append(bytes);
    while (auto body = a.reader.next()) {
        handleBody(id, a, *body);
        // If handling the body removed this connection, the reference and its reader are gone with
        // it, so the loop must not go round again.
        if (!m_applications.count(id)) return;
    }
    // What a far end asked for while it was being served.
    m_timed.runDue(m_nowUs);
}

bool Exchange::broken(int id) const {
    auto it = m_applications.find(id);
    return it != m_applications.end() && it->second.reader.broken();
}

void Exchange::connectionClosed(int id) {
    // The application goes first, so that offerNext below can't choose it again. An id that was
    // never seen, or is already closed, changes nothing.
    if (!m_applications.erase(id)) return;
    // Nobody is left to answer these indications, so they no longer count as unanswered.
    std::erase_if(m_awaitingResponse, [&](const auto &entry) { return entry.first.first == id; });
    std::vector<std::uint32_t> owned;
    for (auto &[plci, call] : m_calls)
        if (call.connection == id) owned.push_back(plci);
    // The PLCIs were collected beforehand because the loop body erases from m_calls, which would
    // upset an iteration over the map itself.
    for (std::uint32_t plci : owned) {
        Call &call = m_calls.at(plci);
        if (call.state == CallState::Offered) {
            // Nobody is left to answer for it here: the next listener gets it.
            m_history[call.record].offers.emplace_back(id, IgnoreCall);
            offerNext(call);
            continue;
        }
        // No indication is sent, as the connection is closed, but a peer whose link was up still
        // gets its callDown.
        b3Down(call, false);
        m_history[call.record].clearedWith = NormalClearing;
        m_calls.erase(plci);
    }
}

std::vector<LoggedMessage> Exchange::unansweredIndications() const {
    std::vector<LoggedMessage> out;
    // The map holds indexes into m_record, so that record may only grow at its end. Removing or
    // reordering entries would make the indexes point at other messages.
    for (const auto &[key, index] : m_awaitingResponse) out.push_back(m_record[index]);
    return out;
}

// --- what the applications send ---------------------------------------------------------------

void Exchange::handleBody(int id, Application &a, const Bytes &body) {
    auto m = parseBody(body);
    if (!m) return;  // too short to be a message; the library never sends one
    if (m->subcommand == sub::Rcapi) {
        handleLibraryCommand(id, a, *m);
        return;
    }
    // Library commands have already returned, so the log and the record hold only the
    // applications' own messages. Those sent before Register are logged too, but get no answer.
    m_log.push_back(*m);
    m_record.push_back({id, true, *m});
    if (a.registered) handleMessage(id, a, *m);
}

void Exchange::handleLibraryCommand(int id, Application &a, const CapiMessage &m) {
    ParamReader r(m.params);
    const std::uint32_t controller = r.u32();
    switch (m.command) {
    case cmd::Register: {
        r.u16();  // message buffer size
        r.u16();  // MaxLogicalConnection
        const unsigned blocks = r.u16();
        a.registered = true;
        // A window of zero would keep flushB3 from ever sending a block, so zero counts as one.
        a.maxBDataBlocks = blocks ? blocks : 1;
        confirm(id, m, ParamWriter().u16(0).take());
        break;
    }
    case cmd::GetProfile: {
        // Replies on the control connection must stay within 100 bytes of body.
        const auto count = std::uint16_t(m_options.controllers.size());
        // Controller 0 asks only for the number of controllers.
        const bool known = controller == 0 || knownController(controller);
        // Controllers are numbered from 1 and the vector from 0. Controller 0 and unknown ones get
        // an empty profile, but only the unknown ones also get an error info.
        const ControllerProfile profile =
            knownController(controller) ? m_options.controllers[controller - 1] : ControllerProfile{};
        ParamWriter w;
        w.u16(known ? 0 : IllegalController).u16(count).u16(profile.bChannels)
            .u32(profile.globalOptions).u32(0x00000003).u32(0x00000003).u32(0x00000003);
        // The fields above take 22 bytes, so these 44 make 66 bytes of parameters, which leaves 34
        // of the 100 for the message header.
        w.bytes(Bytes(24 + 20, 0));
        confirm(id, m, w.take());
        break;
    }
    case cmd::GetManufacturer:
        // The leading octet is the length of the text that follows, so it must change together
        // with the padded size.
        confirm(id, m, ParamWriter().u8(64).bytes(padded("pabxsim ISDN exchange", 64)).take());
        break;
    case cmd::GetVersion:
        confirm(id, m, ParamWriter().u8(16).u32(2).u32(0).u32(1).u32(0).take());
        break;
    case cmd::GetSerialNumber:
        confirm(id, m, ParamWriter().u8(8).bytes(padded("0000001", 8)).take());
        break;
    default:
        // Every request on the control connection must be answered, or the
        // library waits for ever.
        confirm(id, m, ParamWriter().u16(UnknownCommand).take());
        break;
    }
}

void Exchange::handleMessage(int id, Application &a, const CapiMessage &m) {
    // Taken from each message, since later indications to this connection are addressed with the
    // applId stored here.
    a.applId = m.applId;
    if (m.subcommand == sub::Resp) handleResponse(id, m);
    else if (m.subcommand == sub::Req) handleRequest(id, a, m);
}

void Exchange::handleResponse(int id, const CapiMessage &m) {
    // The number alone is not enough: a response with the right number but another command leaves
    // the indication listed as unanswered. This bookkeeping is separate from the call handling
    // below, which goes by address and state.
    auto awaited = m_awaitingResponse.find({id, m.number});
    if (awaited != m_awaitingResponse.end() && m_record[awaited->second].message.command == m.command)
        m_awaitingResponse.erase(awaited);
    ParamReader r(m.params);
    const std::uint32_t address = r.u32();
    switch (m.command) {
    case cmd::Connect:
        // The state check drops a late or repeated response. Without it, a call that has already
        // been taken could be answered or rejected a second time.
        if (Call *call = callOf(id, address); call && call->state == CallState::Offered)
            connectResp(id, *call, r.u16());
        break;
    case cmd::ConnectActive:
        if (Call *call = callOf(id, address); call && call->state == CallState::Active) answered(*call);
        break;
    case cmd::ConnectB3:
        if (Call *call = b3CallOf(id, address); call && call->state == CallState::B3Offered) {
            if (r.u16() == 0) {
                b3Up(*call);
            } else {
                // The link was refused before it came up, so the call falls back to Active and the
                // peer hears nothing. The NCCI is zeroed last because the indication still has to
                // carry it.
                call->state = CallState::Active;
                indicate(id, cmd::DisconnectB3, ParamWriter().u32(call->ncci).u16(0).structure({}).take());
                call->ncci = 0;
            }
        }
        break;
    case cmd::DataB3:
        // A response frees one place in the window, and flushB3 fills it from the queue. With
        // nothing outstanding it is ignored, which keeps the count from dropping below zero.
        if (Call *call = b3CallOf(id, address); call && call->unansweredB3 > 0) {
            --call->unansweredB3;
            flushB3(*call);
        }
        break;
    default:
        break;
    }
}

void Exchange::handleRequest(int id, Application &a, const CapiMessage &m) {
    // Checked before the parameters are looked at, so a command set to be refused gets its info
    // even for a bad address, and no call changes.
    if (auto refusal = m_refusals.find(m.command); refusal != m_refusals.end()) {
        refuse(id, m, refusal->second);
        return;
    }
    switch (m.command) {
    case cmd::Listen:
        listenReq(id, a, m);
        break;
    case cmd::Connect:
        connectReq(id, m);
        break;
    case cmd::ConnectB3:
        connectB3Req(id, m);
        break;
    case cmd::DataB3:
        dataB3Req(id, m);
        break;
    case cmd::Alert:
    case cmd::Info:
    case cmd::SelectBProtocol:
    case cmd::Disconnect:
        callRequest(id, m);
        break;
    case cmd::DisconnectB3:
    case cmd::ResetB3:
        b3Request(id, m);
        break;
    case cmd::Facility: {
        ParamReader r(m.params);
        const std::uint32_t address = r.u32();
        const std::uint16_t selector = r.u16();
        // Always succeeds without looking up the address. The selector is echoed, followed by an
        // empty structure.
        confirm(id, m, ParamWriter().u32(address).u16(0).u16(selector).structure({}).take());
        break;
    }
    default:
        refuse(id, m, UnknownCommand);
        break;
    }
}

void Exchange::refuse(int id, const CapiMessage &m, std::uint16_t info) {
    ParamReader r(m.params);
    const std::uint32_t address = r.u32();
    // The confirmation must have the layout of its command. For DataB3 the handle comes before the
    // info, and the pointer and length are read only to reach that handle.
    if (m.command == cmd::DataB3) {
        r.u32();
        r.u16();
        confirm(id, m, ParamWriter().u32(address).u16(r.u16()).u16(info).take());
    } else if (m.command == cmd::Facility) {
        // Here the info comes first and the selector from the request follows it, then an empty
        // structure.
        confirm(id, m, ParamWriter().u32(address).u16(info).u16(r.u16()).structure({}).take());
    } else {
        confirm(id, m, ParamWriter().u32(address).u16(info).take());
    }
}

void Exchange::listenReq(int id, Application &a, const CapiMessage &m) {
    ParamReader r(m.params);
    // Only the low seven bits count as the controller number: 0x81 is taken as controller 1, and
    // the confirmation returns 1.
    const std::uint32_t controller = r.u32() & 0x7F;
    r.u32();  // info mask
    const std::uint32_t cipMask = r.u32();
    if (!r.ok()) {
        refuse(id, m, IllegalCoding);
        return;
    }
    if (!knownController(controller)) {
        refuse(id, m, IllegalController);
        return;
    }
    // A new mask replaces the old one for this controller. An empty mask ends the listening, so
    // offerNext passes this application over.
    if (cipMask) a.listens[controller].cipMask = cipMask;
    else a.listens.erase(controller);
    confirm(id, m, ParamWriter().u32(controller).u16(0).take());
}

void Exchange::connectReq(int id, const CapiMessage &m) {
    ParamReader r(m.params);
    const std::uint32_t controller = r.u32();
    r.u16();  // CIP value
    const Bytes called = r.structure();
    r.structure();  // calling party number
    r.structure();  // called party subaddress
    const Bytes callingSub = r.structure();
    // The values are not used, but they must be read: r.ok() then also covers the tail, and a
    // request cut short is refused as badly coded.
    for (int i = 0; i < 5; ++i) r.structure();  // B protocol, BC, LLC, HLC, additional info
    if (!r.ok()) {
        refuse(id, m, IllegalCoding);
        return;
    }
    if (!knownController(controller)) {
        refuse(id, m, IllegalController);
        return;
    }
    // Counts requests that passed the checks above, including those cleared a moment later.
    ++m_callsPlaced;
    // With no matching far end the call is still created, on the default one. The application thus
    // gets a PLCI in its confirmation first and the Disconnect indication for it afterwards.
    const std::optional<int> reached = farEndFor(called, callingSub);
    Call &call = newCall(controller, false, reached.value_or(-1));
    call.connection = id;
    // Copied because clearCall destroys the call that the reference points to.
    const std::uint32_t plci = call.plci;
    confirm(id, m, ParamWriter().u32(plci).u16(0).take());

    if (!reached) {
        clearCall(plci, WrongSubaddressReason);
        return;
    }
    // The new call is already in the map and counts itself, hence ">": with two channels, the
    // third call makes the count 3 and is cleared. placeCallToPc checks before it creates the call
    // and so uses ">=".
    if (channelsInUse(controller) > m_options.controllers[controller - 1].bChannels) {
        clearCall(plci, NoChannelReason);
        return;
    }
    const FarEndFaults &faults = farEnd(call).faults;
    switch (faults.fate) {
    case CallFate::Refuse:
        clearCall(plci, faults.refuseReason);
        return;
    // The call stays in the map and holds its channel until one side clears it.
    case CallFate::NoAnswer:
        return;
    case CallFate::Answer:
        call.state = CallState::Active;
        indicate(id, cmd::ConnectActive,
                 ParamWriter().u32(plci).structure({}).structure({}).structure({}).take());
        return;
    }
}

void Exchange::connectResp(int id, Call &call, std::uint16_t reject) {
    // Recorded before offerNext runs, because that list is what keeps the call from coming back to
    // the same application.
    m_history[call.record].offers.emplace_back(id, reject);
    if (reject == 0) {
        call.state = CallState::Active;
        indicate(id, cmd::ConnectActive,
                 ParamWriter().u32(call.plci).structure({}).structure({}).structure({}).take());
        return;
    }
    // The application is done with the call either way; an ignored one goes to the next.
    indicate(id, cmd::Disconnect, ParamWriter().u32(call.plci).u16(0).take());
    if (reject == IgnoreCall) {
        // offerNext may erase the call, so nothing may touch it after this line.
        offerNext(call);
        return;
    }
    m_history[call.record].clearedWith = reject;
    m_calls.erase(call.plci);
}

void Exchange::connectB3Req(int id, const CapiMessage &m) {
    const std::uint32_t plci = ParamReader(m.params).u32();
    Call *call = callOf(id, plci);
    if (!call || call->state != CallState::Active) {
        // A call that exists but isn't active is a state error. An unknown PLCI, or one owned by
        // another connection, is an identifier error.
        refuse(id, m, call ? NotInThisState : IllegalIdentifier);
        return;
    }
    // A call has one B3 link at most, so the upper half is always 1: PLCI 0x0101 gives NCCI
    // 0x00010101.
    call->ncci = call->plci | (1u << 16);
    // The PABX side learns of the link before the application does.
    call->state = CallState::B3Active;
    confirm(id, m, ParamWriter().u32(call->ncci).u16(0).take());
    b3Up(*call);
}

void Exchange::dataB3Req(int id, const CapiMessage &m) {
    ParamReader r(m.params);
    const std::uint32_t ncci = r.u32();
    r.u32();  // the application's 32-bit data pointer, meaningless here
    const std::uint16_t length = r.u16();
    const std::uint16_t handle = r.u16();
    // The length field must agree with the data that really came along. These errors are confirmed
    // by hand because the handle has already been read.
    if (!r.ok() || length != m.data.size()) {
        confirm(id, m, ParamWriter().u32(ncci).u16(handle).u16(IllegalCoding).take());
        return;
    }
    Call *call = b3CallOf(id, ncci);
    if (!call || call->state != CallState::B3Active) {
        confirm(id, m, ParamWriter().u32(ncci).u16(handle).u16(IllegalIdentifier).take());
        return;
    }
    // The message is copied into the action, which may run long after this request has been
    // handled. With pacing on, the confirmation therefore comes at the speed of the channel.
    afterCrossing(*call, call->toFarEnd, m.data.size(), [this, m](Call &c) { dataB3Crossed(c, m); });
}

void Exchange::dataB3Crossed(Call &call, const CapiMessage &m) {
    ParamReader r(m.params);
    const std::uint32_t ncci = r.u32();
    r.u32();
    r.u16();
    const std::uint16_t handle = r.u16();
    confirm(call.connection, m, ParamWriter().u32(ncci).u16(handle).u16(0).take());
    ++call.blocksReceived;
    // Saved before the peer is called, so that the hang-up below looks the call up by number.
    const std::uint32_t plci = call.plci;
    const bool raw = farEnd(call).rawB3;
    // A block without the header is confirmed and counted, but doesn't reach the peer unless the
    // far end is raw. For example, 10 00 00 05 hands the peer just 05.
    const bool header = m.data.size() >= Layer3Header.size() &&
                        std::equal(Layer3Header.begin(), Layer3Header.end(), m.data.begin());
    if ((raw || header) && call.peer)
        sendFromPeer(call, call.peer->received(std::span(m.data).subspan(raw ? 0 : Layer3Header.size())));
    const int hangUpAfter = farEnd(call).faults.hangUpAfterBlocks;
    // The test is for equality, so the hang-up comes at exactly that block and after the peer's
    // reply was handed over. A limit of 0 means no hang-up.
    if (hangUpAfter > 0 && call.blocksReceived == hangUpAfter) clearCall(plci, NormalClearing);
}

void Exchange::callRequest(int id, const CapiMessage &m) {
    const std::uint32_t plci = ParamReader(m.params).u32();
    Call *call = callOf(id, plci);
    if (!call) {
        refuse(id, m, IllegalIdentifier);
        return;
    }
    switch (m.command) {
    case cmd::Alert:
        if (call->state != CallState::Offered) {
            refuse(id, m, NotInThisState);
            return;
        }
        m_history[call->record].alerted = true;
        break;
    case cmd::SelectBProtocol:
        if (call->state != CallState::Active) {
            refuse(id, m, NotInThisState);
            return;
        }
        break;
    default:
        break;
    }
    // Confirmed before the call is cleared, so that the application sees its request accepted
    // ahead of the Disconnect indication.
    confirm(id, m, ParamWriter().u32(plci).u16(0).take());
    if (m.command == cmd::Disconnect) clearCall(call->plci, NormalClearing);
}

void Exchange::b3Request(int id, const CapiMessage &m) {
    const std::uint32_t ncci = ParamReader(m.params).u32();
    Call *call = b3CallOf(id, ncci);
    if (!call || call->state != CallState::B3Active) {
        refuse(id, m, IllegalIdentifier);
        return;
    }
    confirm(id, m, ParamWriter().u32(ncci).u16(0).take());
    if (m.command == cmd::ResetB3) {
        // The link starts over: what it still held is gone.
        call->waitingB3.clear();
        indicate(id, cmd::ResetB3, ParamWriter().u32(ncci).structure({}).take());
    } else {
        b3Down(*call, true);
    }
}

// --- calls --------------------------------------------------------------------------------------

Exchange::Call *Exchange::callOf(int id, std::uint32_t address) {
    auto it = m_calls.find(plciOf(address));
    return it != m_calls.end() && it->second.connection == id ? &it->second : nullptr;
}

// The whole NCCI must match, not just its PLCI part. A call without a link has NCCI 0, so zero is
// ruled out explicitly.
Exchange::Call *Exchange::b3CallOf(int id, std::uint32_t ncci) {
    Call *call = callOf(id, ncci);
    return call && call->ncci == ncci && ncci != 0 ? call : nullptr;
}

const FarEnd &Exchange::farEnd(const Call &call) {
    if (call.farEnd >= 0) return m_options.farEnds[std::size_t(call.farEnd)];
    // Index -1 stands for the default far end, rebuilt from the options on each use so that
    // setFarEndFaults also affects calls in progress. The returned reference is to one shared
    // object.
    m_defaultFarEnd.name = DefaultFarEnd;
    m_defaultFarEnd.callingSubaddress = m_options.callingSubaddress;
    m_defaultFarEnd.peer = m_peer;
    m_defaultFarEnd.faults = {m_options.fate, m_options.refuseReason, m_options.hangUpAfterBlocks};
    return m_defaultFarEnd;
}

// A called number beats a subaddress, even one listed earlier. If neither matches, the default far
// end (-1) takes the call when it has no subaddress of its own or the same one. Otherwise the
// result is empty. Blank numbers and marks are skipped, or a far end without them would catch
// calls that carry none.
std::optional<int> Exchange::farEndFor(const Bytes &called, const Bytes &callingSub) const {
    const std::string number = digits(called, false);
    for (std::size_t i = 0; i < m_options.farEnds.size(); ++i)
        if (!number.empty() && m_options.farEnds[i].number == number) return int(i);
    for (std::size_t i = 0; i < m_options.farEnds.size(); ++i) {
        const std::string &marks = m_options.farEnds[i].callingSubaddress;
        if (!marks.empty() && subaddress(marks) == callingSub) return int(i);
    }
    if (m_options.callingSubaddress.empty() || subaddress(m_options.callingSubaddress) == callingSub)
        return -1;
    return std::nullopt;
}

bool Exchange::knownController(std::uint32_t controller) const {
    return controller >= 1 && controller <= m_options.controllers.size();
}

int Exchange::channelsInUse(std::uint32_t controller) const {
    return int(std::count_if(m_calls.begin(), m_calls.end(),
                             [&](const auto &entry) { return entry.second.controller == controller; }));
}

Exchange::Call &Exchange::newCall(std::uint32_t controller, bool toPc, int farEndIndex) {
    // The PLCI's call byte wraps; one still in use is passed over.
    std::uint32_t plci = 0;
    do {
        // The controller is in the low byte and the call counter above it: controller 1 with
        // counter 1 gives 0x0101. After 255 the counter goes to 1, not 0.
        plci = controller | (m_nextPlci << 8);
        m_nextPlci = m_nextPlci % 0xFF + 1;
    } while (m_calls.count(plci));
    Call &call = m_calls[plci];
    call.plci = plci;
    call.controller = controller;
    call.toPc = toPc;
    call.farEnd = farEndIndex;
    // Needs call.farEnd to be set already, as the lookup goes by that index.
    const FarEnd &end = farEnd(call);
    // A far end with a factory gives each call a peer of its own, which lives as long as the call.
    // Otherwise calls share the configured peer, which they don't own.
    if (end.makePeer) call.ownPeer = end.makePeer();
    call.peer = call.ownPeer ? call.ownPeer.get() : end.peer;
    // An index rather than a pointer, since the history vector may move as it grows. Entries must
    // stay where they are.
    call.record = m_history.size();
    m_history.push_back({plci, toPc, end.name, {}, false, false, std::nullopt});
    return call;
}

// Returns the PLCI of the new call, or nothing and a reason when the request can't be met. A PLCI
// doesn't mean that somebody took the call: with no listener it is already over on return.
std::optional<std::uint32_t> Exchange::placeCallToPc(const CallToPc &placed, std::string *error) {
    auto fail = [&](const char *why) -> std::optional<std::uint32_t> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!knownController(placed.controller)) return fail("no such controller");
    int index = -1;
    if (!placed.farEnd.empty() && placed.farEnd != DefaultFarEnd) {
        auto it = std::find_if(m_options.farEnds.begin(), m_options.farEnds.end(),
                               [&](const FarEnd &f) { return f.name == placed.farEnd; });
        if (it == m_options.farEnds.end()) return fail("no such far end");
        index = int(it - m_options.farEnds.begin());
    } else if (placed.farEnd.empty() && !placed.callingSubaddress.empty()) {
        // No called number is passed, so only the subaddress decides. One that matches nothing
        // falls back to the default far end instead of failing.
        index = farEndFor({}, subaddress(placed.callingSubaddress)).value_or(-1);
    }
    if (channelsInUse(placed.controller) >= m_options.controllers[placed.controller - 1].bChannels)
        return fail("no free B channel");
    Call &call = newCall(placed.controller, true, index);
    call.state = CallState::Offered;
    const std::string &marks =
        placed.callingSubaddress.empty() ? farEnd(call).callingSubaddress : placed.callingSubaddress;
    ParamWriter w;
    w.u32(call.plci).u16(placed.cip).structure(calledNumber(placed.called))
        .structure(callingNumber(placed.calling)).structure({}).structure(subaddress(marks));
    for (int i = 0; i < 4; ++i) w.structure({});  // BC, LLC, HLC, additional info
    // Kept with the call so that offerNext can send the same indication to one listener after
    // another.
    call.connectInd = w.take();
    // Copied first, as offerNext may erase the call.
    const std::uint32_t plci = call.plci;
    offerNext(call);
    return plci;
}

void Exchange::placeCallToPcSoon(CallToPc call) {
    // Runs with the next pass over the timed queue, not within the caller. The result is dropped,
    // so a call that can't be placed leaves no trace.
    m_timed.at(m_nowUs, [this, call = std::move(call)] { placeCallToPc(call); });
}

void Exchange::offerNext(Call &call) {
    // The stored indication starts with the four-byte PLCI, and the CIP value comes right after
    // it.
    const std::uint16_t cip = ParamReader(std::span(call.connectInd).subspan(4)).u16();
    const auto &offers = m_history[call.record].offers;
    std::optional<std::pair<std::uint64_t, int>> next;
    for (const auto &[id, a] : m_applications) {
        auto listen = a.listens.find(call.controller);
        if (listen == a.listens.end()) continue;
        const std::uint32_t mask = listen->second.cipMask;
        // Bit 0 accepts any CIP value, otherwise the bit with the number of the CIP must be set:
        // CIP 16 needs 0x00010000. Values of 32 and up are kept away from the shift, which would
        // be undefined for them.
        if (!(mask & 1u) && !(cip < 32 && (mask & (1u << cip)))) continue;
        const bool offered = std::any_of(offers.begin(), offers.end(),
                                         [&, id = id](const auto &o) { return o.first == id; });
        // Among the listeners not yet tried, the one connected longest wins.
        if (!offered && (!next || a.order < next->first)) next = std::pair(a.order, id);
    }
    if (!next) {
        // Nobody took the call: it is over for the far end.
        m_history[call.record].clearedWith = NormalClearing;
        m_calls.erase(call.plci);
        return;
    }
    call.connection = next->second;
    indicate(call.connection, cmd::Connect, call.connectInd);
}

// Runs once the application has acknowledged the active call. For a call to the PC, Refuse clears
// it only now, after it was picked up, and NoAnswer leaves it active without a link. The call may
// be gone on return.
void Exchange::answered(Call &call) {
    const FarEnd &end = farEnd(call);
    if (call.toPc) {
        if (end.faults.fate == CallFate::Refuse) clearCall(call.plci, end.faults.refuseReason);
        else if (end.faults.fate == CallFate::Answer) farEndOpensB3(call);
    } else if (end.opensB3) {
        farEndOpensB3(call);
    }
}

void Exchange::farEndOpensB3(Call &call) {
    // NCCI and state are set before the indication goes out, because a ConnectB3 response counts
    // only if both match.
    call.ncci = call.plci | (1u << 16);
    call.state = CallState::B3Offered;
    indicate(call.connection, cmd::ConnectB3, ParamWriter().u32(call.ncci).structure({}).take());
}

void Exchange::b3Up(Call &call) {
    call.state = CallState::B3Active;
    // A fresh serial marks this link. Delayed work compares it, so blocks from an earlier link on
    // the same PLCI are dropped.
    call.serial = m_nextSerial++;
    call.unansweredB3 = 0;
    call.waitingB3.clear();
    call.blocksReceived = 0;
    call.toFarEnd = {};
    call.toApplication = {};
    m_history[call.record].b3Up = true;
    // Crossings dropped with an old link never count themselves down, so the counter has to start
    // again from zero.
    call.b3Crossing = 0;
    call.clearWith.reset();
    // The peer's first messages are fetched before the application is told, but sent after it, so
    // that no data arrives ahead of ConnectB3Active.
    std::vector<Bytes> first = call.peer ? call.peer->callUp() : std::vector<Bytes>{};
    indicate(call.connection, cmd::ConnectB3Active, ParamWriter().u32(call.ncci).structure({}).take());
    sendFromPeer(call, std::move(first));
}

void Exchange::b3Down(Call &call, bool tellApplication) {
    if (call.state != CallState::B3Active && call.state != CallState::B3Offered) return;
    const bool wasUp = call.state == CallState::B3Active;
    // Held-back data would reach an application that has already let the link go.
    call.waitingB3.clear();
    // Orphans whatever is still crossing, as its saved serial no longer matches.
    call.serial = 0;
    call.state = CallState::Active;
    if (tellApplication)
        indicate(call.connection, cmd::DisconnectB3, ParamWriter().u32(call.ncci).u16(0).structure({}).take());
    call.ncci = 0;
    // A link that was only offered never reached callUp, so it gets no callDown either.
    if (wasUp && call.peer) call.peer->callDown();
}

// An unknown PLCI is ignored, so clearing twice does no harm. The application hears of the link
// going down first and of the call second, and the call is already out of the map when that last
// indication is sent.
void Exchange::clearCall(std::uint32_t plci, std::uint16_t reason) {
    auto it = m_calls.find(plci);
    if (it == m_calls.end()) return;
    Call &call = it->second;
    if (call.state == CallState::Offered) {
        // The far end gave up before anyone answered.
        call.state = CallState::Ringing;
    }
    b3Down(call, true);
    m_history[call.record].clearedWith = reason;
    const int id = call.connection;
    m_calls.erase(it);
    if (id >= 0) indicate(id, cmd::Disconnect, ParamWriter().u32(plci).u16(reason).take());
}

void Exchange::hangUp() {
    std::vector<std::uint32_t> plcis;
    // A copy of the keys, because clearCall erases from the map.
    for (const auto &[plci, call] : m_calls) plcis.push_back(plci);
    for (std::uint32_t plci : plcis) clearCall(plci, NormalClearing);
}

bool Exchange::hangUp(std::uint32_t plci, std::uint16_t reason) {
    if (!m_calls.count(plci)) return false;
    clearCall(plci, reason);
    return true;
}

void Exchange::refuseRequests(std::uint8_t command, std::uint16_t info) {
    if (info) m_refusals[command] = info;
    else m_refusals.erase(command);
}

bool Exchange::setFarEndFaults(const std::string &name, const FarEndFaults &faults) {
    if (name == DefaultFarEnd) {
        // The default far end has no entry in the list. Its faults are stored in the options, from
        // which farEnd() rebuilds it.
        m_options.fate = faults.fate;
        m_options.refuseReason = faults.refuseReason;
        m_options.hangUpAfterBlocks = faults.hangUpAfterBlocks;
        return true;
    }
    for (FarEnd &end : m_options.farEnds) {
        if (end.name != name) continue;
        end.faults = faults;
        return true;
    }
    return false;
}

// --- B3 data and the clock ------------------------------------------------------------------------

void Exchange::sendFromPeer(Call &call, std::vector<Bytes> messages) {
    const bool raw = farEnd(call).rawB3;
    for (Bytes &message : messages) sendB3(call, raw ? std::move(message) : withLayer3Header(message));
    // The peer is asked after each batch whether it wants to clear, until it names a reason. That
    // reason then stays until the next link comes up.
    if (call.peer && !call.clearWith) {
        call.clearWith = call.peer->clearsWith();
        clearWhenDelivered(call);
    }
}

void Exchange::clearWhenDelivered(Call &call) {
    // The clearing waits until nothing is crossing, queued or unanswered, so the application has
    // responded to the peer's last message first. It is tried again on each flush.
    if (!call.clearWith || call.b3Crossing > 0 || !call.waitingB3.empty() || call.unansweredB3 > 0) return;
    // Not from inside the handling of this call's own messages, which still hold it.
    const std::uint32_t plci = call.plci;
    // The clearing may be queued more than once, or the link may have changed by the time it runs.
    // Finding no call, or another serial, makes it do nothing.
    const std::uint64_t serial = call.serial;
    const std::uint16_t reason = *call.clearWith;
    m_timed.at(m_nowUs, [this, plci, serial, reason] {
        auto it = m_calls.find(plci);
        if (it != m_calls.end() && it->second.serial == serial) clearCall(plci, reason);
    });
}

void Exchange::sendB3(Call &call, Bytes payload) {
    CapiMessage m;
    m.command = cmd::DataB3;
    m.subcommand = sub::Ind;
    // The message number and applId are left for flushB3 to fill in, so that numbers follow the
    // order of sending.
    m.params = ParamWriter().u32(call.ncci).u32(0).u16(std::uint16_t(payload.size()))
                   .u16(m_nextDataHandle++).u16(0).u64(0).take();
    m.data = std::move(payload);
    const std::size_t bytes = m.data.size();
    // Counted before the crossing starts, because without pacing the action runs at once and takes
    // it off again.
    ++call.b3Crossing;
    afterCrossing(call, call.toApplication, bytes, [this, m = std::move(m)](Call &c) {
        --c.b3Crossing;
        c.waitingB3.push_back(m);
        flushB3(c);
    });
}

void Exchange::flushB3(Call &call) {
    // The library has a receive buffer per block in the window; one more and
    // it stops delivering.
    const unsigned window = m_applications.count(call.connection)
                                ? m_applications.at(call.connection).maxBDataBlocks : 1;
    // With a window of 2 and five blocks waiting, two go out and the third leaves when one of them
    // is answered.
    while (!call.waitingB3.empty() && call.unansweredB3 < window) {
        CapiMessage m = std::move(call.waitingB3.front());
        call.waitingB3.pop_front();
        ++call.unansweredB3;
        m.applId = m_applications.count(call.connection) ? m_applications.at(call.connection).applId : 0;
        m.number = m_nextNumber++;
        // The index is that of the entry pushed on the next line, so these two lines must keep
        // their order.
        m_awaitingResponse[{call.connection, m.number}] = m_record.size();
        m_record.push_back({call.connection, false, m});
        sendMessage(call.connection, m);
    }
    // This is where the last response leads to a clearing that the peer asked for earlier.
    clearWhenDelivered(call);
}

void Exchange::afterCrossing(Call &call, BChannelPacer &direction, std::size_t bytes,
                             std::function<void(Call &)> action) {
    // Without pacing the action runs inside this call, so callers must be ready for its effects as
    // soon as it returns.
    if (!m_options.pace) {
        action(call);
        return;
    }
    const std::uint32_t plci = call.plci;
    const std::uint64_t serial = call.serial;
    // The Call is looked up again when the time comes, since a saved reference could be dangling
    // by then. If the call or the link has gone, the action is dropped, and for a data request its
    // confirmation too.
    m_timed.at(direction.crossed(m_nowUs, bytes), [this, plci, serial, action = std::move(action)] {
        auto it = m_calls.find(plci);
        if (it == m_calls.end() || it->second.serial != serial || it->second.state != CallState::B3Active)
            return;
        action(it->second);
    });
}

void Exchange::advanceTo(std::int64_t nowUs) {
    // The clock never runs backwards: an earlier time leaves it where it is, but work that is due
    // still runs.
    m_nowUs = std::max(m_nowUs, nowUs);
    m_timed.runDue(m_nowUs);
}

// --- sending ------------------------------------------------------------------------------------

void Exchange::confirm(int id, const CapiMessage &request, Bytes params) {
    CapiMessage m;
    m.applId = request.applId;
    m.command = request.command;
    m.subcommand = request.subcommand == sub::Rcapi ? sub::Rcapi : sub::Conf;
    if (request.subcommand == sub::Rcapi) ++m.command;  // REGISTER F2 FF -> F3 FF, ...
    m.number = request.number;
    m.params = std::move(params);
    if (request.subcommand != sub::Rcapi) m_record.push_back({id, false, m});
    sendMessage(id, m);
}

void Exchange::indicate(int id, std::uint8_t command, Bytes params, Bytes data) {
    CapiMessage m;
    auto a = m_applications.find(id);
    m.applId = a != m_applications.end() ? a->second.applId : 0;
    m.command = command;
    m.subcommand = sub::Ind;
    m.number = m_nextNumber++;
    m.params = std::move(params);
    m.data = std::move(data);
    // Entered before the message is sent, with the index of the record entry added next, so that a
    // response finds its indication waiting.
    m_awaitingResponse[{id, m.number}] = m_record.size();
    m_record.push_back({id, false, m});
    sendMessage(id, m);
}

void Exchange::sendMessage(int id, const CapiMessage &m) { m_send(id, frame(encodeBody(m))); }

} // namespace sim::isdn
