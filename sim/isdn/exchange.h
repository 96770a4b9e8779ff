#pragma once
// The simulator's ISDN exchange: the server side of remote CAPI, as libcapi20
// speaks it over TCP. Sans-IO: connections are numbers, bytes come in through
// bytesReceived, and every outgoing frame leaves through the send callback as one
// complete frame (the library loses sync on a split length word).
//
// One controller. A call placed with CONNECT_REQ runs through CONNECT_CONF,
// CONNECT_ACTIVE_IND, CONNECT_B3_CONF and CONNECT_B3_ACTIVE_IND; B3 data carries
// the PABX protocol behind the layer-3 header 10 00 00 to a B3Peer and its
// answers back. The exchange can refuse a call, let it ring unanswered, or hang
// up from the far end.

#include "sim/isdn/b_channel_pacer.h"
#include "sim/isdn/capi_wire.h"
#include "sim/isdn/timed_actions.h"

#include <deque>
#include <functional>
#include <map>
#include <string>

namespace sim::isdn {

// The PABX's end of the B channel: one message in (layer-3 header removed),
// any number of messages back. callUp may return messages to send as soon as
// the B channel is up.
class B3Peer {
public:
    virtual ~B3Peer() = default;
    virtual std::vector<Bytes> callUp() { return {}; }
    virtual std::vector<Bytes> received(std::span<const std::uint8_t> message) = 0;
    virtual void callDown() {}
};

enum class CallFate {
    Answer,   // the call goes through
    Refuse,   // DISCONNECT_IND with refuseReason right after CONNECT_CONF
    NoAnswer  // CONNECT_CONF only; the call rings for ever
};

struct ExchangeOptions {
    CallFate fate = CallFate::Answer;
    std::uint16_t refuseReason = 0x3491;  // user busy
    // The characters a calling subaddress must carry (behind A0 D0); empty
    // accepts any. A call with another one is refused with reason 0x34A9.
    std::string callingSubaddress;
    // The far end hangs up after this many B3 blocks from the application
    // (0: never).
    int hangUpAfterBlocks = 0;
    // B3 data crosses the B channel at its line rate in both directions, on the exchange's
    // clock, layer-3 header included.
    bool pace = false;
};

class Exchange {
public:
    using Send = std::function<void(int connection, Bytes frame)>;
    static constexpr std::uint16_t WrongSubaddressReason = 0x34A9;
    static constexpr std::uint16_t NormalClearing = 0x3490;

    Exchange(ExchangeOptions options, B3Peer *peer, Send send);

    void bytesReceived(int connection, std::span<const std::uint8_t> bytes);
    // EOF is the application's CAPI_RELEASE: its call is cleared.
    void connectionClosed(int connection);
    // True once the connection's stream is beyond repair; the server closes it.
    bool broken(int connection) const;
    // The far end hangs up every call that is up or ringing.
    void hangUp();

    // The exchange's clock, in microseconds: time moves only here, and what is due by then
    // happens.
    void advanceTo(std::int64_t nowUs);
    std::int64_t nowUs() const { return m_nowUs; }
    std::optional<std::int64_t> nextDueUs() const { return m_timed.nextDueUs(); }

    ExchangeOptions &options() { return m_options; }
    // Every CAPI message the applications sent, in order, for tests to check.
    const std::vector<CapiMessage> &fromApplications() const { return m_log; }
    int callsPlaced() const { return m_callsPlaced; }

private:
    enum class CallState { None, Ringing, Active, B3Active };
    struct Connection {
        FrameReader reader;
        bool application = false;
        unsigned maxBDataBlocks = 7;
        CallState call = CallState::None;
        std::uint32_t plci = 0;
        std::uint32_t ncci = 0;
        unsigned unansweredB3 = 0;
        std::deque<CapiMessage> waitingB3;  // DATA_B3_IND held back by the window
        int blocksReceived = 0;
        std::uint16_t applId = 0;
        std::uint64_t callSerial = 0;  // tells a paced block whether its call is still the one
        BChannelPacer toFarEnd, toApplication;
    };

    void handleBody(int id, Connection &c, const Bytes &body);
    void handleLibraryCommand(int id, Connection &c, const CapiMessage &m);
    void handleMessage(int id, Connection &c, const CapiMessage &m);
    void connectReq(int id, Connection &c, const CapiMessage &m);
    void dataB3Req(int id, Connection &c, const CapiMessage &m);
    void dataB3Crossed(int id, Connection &c, const CapiMessage &m);
    // Runs `action` once `bytes` have crossed the B channel (at once without pacing), if the
    // call is still up then.
    void afterCrossing(int id, Connection &c, BChannelPacer &direction, std::size_t bytes,
                       std::function<void(Connection &)> action);
    void disconnectReq(int id, Connection &c, const CapiMessage &m);
    void clearCall(int id, Connection &c, std::uint16_t reason);
    void sendB3(int id, Connection &c, Bytes payload);
    void flushB3(int id, Connection &c);
    void confirm(int id, const CapiMessage &request, Bytes params);
    void indicate(int id, Connection &c, std::uint8_t command, Bytes params, Bytes data = {});
    void sendMessage(int id, const CapiMessage &m);

    ExchangeOptions m_options;
    B3Peer *m_peer;
    Send m_send;
    std::map<int, Connection> m_connections;
    std::vector<CapiMessage> m_log;
    std::uint16_t m_nextNumber = 1;
    std::uint16_t m_nextDataHandle = 0x1000;
    std::uint32_t m_nextPlci = 1;
    int m_callsPlaced = 0;
    std::uint64_t m_nextCallSerial = 1;
    std::int64_t m_nowUs = 0;
    TimedActions m_timed;
};

} // namespace sim::isdn
