/*
 * Plays the PABX's half of the charge read-out as a small state machine. A start message picks a
 * record format and fixes a round of store positions, acknowledges mark records as taken and pull
 * the next one, and an end message closes the round and tells how many records remain. Both entry
 * points, onBlock and Data, feed the same Answer, so the round, the running sub number and the
 * taken marks are shared between them. The options bend single steps of this exchange to produce
 * faulty or unusual answers, and the last functions read those options from the command line.
 */
#include "sim/pabx/charge_part.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace sim::pabx {

namespace {

using Bytes = ChargePart::Bytes;

constexpr std::uint8_t kStart = 0, kStartResponse = 1, kEnd = 4, kEndResponse = 5, kRecord = 16, kAck = 17;
// Element tags. The status tag is used both ways: in the start and end responses, and in the PC's
// acknowledge, where 0 means the record was accepted.
constexpr std::uint8_t kTagCount = 1, kTagLost = 3, kTagFormat = 16, kTagRecord = 32, kTagStatus = 208;
constexpr std::uint8_t kServicePrefix = 0xFE;

// The length counts the element area only, not the four header bytes: an area of 300 bytes is
// written as 01 2C.
Bytes Message(std::uint8_t type, std::uint8_t sub, const Bytes &elements)
{
    Bytes m{type, sub, std::uint8_t(elements.size() >> 8), std::uint8_t(elements.size())};
    m.insert(m.end(), elements.begin(), elements.end());
    return m;
}

// The length is a single byte, so a value may hold at most 255 bytes.
void Element(Bytes &area, std::uint8_t tag, const Bytes &value)
{
    area.push_back(tag);
    area.push_back(std::uint8_t(value.size()));
    area.insert(area.end(), value.begin(), value.end());
}

// The first element with the tag, read the simulator's way: none when the area ends first.
std::optional<Bytes> Find(const Bytes &message, std::uint8_t tag)
{
    if (message.size() < 4)
        return std::nullopt;
    // The area ends at the announced length or at the end of the message, whichever comes first,
    // so bytes after the area are ignored. For 00 00 00 03 10 01 03 the end is 7, and tag 16
    // yields the one byte 03.
    std::size_t end = std::min(message.size(), 4 + (std::size_t(message[2]) << 8 | message[3]));
    for (std::size_t at = 4; at + 2 <= end;) {
        const std::size_t length = message[at + 1];
        // An element reaching past the end stops the search, even if its tag is the one wanted.
        if (at + 2 + length > end)
            return std::nullopt;
        if (message[at] == tag)
            return Bytes(message.begin() + long(at + 2), message.begin() + long(at + 2 + length));
        at += 2 + length;
    }
    return std::nullopt;
}

Bytes Text(const std::string &line) { return Bytes(line.begin(), line.end()); }

// Base 0 accepts decimal, 0x hex and octal with a leading 0, so "010" is 8. Empty text, trailing
// characters and values outside 0..max fail, but `out` is overwritten even then.
bool Number(const char *text, long max, long &out)
{
    char *end = nullptr;
    out = std::strtol(text, &end, 0);
    return end && end != text && !*end && out >= 0 && out <= max;
}

} // namespace

