#include "sim/isdn/exchange.h"

#include <algorithm>
#include <cstring>

namespace sim::isdn {

namespace {
constexpr std::uint32_t Controller = 1;
constexpr std::uint16_t IllegalController = 0x2002;
constexpr std::uint16_t IllegalIdentifier = 0x2002;
constexpr std::uint16_t NotInThisState = 0x2001;
constexpr std::uint16_t IllegalCoding = 0x2007;
constexpr std::uint16_t UnknownCommand = 0x1102;
const Bytes Layer3Header = {0x10, 0x00, 0x00};

// Replies on the control connection must stay within 100 bytes of body.
Bytes profile() {
    ParamWriter w;
    w.u16(1).u16(2).u32(0x00000001).u32(0x00000003).u32(0x00000003).u32(0x00000003);
    w.bytes(Bytes(24 + 20, 0));
    return w.take();
}

Bytes withLayer3Header(const Bytes &message) {
    Bytes payload = Layer3Header;
    payload.insert(payload.end(), message.begin(), message.end());
    return payload;
}

Bytes padded(const std::string &text, std::size_t size) {
    Bytes b(size, 0);
    std::memcpy(b.data(), text.data(), std::min(text.size(), size - 1));
    return b;
}
} // namespace

Exchange::Exchange(ExchangeOptions options, B3Peer *peer, Send send)
    : m_options(std::move(options)), m_peer(peer), m_send(std::move(send)) {}

void Exchange::bytesReceived(int id, std::span<const std::uint8_t> bytes) {
    Connection &c = m_connections[id];
    c.reader.append(bytes);
    while (auto body = c.reader.next()) handleBody(id, c, *body);
}

bool Exchange::broken(int id) const {
    auto it = m_connections.find(id);
    return it != m_connections.end() && it->second.reader.broken();
}

void Exchange::connectionClosed(int id) {
    auto it = m_connections.find(id);
    if (it == m_connections.end()) return;
    if (it->second.call == CallState::B3Active && m_peer) m_peer->callDown();
    m_connections.erase(it);
}

void Exchange::hangUp() {
    for (auto &[id, c] : m_connections) {
        if (c.call == CallState::None) continue;
        if (c.call == CallState::B3Active)
            indicate(id, c, cmd::DisconnectB3, ParamWriter().u32(c.ncci).u16(0).structure({}).take());
        clearCall(id, c, NormalClearing);
    }
}

void Exchange::handleBody(int id, Connection &c, const Bytes &body) {
    auto m = parseBody(body);
    if (!m) return;  // too short to be a message; the library never sends one
    if (m->subcommand == sub::Rcapi) {
        handleLibraryCommand(id, c, *m);
        return;
    }
    m_log.push_back(*m);
    if (c.application) handleMessage(id, c, *m);
}

void Exchange::handleLibraryCommand(int id, Connection &c, const CapiMessage &m) {
    ParamReader r(m.params);
    const std::uint32_t controller = r.u32();
    switch (m.command) {
    case cmd::Register: {
        r.u16();  // message buffer size
        r.u16();  // MaxLogicalConnection
        const unsigned blocks = r.u16();
        c.application = true;
        c.maxBDataBlocks = blocks ? blocks : 1;
        confirm(id, m, ParamWriter().u16(0).take());
        break;
    }
    case cmd::GetProfile:
        confirm(id, m, ParamWriter().u16(controller <= Controller ? 0 : IllegalController)
                           .bytes(profile()).take());
        break;
    case cmd::GetManufacturer:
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

void Exchange::handleMessage(int id, Connection &c, const CapiMessage &m) {
    c.applId = m.applId;
    ParamReader r(m.params);
    if (m.subcommand == sub::Resp) {
        const std::uint32_t address = r.u32();
        if (m.command == cmd::DataB3 && address == c.ncci && c.unansweredB3 > 0) {
            --c.unansweredB3;
            flushB3(id, c);
        }
        if (m.command == cmd::Disconnect && address == c.plci) c.call = CallState::None;
        return;
    }
    if (m.subcommand != sub::Req) return;
    switch (m.command) {
    case cmd::Connect:
        connectReq(id, c, m);
        break;
    case cmd::ConnectB3: {
        const std::uint32_t plci = r.u32();
        if (c.call != CallState::Active || plci != c.plci) {
            confirm(id, m, ParamWriter().u32(plci).u16(NotInThisState).take());
            break;
        }
        c.ncci = c.plci | (1u << 16);
        c.call = CallState::B3Active;
        // The PABX side learns of the call before the application does.
        std::vector<Bytes> first = m_peer ? m_peer->callUp() : std::vector<Bytes>{};
        confirm(id, m, ParamWriter().u32(c.ncci).u16(0).take());
        indicate(id, c, cmd::ConnectB3Active, ParamWriter().u32(c.ncci).structure({}).take());
        for (Bytes &message : first) sendB3(id, c, withLayer3Header(message));
        break;
    }
    case cmd::DataB3:
        dataB3Req(id, c, m);
        break;
    case cmd::DisconnectB3: {
        const std::uint32_t ncci = r.u32();
        const bool up = c.call == CallState::B3Active && ncci == c.ncci;
        confirm(id, m, ParamWriter().u32(ncci).u16(up ? 0 : IllegalIdentifier).take());
        if (up) {
            c.call = CallState::Active;
            indicate(id, c, cmd::DisconnectB3, ParamWriter().u32(ncci).u16(0).structure({}).take());
        }
        break;
    }
    case cmd::Disconnect:
        disconnectReq(id, c, m);
        break;
    case cmd::Listen:
        confirm(id, m, ParamWriter().u32(r.u32()).u16(0).take());
        break;
    default:
        confirm(id, m, ParamWriter().u32(r.u32()).u16(UnknownCommand).take());
        break;
    }
}

void Exchange::connectReq(int id, Connection &c, const CapiMessage &m) {
    ParamReader r(m.params);
    const std::uint32_t controller = r.u32();
    r.u16();  // CIP value
    r.structure();  // called party number
    r.structure();  // calling party number
    r.structure();  // called party subaddress
    const Bytes callingSub = r.structure();
    for (int i = 0; i < 5; ++i) r.structure();  // B protocol, BC, LLC, HLC, additional info
    if (!r.ok()) {
        confirm(id, m, ParamWriter().u32(controller).u16(IllegalCoding).take());
        return;
    }
    if (controller != Controller) {
        confirm(id, m, ParamWriter().u32(controller).u16(IllegalController).take());
        return;
    }
    if (c.call != CallState::None) {
        confirm(id, m, ParamWriter().u32(controller).u16(NotInThisState).take());
        return;
    }
    ++m_callsPlaced;
    c.callSerial = m_nextCallSerial++;
    c.plci = Controller | (m_nextPlci++ << 8);
    c.call = CallState::Ringing;
    c.unansweredB3 = 0;
    c.waitingB3.clear();
    c.blocksReceived = 0;
    c.toFarEnd = {};
    c.toApplication = {};
    confirm(id, m, ParamWriter().u32(c.plci).u16(0).take());

    if (!m_options.callingSubaddress.empty()) {
        Bytes expected = {0xA0, 0xD0};
        expected.insert(expected.end(), m_options.callingSubaddress.begin(),
                        m_options.callingSubaddress.end());
        if (callingSub != expected) {
            clearCall(id, c, WrongSubaddressReason);
            return;
        }
    }
    switch (m_options.fate) {
    case CallFate::Refuse:
        clearCall(id, c, m_options.refuseReason);
        return;
    case CallFate::NoAnswer:
        return;
    case CallFate::Answer:
        c.call = CallState::Active;
        indicate(id, c, cmd::ConnectActive,
                 ParamWriter().u32(c.plci).structure({}).structure({}).structure({}).take());
        return;
    }
}

void Exchange::dataB3Req(int id, Connection &c, const CapiMessage &m) {
    ParamReader r(m.params);
    const std::uint32_t ncci = r.u32();
    r.u32();  // the application's 32-bit data pointer, meaningless here
    const std::uint16_t length = r.u16();
    const std::uint16_t handle = r.u16();
    if (!r.ok() || length != m.data.size()) {
        confirm(id, m, ParamWriter().u32(ncci).u16(handle).u16(IllegalCoding).take());
        return;
    }
    if (c.call != CallState::B3Active || ncci != c.ncci) {
        confirm(id, m, ParamWriter().u32(ncci).u16(handle).u16(IllegalIdentifier).take());
        return;
    }
    afterCrossing(id, c, c.toFarEnd, m.data.size(),
                  [this, id, m](Connection &call) { dataB3Crossed(id, call, m); });
}

void Exchange::dataB3Crossed(int id, Connection &c, const CapiMessage &m) {
    ParamReader r(m.params);
    const std::uint32_t ncci = r.u32();
    r.u32();
    r.u16();
    const std::uint16_t handle = r.u16();
    confirm(id, m, ParamWriter().u32(ncci).u16(handle).u16(0).take());
    ++c.blocksReceived;
    const bool header = m.data.size() >= Layer3Header.size() &&
                        std::equal(Layer3Header.begin(), Layer3Header.end(), m.data.begin());
    if (header && m_peer) {
        for (Bytes &reply : m_peer->received(std::span(m.data).subspan(Layer3Header.size())))
            sendB3(id, c, withLayer3Header(reply));
    }
    if (m_options.hangUpAfterBlocks > 0 && c.blocksReceived == m_options.hangUpAfterBlocks) {
        indicate(id, c, cmd::DisconnectB3, ParamWriter().u32(c.ncci).u16(0).structure({}).take());
        clearCall(id, c, NormalClearing);
    }
}

void Exchange::afterCrossing(int id, Connection &c, BChannelPacer &direction, std::size_t bytes,
                             std::function<void(Connection &)> action) {
    if (!m_options.pace) {
        action(c);
        return;
    }
    const std::uint64_t serial = c.callSerial;
    m_timed.at(direction.crossed(m_nowUs, bytes), [this, id, serial, action = std::move(action)] {
        auto it = m_connections.find(id);
        if (it == m_connections.end() || it->second.callSerial != serial ||
            it->second.call != CallState::B3Active)
            return;
        action(it->second);
    });
}

void Exchange::advanceTo(std::int64_t nowUs) {
    m_nowUs = std::max(m_nowUs, nowUs);
    m_timed.runDue(m_nowUs);
}

void Exchange::disconnectReq(int id, Connection &c, const CapiMessage &m) {
    ParamReader r(m.params);
    const std::uint32_t plci = r.u32();
    if (c.call == CallState::None || plci != c.plci) {
        confirm(id, m, ParamWriter().u32(plci).u16(IllegalIdentifier).take());
        return;
    }
    confirm(id, m, ParamWriter().u32(plci).u16(0).take());
    if (c.call == CallState::B3Active)
        indicate(id, c, cmd::DisconnectB3, ParamWriter().u32(c.ncci).u16(0).structure({}).take());
    clearCall(id, c, NormalClearing);
}

void Exchange::clearCall(int id, Connection &c, std::uint16_t reason) {
    const bool wasUp = c.call == CallState::B3Active;
    // Held-back data would reach an application that has already let the call go.
    c.waitingB3.clear();
    c.call = CallState::None;
    c.ncci = 0;
    if (wasUp && m_peer) m_peer->callDown();
    indicate(id, c, cmd::Disconnect, ParamWriter().u32(c.plci).u16(reason).take());
}

void Exchange::sendB3(int id, Connection &c, Bytes payload) {
    CapiMessage m;
    m.command = cmd::DataB3;
    m.subcommand = sub::Ind;
    m.params = ParamWriter().u32(c.ncci).u32(0).u16(std::uint16_t(payload.size()))
                   .u16(m_nextDataHandle++).u16(0).u64(0).take();
    m.data = std::move(payload);
    const std::size_t bytes = m.data.size();
    afterCrossing(id, c, c.toApplication, bytes, [this, id, m = std::move(m)](Connection &call) {
        call.waitingB3.push_back(m);
        flushB3(id, call);
    });
}

void Exchange::flushB3(int id, Connection &c) {
    // The library has a receive buffer per block in the window; one more and
    // it stops delivering.
    while (!c.waitingB3.empty() && c.unansweredB3 < c.maxBDataBlocks) {
        CapiMessage m = std::move(c.waitingB3.front());
        c.waitingB3.pop_front();
        m.applId = c.applId;
        m.number = m_nextNumber++;
        ++c.unansweredB3;
        sendMessage(id, m);
    }
}

void Exchange::confirm(int id, const CapiMessage &request, Bytes params) {
    CapiMessage m;
    m.applId = request.applId;
    m.command = request.command;
    m.subcommand = request.subcommand == sub::Rcapi ? sub::Rcapi : sub::Conf;
    // The library's own replies are coded one above their request.
    if (request.subcommand == sub::Rcapi) m.command = request.command + 1;
    m.number = request.number;
    m.params = std::move(params);
    sendMessage(id, m);
}

void Exchange::indicate(int id, Connection &c, std::uint8_t command, Bytes params, Bytes data) {
    CapiMessage m;
    m.applId = c.applId;
    m.command = command;
    m.subcommand = sub::Ind;
    m.number = m_nextNumber++;
    m.params = std::move(params);
    m.data = std::move(data);
    sendMessage(id, m);
}

void Exchange::sendMessage(int id, const CapiMessage &m) { m_send(id, frame(encodeBody(m))); }

} // namespace sim::isdn
