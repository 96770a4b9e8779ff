#pragma once
// The damage check of a firmware file, made before anything is sent. It walks the
// S2 records, which make the image (found where the converter finds them: at every
// "S2" of the text, each running to its line end), and names the first one that
// is damaged: a pair that is no hexadecimal number, a length that does not match
// its count byte, or a wrong record checksum (count, address and data bytes and
// the checksum byte add up to 0xFF). Other record types are not the image's and
// are not looked at.
//
//   if (auto problem = download::CheckSRecords(fileText))
//       prompter.Tell(download::SRecordProblemText(*problem));   // "Zeile 12: Prüfsumme falsch"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace download {

enum class SRecordFault { NotHexadecimal, WrongLength, WrongChecksum };

struct SRecordProblem {
    std::size_t line = 0; // from 1; a line ends at LF, CR LF or CR
    SRecordFault fault = SRecordFault::WrongChecksum;
    bool operator==(const SRecordProblem &) const = default;
};

// The first damaged S2 record, or nothing when every one is sound.
std::optional<SRecordProblem> CheckSRecords(std::string_view text);

// The problem for the user, in German (UTF-8).
std::string SRecordProblemText(const SRecordProblem &problem);

} // namespace download