// A round holds one format only, so the order matters just among records of the same format. With
// the default of three per round, the five text records take two rounds, three and then two, if
// all are accepted.
std::vector<ChargePart::Record> GoldenChargeRecords()
{
    std::vector<ChargePart::Record> records = {
        // Text lines: date, time, duration, subscriber, direction, kind, client, number, units.
        {1, Text("01.02.99\t12:00\t00:01:00\t21\tG1\t1\t\t0911\t2")},
        {1, Text("02.02.99\t08:15\t00:10:30\t22\tG2\t1\t\t07117\t12")},
        {1, Text("03.02.99\t23:59\t00:00:05\t23\tK1\t0\t\t089123\t0")},
        {1, Text("04.02.99\t00:00\t01:00:00\t24\tG1\t2\t7\t030\t99")},
        {1, Text("05.02.99\t10:30\t00:02:00\t25\tG1\t1\t\t0401\t3")},
        // Binary call records: date and time, duration, subscriber, direction, kind, number, units.
        {2, {0x0F, 0x03, 0x62, 0x0E, 0x1E, 0x00, 0x02, 0x05, 0x21, 0x01, 0x01, 0x00, 0x04, 0x09, 0x11, 0x00, 0x03, 0x00, 0x00, 0x00}},
        {2, {0x10, 0x03, 0x62, 0x0F, 0x00, 0x00, 0x10, 0x00, 0x22, 0x01, 0x01, 0x00, 0x04, 0x07, 0x11, 0x00, 0x05, 0x00, 0x00, 0x00}},
        {2, {0x11, 0x03, 0x62, 0x10, 0x05, 0x00, 0x00, 0x30, 0x23, 0x01, 0x01, 0x00, 0x04, 0x08, 0x91, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {2, {0x12, 0x03, 0x62, 0x11, 0x0A, 0x00, 0x01, 0x00, 0x24, 0x01, 0x01, 0x00, 0x04, 0x03, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00}},
        // Extended call records.
        {4, {0x0F, 0x03, 0x62, 0x0E, 0x1E, 0, 0, 9, 0x12, 0x30, 0x01, 0x04, 1, 0, 4, 0x09, 0x11, 0, 7, 0, 0, 0}},
        {4, {0x10, 0x03, 0x62, 0x0E, 0x1F, 0, 1, 0, 0x13, 0x30, 0x01, 0x04, 1, 0, 4, 0x07, 0x11, 0, 2, 0, 0, 0}},
        {4, {0x11, 0x03, 0x62, 0x0F, 0x00, 0, 0, 5, 0x14, 0x30, 0x01, 0x04, 1, 0, 4, 0x08, 0x91, 0, 1, 0, 0, 0}},
        // Sum counters: 4 bytes (subscriber, 16-bit units) and 5 bytes (24-bit units).
        {3, {0x12, 0x00, 0x02, 0x5F}},
        {3, {0x13, 0x00, 0x00, 0x07}},
        {3, {0x12, 0x30, 0x12, 0x34, 0x56}},
        {3, {0x14, 0x50, 0x00, 0x01, 0x00}},
    };
    return records;
}

ChargePart::ChargePart(ChargeOptions options) : m_options(options), m_store(GoldenChargeRecords())
{
    // The garbage record bears the format that call requests are served with, so it goes out in an
    // ordinary round. For text it lands at position 1, between the first two text lines.
    if (m_options.garbageRecord) {
        const int format = m_options.textForSums ? 1 : m_options.callFormat;
        // Second among the records of its format.
        std::size_t at = 0;
        int seen = 0;
        while (at < m_store.size() && !(m_store[at].format == format && ++seen == 2))
            ++at;
        m_store.insert(m_store.begin() + long(at), Record{format, Text("\x7F garbage \x01\x02")});
    }
    // Must follow the insertion: m_taken runs parallel to m_store, one mark for each position.
    m_taken.assign(m_store.size(), false);
    m_lostToTell = m_options.lost;
}

// Returns positions rather than copies. They stay valid for the life of the part, because taking a
// record only sets its mark and erases nothing.
std::vector<std::size_t> ChargePart::StoreOf(int format) const
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < m_store.size(); ++i)
        if (m_store[i].format == format && !m_taken[i])
            positions.push_back(i);
    return positions;
}

// Format 5 is only announced; the round itself is still filled with the format passed in.
Bytes ChargePart::StartResponse(int format, std::size_t count, std::uint8_t lost) const
{
    Bytes area;
    Element(area, kTagFormat, {std::uint8_t(m_options.formatFive ? 5 : format)});
    if (!m_options.missingElement)
        Element(area, kTagCount, {std::uint8_t(count)});
    Element(area, kTagLost, {lost});
    Element(area, kTagStatus, {std::uint8_t(m_options.badStatus ? 2 : 0)});
    return Message(kStartResponse, 0, area);
}

