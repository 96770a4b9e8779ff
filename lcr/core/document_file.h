#pragma once
// Tarifload's document file, little-endian:
//
//   0      72-byte header (a file with a 60-byte header is read as well)
//   72     n provider records of 13 bytes, selection flags included
//          m exception numbers, each a length byte and its characters
//          three RMA texts, each a length byte counting the zero, the text, its zero
//
// Header: 0x00 header length, 0x04 flags1, 0x08 LCR mode, 0x0A total fallback
// depth, 0x0C carrier fallback depth, 0x0E schedule (day, month, year, minute,
// hour), 0x18 reported date and time, 0x22 average minutes, 0x24 average seconds,
// 0x26 carrier prefix (4 bytes, zero-terminated), 0x2A fallback mode, 0x2C n,
// 0x30 offset of the records, 0x34 m, 0x38 offset of the exception numbers; from
// 0x3C on only in the 72-byte header: base mode, base mode 2, flags2, offset of
// the RMA texts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcr/core/provider_record.h"

namespace lcr {

struct LcrDateTime {
    std::uint16_t day = 0, month = 0, year = 0, minute = 0, hour = 0;
    bool operator==(const LcrDateTime &) const = default;
};

struct DocumentFile {
    // flags1
    static constexpr std::uint32_t kLcrEnabled = 1, kLcrMode2 = 2, kPabxDownload = 4;
    // flags2
    static constexpr std::uint32_t kBaseOption1 = 1, kBaseOption2 = 2, kRmaEnabled = 4;
    static constexpr std::uint32_t kHeaderLength = 72;
    static constexpr std::uint32_t kOldHeaderLength = 60;
    // Longest texts the length bytes can carry.
    static constexpr std::size_t kMaxExceptionLength = 255;
    static constexpr std::size_t kMaxRmaLength = 254;

    std::uint32_t headerLength = kHeaderLength;
    std::uint32_t flags1 = 0;
    std::uint16_t lcrMode = 0, totalDepth = 0, carrierDepth = 0;
    LcrDateTime schedule, reported;
    std::uint16_t avgMinutes = 0, avgSeconds = 0;
    std::string carrierPrefix;
    std::uint16_t fallbackMode = 0;
    std::uint16_t baseMode = 0, baseMode2 = 0;
    std::uint32_t flags2 = kBaseOption1 | kBaseOption2;
    std::vector<ProviderRecord> providers;
    std::vector<std::string> exceptions;
    std::array<std::string, 3> rma;
};

// The file's bytes, always with the 72-byte header. Texts too long for their
// length byte are cut, the carrier prefix to 3 characters.
std::string EncodeDocumentFile(const DocumentFile &file);

// The file's contents; nothing when the header length is neither 72 nor 60, or when
// a count or an offset points outside the file or the file ends early.
std::optional<DocumentFile> DecodeDocumentFile(std::string_view bytes);

} // namespace lcr
