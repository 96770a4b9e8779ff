#pragma once
// The PABX's LCR records as Tarifload sends and reads them: record blocks 24 (LCR settings),
// 27 (provider slot), 100 (base settings) and 15 (access settings) inside read (0x1C) and write
// (0x1D) data frames, and the table commands 'T', 'V', 'S' with their answers 'U', 'W', 'R'.
//
// A data frame travels in one of two envelopes: over the computer-telephony link behind the data
// TPDU header 02 F0 80 and a BCC data message (length, type 3, session reference), and bare over
// the client service library and the other media. The session messages of the link (transport
// connect, login, logout) are here too. No I/O: bytes in, bytes or document values out.
//
// Everything received is outside data: every reader stays within the bytes that arrived, and a
// length field that disagrees with them refuses the frame.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lcr {

class CTarifloadDoc;

using ByteVector = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

enum class Envelope {
    Link, // 02 F0 80, BCC length, type 3, session reference, then the data frame
    Bare, // the data frame alone
};

namespace codes {
inline constexpr std::uint8_t kRead = 0x1C, kWrite = 0x1D;
inline constexpr std::uint8_t kSettingsBlock = 24, kProviderBlock = 27, kBaseBlock = 100, kRmaBlock = 15;
inline constexpr std::uint8_t kTable = 'T', kTableConf = 'U', kTableRead = 'V', kTableReadConf = 'W',
                              kTableAck = 'S', kTablePart = 'R', kPartTag = 'Q', kDownloadTag = 'P';
} // namespace codes

inline constexpr int kProviderSlots = 40;
inline constexpr std::size_t kSettingsBodyLength = 39, kRouterSettingsBodyLength = 42;
inline constexpr std::size_t kRmaBodyLength = 67;
inline constexpr std::size_t kProviderEntryLength = 8;
// The most table bytes in one part over the link (more over the other media).
inline constexpr std::size_t kLinkTablePartLength = 489;

// ---- Envelopes ----

// The frame put into its envelope; `reference` is the login's session reference (Link only).
ByteVector Wrap(Envelope envelope, std::uint8_t reference, ByteView dataFrame);

// A received data frame: command, the payload length its field gives, and what arrived of it.
struct DataFrameView {
    std::uint8_t command = 0;
    std::uint16_t payloadLength = 0;
    ByteView payload;         // the bytes behind the length field that arrived
    ByteView frame;           // the whole data frame
    bool LengthAgrees() const { return payload.size() == payloadLength; }
};

// Takes the data frame out of its envelope. Link: the received length must be the BCC length + 5,
// the type 3 (data) and the reference the login's ("error bcc SPDU" otherwise). Nothing when the
// check fails or fewer than the three bytes of a data frame's head arrived.
std::optional<DataFrameView> Unwrap(Envelope envelope, std::uint8_t reference, ByteView received);

// ---- Session messages of the link ----

ByteVector PiTpdu(); // 03 01 80 00
// 03 01 x 00 with the low nibble of x 6 (the high nibble and any further bytes are not looked at).
bool IsPiAnswer(ByteView received);
// The user name parameter's value: the first 20 characters and a zero byte; empty: no value.
ByteVector UserNameValue(std::string_view userName);
ByteVector BccLogin(std::string_view userName);
ByteVector BccLogout(std::uint8_t reference, std::string_view userName);
// The session reference of a login answer (state, parameter 3 value 1), nothing otherwise.
std::optional<std::uint8_t> LoginAnswerReference(ByteView received);
// A state message with parameter 3 value 0.
bool IsLogoutAnswer(ByteView received);

// ---- Record blocks ----

ByteVector ReadRequest(std::uint8_t block);             // 1C 00 03 block 00 01
ByteVector ProviderReadRequest(std::uint8_t slot);      // 1C 00 04 1B 00 01 slot
ByteVector WriteBlock(std::uint8_t block, ByteView body); // 1D len block 00 01 body

// The write answer's status: 0 accepted. Nothing when the frame is no 1D 00 01 answer.
std::optional<std::uint8_t> WriteStatus(const DataFrameView &frame);
// The status byte to name in a refusal's trace (0xFF when none arrived).
std::uint8_t StatusForTrace(const std::optional<DataFrameView> &frame);
// The body of a read answer of `block`: command 0x1C, a payload length that agrees with what
// arrived, the block code; nothing otherwise.
std::optional<ByteView> ReadAnswerBody(const DataFrameView &frame, std::uint8_t block);

// Block 24. The router variant adds m_nBaseMode2 and both base options.
ByteVector SettingsBody(const CTarifloadDoc &doc, bool router);
// Takes a read answer's body into the document; false when it is shorter than 39 bytes. The
// router bytes are taken when the body holds them and `router` is set.
bool ApplySettings(ByteView body, CTarifloadDoc &doc, bool router);

// Block 27: the entry of slot k (the k-th selected provider in list order); all zero from
// m_nSelectedProviders on; nothing when the list ends before the k-th selected record.
std::optional<std::array<std::uint8_t, kProviderEntryLength>> ProviderEntry(const CTarifloadDoc &doc, int slot);
ByteVector ProviderWrite(const CTarifloadDoc &doc, int slot);
// Takes a read answer's body (slot byte and entry) into record `slot` of the document's list
// (made with 40 zeroed records at slot 0). False for a body too short or a digit not '0'-'9'.
bool ApplyProvider(ByteView body, int slot, CTarifloadDoc &doc);

// Block 100: one byte, m_nBaseMode.
ByteVector BaseBody(const CTarifloadDoc &doc);
bool ApplyBase(ByteView body, CTarifloadDoc &doc);
// Block 15: the access settings' 67 bytes.
ByteVector RmaBody(const CTarifloadDoc &doc);
bool ApplyRma(ByteView body, CTarifloadDoc &doc);

// ---- The LCR table ----

ByteVector TablePart(ByteView part); // 'T', n + 3, 'Q', n, the bytes; n 0 is the end part
ByteVector TableReadRequest();       // 'V' 00 00
ByteVector TableAck();               // 'S' 00 02 D0 00
ByteVector DownloadRequest();        // 'T' 00 03 'P' 00 00

// 'U' 00 02 D0 and the result byte: the result; nothing for another frame.
std::optional<std::uint8_t> TableConfResult(const DataFrameView &frame);
enum class TableReadConf { TableFollows, NoTable, Refused };
TableReadConf ReadTableConf(const DataFrameView &frame);
// A part 'R', payload length, 'Q', m, the m bytes: the bytes; nothing when any length disagrees.
std::optional<ByteView> TablePartBytes(const DataFrameView &frame);

// Hex of at most `limit` bytes, for trace lines.
std::string HexDump(ByteView bytes, std::size_t limit);

} // namespace lcr