Bytes ChargePart::EndResponse(std::size_t pending, std::uint8_t lost) const
{
    Bytes area;
    Element(area, kTagCount, {std::uint8_t(pending)});
    Element(area, kTagLost, {lost});
    Element(area, kTagStatus, {0});
    return Message(kEndResponse, 0, area);
}

Bytes ChargePart::RecordMessage(const Record &record)
{
    Bytes value = record.value;
    // NextRecord has already advanced m_next, so 1 means the first record of the round. Even the
    // shortest golden record, 4 bytes, grows to 134.
    if (m_options.longRecord && m_next == 1)
        value.resize(value.size() + 130, ' ');
    Bytes area;
    Element(area, kTagRecord, value);
    ++m_sentRecords;
    // The sub number runs on from round to round, starting at 1 for the first record sent. Answer
    // matches acknowledges to records by it.
    return Message(kRecord, ++m_sub, area);
}

std::optional<Bytes> ChargePart::NextRecord()
{
    // The silence is tested here as well as in Answer, since without waiting a single start sends
    // several records and the limit can be reached in the middle of the round.
    if (m_next >= m_round.size() || Silent())
        return std::nullopt;
    const std::size_t position = m_round[m_next++];
    return RecordMessage(m_store[position]);
}

std::vector<Bytes> ChargePart::Answer(const Bytes &message)
{
    if (message.size() < 4 || Silent())
        return {};
    std::vector<Bytes> answers;
    switch (message[0]) {
    case kStart: {
        if (m_options.noStartAnswer)
            return {};
        const auto requested = Find(message, kTagFormat);
        // A sum request is a format element of exactly one byte with value 3. Anything else,
        // including no format element, gets the call records.
        const bool sums = requested && requested->size() == 1 && (*requested)[0] == 3 && !m_options.textForSums;
        const int format = sums ? 3 : (m_options.textForSums ? 1 : m_options.callFormat);
        std::vector<std::size_t> round = StoreOf(format);
        // Only the first perRound open records are announced; the rest wait for a later start.
        if (round.size() > m_options.perRound)
            round.resize(m_options.perRound);
        m_round = round;
        m_next = 0;
        answers.push_back(StartResponse(format, m_round.size(), m_lostToTell));
        // The loss is reported once; later start responses say 0.
        m_lostToTell = 0;
        // With a spoilt start response no record follows of its own accord.
        if (m_options.formatFive || m_options.badStatus || m_options.missingElement)
            return answers;
        // Runs once when waiting for acknowledges, and until the round is through otherwise. A
        // duplicate repeats the finished message, so both copies carry the same sub number and
        // count as one record sent.
        do {
            auto record = NextRecord();
            if (!record)
                break;
            answers.push_back(*record);
            if (m_options.duplicate && m_next == 1)
                answers.push_back(*record);
        } while (m_options.noWait);
        return answers;
    }
    case kAck: {
        const auto status = Find(message, kTagStatus);
        // An acknowledge without a status value is noted as 0xFF, which leaves the record in the
        // store.
        const Acknowledge ack{message[1], std::uint8_t(status && !status->empty() ? (*status)[0] : 0xFF)};
        m_acks.push_back(ack);
        if (onAcknowledge)
            onAcknowledge(ack);
        // The record answered is the one sent with that sub-type.
        const std::size_t firstSub = m_sub + 1 - m_next;
        // The m_next records sent so far in this round bear consecutive sub numbers ending at
        // m_sub. With m_sub 5 and m_next 2 the first is 4, so an acknowledge for 5 takes
        // m_round[1]. After an end, m_next is 0 and a late acknowledge takes nothing.
        if (m_next > 0 && ack.sub >= firstSub && ack.sub < firstSub + m_next && ack.answer == 0)
            m_taken[m_round[ack.sub - firstSub]] = true;
        // The next record goes out whatever the acknowledge said, so a rejected one does not hold
        // up the round.
        if (!m_options.noWait)
            if (auto record = NextRecord())
                answers.push_back(*record);
        return answers;
    }
    case kEnd: {
        // The format has to be read before the round is cleared. Without a round the count is for
        // the call format.
        const int format = m_round.empty() ? m_options.callFormat : m_store[m_round.front()].format;
        m_round.clear();
        m_next = 0;
        answers.push_back(EndResponse(StoreOf(format).size(), 0));
        return answers;
    }
    default:
        return {};
    }
}

