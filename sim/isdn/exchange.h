#pragma once
// The simulator's ISDN exchange: the server side of remote CAPI, as libcapi20 speaks it over TCP.
// Sans-IO: connections are numbers, bytes come in through bytesReceived, time through advanceTo,
// and every outgoing frame leaves through the send callback as one complete frame (the library
// loses sync on a split length word).
//
// Several controllers, each with its B channels; several calls per application both ways, each
// with its own PLCI and NCCI and its own far end. An outgoing call runs through CONNECT_CONF and
// CONNECT_ACTIVE_IND; a call to the PC is offered as CONNECT_IND to each listening application in
// turn. Either side opens the B3 link; B3 data carries the PABX protocol behind the layer-3
// header 10 00 00 to the far end's B3Peer and its answers back.

#include "sim/isdn/b_channel_pacer.h"
#include "sim/isdn/capi_wire.h"
#include "sim/isdn/far_end.h"
#include "sim/isdn/timed_actions.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace sim::isdn {

struct ControllerProfile {
    std::uint16_t bChannels = 2;
    std::uint32_t globalOptions = 0x00000001;  // internal controller
};

struct ExchangeOptions {
    // Controller 1, 2, ... in this order.
    std::vector<ControllerProfile> controllers = std::vector<ControllerProfile>(1);
    // Far ends tried before the default one, in this order.
    std::vector<FarEnd> farEnds;
    // The default far end, which the exchange's own peer plays: it takes outgoing calls that no
    // other far end takes and whose calling subaddress carries these characters behind A0 D0
    // (empty: any); a call with another one is refused with 0x34A9.
    std::string callingSubaddress;
    CallFate fate = CallFate::Answer;
    std::uint16_t refuseReason = 0x3491;
    int hangUpAfterBlocks = 0;
    // B3 data crosses the B channel at its line rate in both directions, on the exchange's
    // clock, layer-3 header included.
    bool pace = false;
};

// A call that a test places to the PC, as the PABX's side of the line dials it.
struct CallToPc {
    std::uint32_t controller = 1;
    std::uint16_t cip = 2;  // unrestricted digital information
    std::string called, calling;  // digits
    // The two characters behind A0 D0 (empty: the far end's own).
    std::string callingSubaddress;
    // The far end by name; empty: the one that its subaddress names, else the default one.
    std::string farEnd;
};

// What became of a call, for tests to check.
struct CallRecord {
    std::uint32_t plci = 0;
    bool toPc = false;
    std::string farEnd;
    // Each application the call was offered to, with its CONNECT_RESP's reject value (0 accept,
    // 1 ignore, other values reject), in turn.
    std::vector<std::pair<int, std::uint16_t>> offers;
    bool alerted = false;
    bool b3Up = false;
    std::optional<std::uint16_t> clearedWith;  // the reason of its DISCONNECT_IND
};

struct LoggedMessage {
    int connection = 0;
    bool fromApplication = false;
    CapiMessage message;
};

class Exchange {
public:
    using Send = std::function<void(int connection, Bytes frame)>;
    static constexpr std::uint16_t WrongSubaddressReason = 0x34A9;
    static constexpr std::uint16_t NoChannelReason = 0x34A2;
    static constexpr std::uint16_t NormalClearing = 0x3490;
    static constexpr const char *DefaultFarEnd = "default";

    Exchange(ExchangeOptions options, B3Peer *peer, Send send);
    ~Exchange();

    void bytesReceived(int connection, std::span<const std::uint8_t> bytes);
    // EOF is the application's CAPI_RELEASE: its listens end and its calls are cleared.
    void connectionClosed(int connection);
    // True once the connection's stream is beyond repair; the server closes it.
    bool broken(int connection) const;

    // The PABX's side dials the PC: the call is offered to the listening applications in turn.
    // Its PLCI, or nothing (with the reason in *error) when it cannot be placed.
    std::optional<std::uint32_t> placeCallToPc(const CallToPc &call, std::string *error = nullptr);
    // The same once the exchange is done with what it is doing, for a far end that asks for a
    // call while it is being served.
    void placeCallToPcSoon(CallToPc call);
    // The far end hangs up every call that is up or ringing, or one call with a chosen reason.
    void hangUp();
    bool hangUp(std::uint32_t plci, std::uint16_t reason);
    // Every request of this command is confirmed with this info value and does nothing else
    // (0: handled again).
    void refuseRequests(std::uint8_t command, std::uint16_t info);
    // The fault switches of the far end of that name (Exchange::DefaultFarEnd: the default one).
    bool setFarEndFaults(const std::string &name, const FarEndFaults &faults);

    // The exchange's clock, in microseconds: time moves only here, and what is due by then
    // happens.
    void advanceTo(std::int64_t nowUs);
    std::int64_t nowUs() const { return m_nowUs; }
    std::optional<std::int64_t> nextDueUs() const { return m_timed.nextDueUs(); }

