/*
 * Plays the PABX's side of the transfer for the tests: each sent message goes into Answer, which
 * returns the messages the PABX would send back. Blocks are answered from the settings and
 * provider store, written blocks and table bytes are kept for the test to compare, and the table
 * is handed out part by part through NextPart. Reading position and end mark live between calls,
 * so the order of messages matters.
 */
#include "cti_fixtures.h"

namespace lcr::test {

ByteVector DataMessage(std::uint8_t reference, const ByteVector &frame)
{
    // The length has its high byte first and counts the two bytes after it as well: a frame of 4
    // bytes gives 00 06.
    ByteVector out{0x02, 0xF0, 0x80, std::uint8_t((frame.size() + 2) >> 8), std::uint8_t(frame.size() + 2), 0x03,
                   reference};
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

ScriptedPabx::ScriptedPabx()
{
    settingsBody = Hex("05 03 02 05 30 31 38 30 35 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                       " 0F 06 1A 03 1E 01 02 1A 04 05 02 31 30 02 1E");
    providers[0] = Hex("05 30 31 30 33 33 00 01");
    providers[1] = Hex("06 30 31 30 31 39 37 00");
}

std::vector<ByteVector> ScriptedPabx::Answer(const ByteVector &sent)
{
    // Every message counts, even an unanswered one. A replaced answer returns before anything is
    // stored or the reading position moves.
    const std::size_t n = messages++;
    if (auto it = replace.find(n); it != replace.end())
        return it->second;
    if (sent.size() == 4 && sent[0] == 0x03 && sent[1] == 0x01)
        return {Hex("03 01 16 00")};
    if (sent.size() < 7)
        return {};
    if (sent[5] == 0x01)
        return {ByteVector{0x02, 0xF0, 0x80, 0x00, 0x0E, 0x04, reference, 0x03, 0x00, 0x01, 0x01,
                          0x04, 0x00, 0x01, 0x00, 0x05, 0x00, 0x01, 0x04}};
    if (sent[5] == 0x02)
        return {ByteVector{0x02, 0xF0, 0x80, 0x00, 0x0A, 0x04, reference, 0x03, 0x00, 0x01, 0x00,
                          0x05, 0x00, 0x01, 0x04}};
    // Seven bytes of envelope come off; at least one byte must follow them.
    const ByteVector frame(sent.begin() + 7, sent.end());
    const auto reply = [&](const ByteVector &f) { return std::vector<ByteVector>{DataMessage(reference, f)}; };
    switch (frame[0]) {
    case 0x1D:
        written.push_back(frame);
        return reply(Hex("1D 00 01 00"));
    case 0x1C: {
        ByteVector out;
        if (frame[3] == 24) {
            // The length 2A is fixed: 3 bytes and the body's 39 make 42, so a test's own body
            // needs 39 bytes too.
            out = Hex("1C 00 2A 18 00 01");
            out.insert(out.end(), settingsBody.begin(), settingsBody.end());
        } else {
            const int slot = frame[6];
            out = Hex("1C 00 0C 1B 00 01");
            out.push_back(std::uint8_t(slot));
            // A slot without an entry is answered with eight zero bytes.
            const ByteVector entry = providers.count(slot) ? providers[slot] : ByteVector(8, 0);
            out.insert(out.end(), entry.begin(), entry.end());
        }
        return reply(out);
    }
    case 'T':
        if (frame[3] == 'P') {
            ++downloadRequests;
            m_readOffset = 0;
            m_partsEnded = false;
            // The confirmation and the first part come together; further parts wait for an
            // acknowledgement.
            return {DataMessage(reference, Hex("55 00 02 D0 00")), NextPart()};
        }
        tableIn.insert(tableIn.end(), frame.begin() + 6, frame.end());
        return reply(Hex("55 00 02 D0 00"));
    case 'V':
        m_readOffset = 0;
        if (table.empty())
            return reply(Hex("57 00 03 D0 FF E0"));
        m_partsEnded = false;
        return {DataMessage(reference, Hex("57 00 02 D0 00")), NextPart()};
    case 'S':
        // The acknowledgement of the empty end part gets no answer.
        if (m_partsEnded)
            return {};
        return {NextPart()};
    default:
        return {};
    }
}

ByteVector ScriptedPabx::NextPart()
{
    // The next part, or the empty end part.
    const std::size_t m = std::min(partLength, table.size() - m_readOffset);
    // Both lengths have the high byte first; the outer one counts 3 bytes more. For 489 table
    // bytes they are 01 EC and 01 E9.
    ByteVector part{'R', std::uint8_t((m + 3) >> 8), std::uint8_t(m + 3), 'Q', std::uint8_t(m >> 8), std::uint8_t(m)};
    part.insert(part.end(), table.begin() + long(m_readOffset), table.begin() + long(m_readOffset + m));
    m_readOffset += m;
    if (m == 0)
        m_partsEnded = true;
    return DataMessage(reference, part);
}

} // namespace lcr::test