void ChargePart::onBlock(std::uint8_t service, const Bytes &block, const Send &send)
{
    for (const Bytes &answer : Answer(block))
        send(service, answer);
}

// Strips the prefix byte and puts leadByte before each answer. With five records open and the
// default lead byte, FE 04 00 00 00 gives 00 05 00 00 09 01 01 05 03 01 00 D0 01 00.
std::vector<Bytes> ChargePart::Data(const ServiceSession &, const Bytes &data)
{
    if (data.empty() || data[0] != kServicePrefix) {
        std::fprintf(stderr, "pabxsim: a charge message without its 0xFE prefix, dropped\n");
        return {};
    }
    std::vector<Bytes> answers = Answer(Bytes(data.begin() + 1, data.end()));
    for (Bytes &answer : answers)
        answer.insert(answer.begin(), m_options.leadByte);
    return answers;
}

// The defaults in parentheses repeat those of ChargeOptions and have to be changed together with
// them.
const char *ChargeUsage()
{
    return "  --charge-format 1|2|4    the call records' format: text, binary, extended (1)\n"
           "  --charge-per-round K     records announced per round at most (3)\n"
           "  --charge-lost N          records lost by overflow, told in the first start response (0)\n"
           "  --charge-lead BYTE       the byte in front of every charge answer on the session side (0)\n"
           "  --charge-text-for-sums   answer a sum-counter request with text records\n"
           "  --charge-format-5        announce record format 5\n"
           "  --charge-bad-status      status 2 in the start response\n"
           "  --charge-missing-count   no count element in the start response\n"
           "  --charge-long-record     the first record of each round over 128 bytes\n"
           "  --charge-garbage         a record that no decoder takes, second in the store\n"
           "  --charge-silent-after K  no answer at all after K records\n"
           "  --charge-no-start-answer leave the start unanswered\n"
           "  --charge-no-wait         send a round's records without waiting for acknowledges\n"
           "  --charge-duplicate       send the first record of each round twice\n";
}

// True means that the switch was recognised, even if its value is wrong, so the caller must look
// at `bad` too. For an unknown switch neither `i` nor `bad` is touched.
bool TakeChargeOption(int argc, char **argv, int &i, ChargeOptions &o, bool &bad)
{
    const std::string arg = argv[i];
    long n = 0;
    // Moves `i` on to the value, if there is one. In the chains below the option is assigned only
    // after all checks have passed, and the comma makes the assignment count as true even when the
    // value is 0.
    auto value = [&](long max) { return i + 1 < argc && Number(argv[++i], max, n); };
    bool ok = true;
    if (arg == "--charge-format")
        ok = value(4) && (n == 1 || n == 2 || n == 4) && (o.callFormat = int(n), true);
    else if (arg == "--charge-per-round")
        ok = value(255) && n > 0 && (o.perRound = std::size_t(n), true);
    else if (arg == "--charge-lost")
        ok = value(255) && (o.lost = std::uint8_t(n), true);
    else if (arg == "--charge-lead")
        ok = value(255) && (o.leadByte = std::uint8_t(n), true);
    else if (arg == "--charge-text-for-sums")
        o.textForSums = true;
    else if (arg == "--charge-format-5")
        o.formatFive = true;
    else if (arg == "--charge-bad-status")
        o.badStatus = true;
    else if (arg == "--charge-missing-count")
        o.missingElement = true;
    else if (arg == "--charge-long-record")
        o.longRecord = true;
    else if (arg == "--charge-garbage")
        o.garbageRecord = true;
    else if (arg == "--charge-silent-after")
        ok = value(1000000) && (o.silentAfter = std::size_t(n), true);
    else if (arg == "--charge-no-start-answer")
        o.noStartAnswer = true;
    else if (arg == "--charge-no-wait")
        o.noWait = true;
    else if (arg == "--charge-duplicate")
        o.duplicate = true;
    else
        return false;
    bad = !ok;
    return true;
}

} // namespace sim::pabx