    ExchangeOptions &options() { return m_options; }
    // Every CAPI message the applications sent, in order.
    const std::vector<CapiMessage> &fromApplications() const { return m_log; }
    // Every CAPI message both ways, in order.
    const std::vector<LoggedMessage> &messages() const { return m_record; }
    // Indications whose response (same command, same message number) has not come.
    std::vector<LoggedMessage> unansweredIndications() const;
    const std::vector<CallRecord> &calls() const { return m_history; }
    int callsPlaced() const { return m_callsPlaced; }
    int callsUp() const { return int(m_calls.size()); }

private:
    enum class CallState { Offered, Ringing, Active, B3Offered, B3Active };
    struct Listen {
        std::uint32_t cipMask = 0;
    };
    struct Application {
        FrameReader reader;
        bool registered = false;
        std::uint64_t order = 0;
        unsigned maxBDataBlocks = 7;
        std::uint16_t applId = 0;
        std::map<std::uint32_t, Listen> listens;  // by controller
    };
    struct Call {
        std::uint32_t plci = 0;
        std::uint32_t controller = 1;
        int connection = -1;  // the application that has it (offered to)
        bool toPc = false;
        CallState state = CallState::Ringing;
        std::uint32_t ncci = 0;
        int farEnd = -1;  // index into the options' far ends; -1 the default one
        std::unique_ptr<B3Peer> ownPeer;
        B3Peer *peer = nullptr;
        unsigned unansweredB3 = 0;
        std::deque<CapiMessage> waitingB3;  // DATA_B3_IND held back by the window
        int blocksReceived = 0;
        std::uint64_t serial = 0;  // tells a paced block whether its B3 link is still the one
        BChannelPacer toFarEnd, toApplication;
        int b3Crossing = 0;  // blocks to the application still on the B channel
        std::optional<std::uint16_t> clearWith;  // the far end clears once its data is through
        Bytes connectInd;  // the parameters offered to each application
        std::size_t record = 0;  // index into the history
    };

    void handleBody(int id, Application &a, const Bytes &body);
    void handleLibraryCommand(int id, Application &a, const CapiMessage &m);
    void handleMessage(int id, Application &a, const CapiMessage &m);
    void handleResponse(int id, const CapiMessage &m);
    void handleRequest(int id, Application &a, const CapiMessage &m);
    void listenReq(int id, Application &a, const CapiMessage &m);
    void connectReq(int id, const CapiMessage &m);
    void connectResp(int id, Call &call, std::uint16_t reject);
    void connectB3Req(int id, const CapiMessage &m);
    void dataB3Req(int id, const CapiMessage &m);
    void dataB3Crossed(Call &call, const CapiMessage &m);
    void callRequest(int id, const CapiMessage &m);
    void b3Request(int id, const CapiMessage &m);
    void refuse(int id, const CapiMessage &request, std::uint16_t info);

    // The applications' own calls, by the address in a message.
    Call *callOf(int id, std::uint32_t address);
    Call *b3CallOf(int id, std::uint32_t ncci);
    const FarEnd &farEnd(const Call &call);
    std::optional<int> farEndFor(const Bytes &called, const Bytes &callingSub) const;
    bool knownController(std::uint32_t controller) const;
    int channelsInUse(std::uint32_t controller) const;
    Call &newCall(std::uint32_t controller, bool toPc, int farEnd);
    void offerNext(Call &call);
    void answered(Call &call);
    void farEndOpensB3(Call &call);
    void b3Up(Call &call);
    void b3Down(Call &call, bool tellApplication);
    void clearCall(std::uint32_t plci, std::uint16_t reason);
    void sendB3(Call &call, Bytes payload);
    void sendFromPeer(Call &call, std::vector<Bytes> messages);
    void clearWhenDelivered(Call &call);
    void flushB3(Call &call);
    void afterCrossing(Call &call, BChannelPacer &direction, std::size_t bytes,
                       std::function<void(Call &)> action);
    void confirm(int id, const CapiMessage &request, Bytes params);
    void indicate(int id, std::uint8_t command, Bytes params, Bytes data = {});
    void sendMessage(int id, const CapiMessage &m);

    ExchangeOptions m_options;
    B3Peer *m_peer;
    Send m_send;
    FarEnd m_defaultFarEnd;  // refreshed from the options whenever it is looked at
    std::map<int, Application> m_applications;
    std::map<std::uint32_t, Call> m_calls;  // by PLCI
    std::map<std::uint8_t, std::uint16_t> m_refusals;
    std::map<std::pair<int, std::uint16_t>, std::size_t> m_awaitingResponse;  // into m_record
    std::vector<CapiMessage> m_log;
    std::vector<LoggedMessage> m_record;
    std::vector<CallRecord> m_history;
    std::uint16_t m_nextNumber = 1;
    std::uint16_t m_nextDataHandle = 0x1000;
    std::uint32_t m_nextPlci = 1;
    std::uint64_t m_nextOrder = 1;
    std::uint64_t m_nextSerial = 1;
    int m_callsPlaced = 0;
    std::int64_t m_nowUs = 0;
    TimedActions m_timed;
};

} // namespace sim::isdn
