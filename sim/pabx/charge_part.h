#pragma once
// The PABX's call-charge side: a store of golden records (text lines, binary and extended call
// records, sum counters) handed out in rounds of the read-out protocol. One record goes out per
// acknowledge; "taken" removes it from the store, "rejected" keeps it for a later round. The same
// part serves the link's charge service (messages as they are) and the session side's charge
// user id (each message behind one prefix byte both ways).
//
// Its coding is the simulator's own: [type][sub][area length, big-endian][tag, length, value]...

#include "sim/line/upper_part.h"
#include "sim/pabx/service_part.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim::pabx {

inline constexpr std::uint8_t ChargeUserId = KindOfSection("Charge")->userId;

struct ChargeOptions {
    int callFormat = 1;           // the format of the call records: 1 text, 2 binary, 4 extended
    std::size_t perRound = 3;     // records announced per round at most
    std::uint8_t lost = 0;        // records lost by overflow, told in the first start response
    std::uint8_t leadByte = 0x00; // the byte in front of every answer on the session side
    bool textForSums = false;     // answer a sum-counter request with text records
    bool formatFive = false;      // announce format 5
    bool badStatus = false;       // status 2 in the start response
    bool missingElement = false;  // no count element in the start response
    bool longRecord = false;      // the first record of a round over 128 bytes
    bool garbageRecord = false;   // a record no decoder takes, second in the store
    std::optional<std::size_t> silentAfter{}; // no answer at all after this many records
    bool noStartAnswer = false;
    bool noWait = false;          // the round's records without waiting for acknowledges
    bool duplicate = false;       // the first record of each round sent twice
};

// Takes the charge switch at argv[i] (and its value); false for one that is not; `bad` for a
// wrong value.
bool TakeChargeOption(int argc, char **argv, int &i, ChargeOptions &options, bool &bad);
const char *ChargeUsage();

class ChargePart : public sim::line::UpperPart, public ServicePart {
public:
    using Bytes = std::vector<std::uint8_t>;
    struct Record {
        int format;
        Bytes value;
    };
    struct Acknowledge {
        std::uint8_t sub;
        std::uint8_t answer;
    };

    explicit ChargePart(ChargeOptions options = {});

    // The answers to one message from the PC.
    std::vector<Bytes> Answer(const Bytes &message);

    void onBlock(std::uint8_t service, const Bytes &block, const Send &send) override;
    std::vector<Bytes> Data(const ServiceSession &session, const Bytes &data) override;

    const std::vector<Record> &Store() const { return m_store; }
    const std::vector<Acknowledge> &Acknowledges() const { return m_acks; }
    // Told of every acknowledge (pabxsim prints it).
    std::function<void(const Acknowledge &)> onAcknowledge;

private:
    Bytes StartResponse(int format, std::size_t count, std::uint8_t lost) const;
    Bytes EndResponse(std::size_t pending, std::uint8_t lost) const;
    Bytes RecordMessage(const Record &record);
    // The next record of the round, or none when the round is through (or the PABX fell silent).
    std::optional<Bytes> NextRecord();
    bool Silent() const { return m_options.silentAfter && m_sentRecords >= *m_options.silentAfter; }
    std::vector<std::size_t> StoreOf(int format) const;

    ChargeOptions m_options;
    std::vector<Record> m_store;
    std::vector<bool> m_taken;
    std::vector<Acknowledge> m_acks;
    std::vector<std::size_t> m_round; // store positions of this round's records
    std::size_t m_next = 0;           // of m_round
    std::size_t m_sentRecords = 0;
    std::uint8_t m_sub = 0;
    std::uint8_t m_lostToTell = 0;
};

// The golden records, in store order.
std::vector<ChargePart::Record> GoldenChargeRecords();

} // namespace sim::pabx
