/*
 * Scans firmware text once from front to back, counts lines and passes the rest of the line behind
 * an "S2" to CheckRecord. The first fault ends the scan and is returned with its line number,
 * which SRecordProblemText puts into a German message.
 */
#include "download/image/srecord_check.h"

#include "download/image/hex_pairs.h"

namespace download {

namespace {

std::uint8_t PairValue(std::string_view text, std::size_t at) { return HexPairValue(text[at], text[at + 1]); }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The record behind "S2", up to its line end.
std::optional<SRecordFault> CheckRecord(std::string_view record)
{
    if (record.size() < 2)
        return SRecordFault::WrongLength;
    if (!IsHexPair(record[0], record[1]))
        return SRecordFault::NotHexadecimal;
    const std::uint8_t count = PairValue(record, 0);
    unsigned sum = count;
    // Three address bytes, the data and the checksum byte.
    const std::size_t end = 2 + 2 * std::size_t{count};
    for (std::size_t at = 2; at < end && at < record.size(); at += 2) {
        // Half a pair at the line end: '0' stands in for the missing digit, so a bad character is
        // still told apart from a short record.
        if (at + 1 == record.size())
            return IsHexPair(record[at], '0') ? SRecordFault::WrongLength : SRecordFault::NotHexadecimal;
        if (!IsHexPair(record[at], record[at + 1]))
            return SRecordFault::NotHexadecimal;
        sum += PairValue(record, at);
    }
    // Tested after the pairs, so in a short record a bad digit is reported before the length. Four
    // is the least count: three address bytes and the checksum.
    if (count < 4 || record.size() < end)
        return SRecordFault::WrongLength;
    // Blanks and tabs behind the record are allowed.
    if (record.substr(end).find_first_not_of(" \t") != std::string_view::npos)
        return SRecordFault::WrongLength;
    // "S20500000000FA": 05 + 00 + 00 + 00 + 00 + FA = FF, sound.
    if ((sum & 0xFF) != 0xFF)
        return SRecordFault::WrongChecksum;
    return std::nullopt;
}

} // namespace

std::optional<SRecordProblem> CheckSRecords(std::string_view text)
{
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // The CR of a CR LF is passed over below and its LF counts the line, so the pair counts
        // once.
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++line;
            ++i;
            continue;
        }
        if (c != 'S' || i + 1 == text.size() || text[i + 1] != '2') {
            ++i;
            continue;
        }
        std::size_t lineEnd = i + 2;
        while (lineEnd < text.size() && !IsLineEnd(text[lineEnd]))
            ++lineEnd;
        if (auto fault = CheckRecord(text.substr(i + 2, lineEnd - i - 2)))
            return SRecordProblem{line, *fault};
        // Stops on the line end itself, so that the next round counts it.
        i = lineEnd;
    }
    return std::nullopt;
}

std::string SRecordProblemText(const SRecordProblem &problem)
{
    const char *why = "";
    switch (problem.fault) {
    case SRecordFault::NotHexadecimal: why = "Zeichen, die keine Hexadezimalziffern sind"; break;
    case SRecordFault::WrongLength: why = "Länge passt nicht zur Satzlänge"; break;
    case SRecordFault::WrongChecksum: why = "Prüfsumme falsch"; break;
    }
    return "Zeile " + std::to_string(problem.line) + ": " + why;
}

} // namespace download
