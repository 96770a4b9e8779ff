#pragma once
// One call-charge record: a call read from the PABX or a record file, a subscriber's
// sum counter, or a summary row that adds records together. Every field that can be
// unknown holds -1 for unknown; texts are Windows-1252 bytes.
//
// Direction: the letter 'G' (outgoing) or 'K' (incoming) above the line byte, in one
// of two forms: (letter << 8) | line from the binary call record (below 0x10000), or
// (letter << 16) | (line << 8) | MSN-index byte from a text line (0xFF: none) or an
// extended record (0x20, a blank: none).
//
// Nibble values 10 to 15 of a kind, a line or an MSN index are written ':' to '?', as
// the digits of the binary numbers are stored; nibbles A and B of an external number
// are '*' and '#' from decoding on, C to F stay '<' to '?'.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace charges {

class ChargeContext;

// Field kinds of FormatField, in column order.
enum ChargeField : int {
    kFieldCount,
    kFieldDate,
    kFieldTime,
    kFieldDuration,
    kFieldSubscriber,
    kFieldName,
    kFieldMsn,
    kFieldDirection,
    kFieldKind,
    kFieldClient,
    kFieldExternal,
    kFieldGroup,
    kFieldUnits,
    kFieldAmount,
    kFieldEuro,
    kFieldKinds
};

// Column word: bit 0 padded columns (else TAB-separated), bit 1 the kind as its
// digit, bit 8 + kind for each column of kinds 0..13.
enum ColumnWordBit : std::uint32_t {
    kColumnsPadded = 0x1,
    kColumnsKindDigit = 0x2,
};
constexpr std::uint32_t ColumnBit(int kind) { return 0x100u << kind; }

// Summary kinds of Accumulate and CChargeRecList::Summarize.
enum SummaryKind : int {
    kSummarySingle,
    kSummarySubscribers,
    kSummaryMsns,
    kSummaryExternal,
    kSummaryGroups,
    kSummaryClients
};

class CChargeRec {
public:
    static constexpr std::size_t kMaxClient = 7;
    static constexpr std::size_t kMaxExternal = 29;
    static constexpr int kFormatKindDigit = 2;
    static constexpr int kFieldWidths[kFieldKinds] = {5, 9, 6, 9, 6, 17, 5, 4, 4, 7, 21, 30, 6, 13, 13};

    CChargeRec() { Clear(false); }

    // Length 0: `data` is a NUL-terminated text line. 1..5: a binary sum counter; above
    // 5: a binary call record. A binary value is read up to length + 1 bytes, the NUL
    // that the caller puts behind it. True when the record is valid.
    bool Decode(const char *data, std::size_t length);
    // The same, splitting a text line in place.
    bool Decode(char *data, std::size_t length);
    // One extended binary call record of `length` bytes (and the NUL behind it), valid
    // only when it holds its layout exactly.
    bool DecodeExtended(const char *data, std::size_t length);

    std::string FormatField(int kind, int options = 0) const;
    // The same text appended to a buffer.
    void AppendFieldText(std::string *buffer, int kind, int options = 0) const;
    // Appends the selected columns; returns the number of characters appended.
    int FormatLine(std::string *buffer, std::uint32_t columnWord) const;
    void AppendField(std::string *buffer, int kind, std::uint32_t columnWord) const;

    // Unknown everywhere, count 0; with `zero` the duration, units and amount start at 0
    // (summary rows). The index stays.
    void Clear(bool zero);
    void CopyFrom(const CChargeRec &other) { *this = other; }
    void Accumulate(const CChargeRec &other, int summaryKind);
    void UpdateAmount();

    // The subscriber's assigned name, or nothing.
    std::optional<std::string> GetName() const;
    const std::string &GetNumber() const { return external; }
    std::string ShownNumber() const;

    // Letter ('G', 'K' or 0), line and MSN-index byte of either direction form.
    char DirectionLetter() const;
    int DirectionLine() const;
    int DirectionMsnByte() const; // -1 for the binary form

    std::int32_t index = 0;
    std::int32_t count = 0;
    std::int32_t dateTime = -1;
    std::int32_t duration = -1;
    std::int32_t subscriber = -1;
    std::int32_t msn = -1;
    std::int32_t direction = -1;
    std::int32_t kind = -1;
    std::string client;
    std::string external;
    std::optional<std::string> group;
    bool totalRow = false; // the total row of a summary per number group
    std::int32_t units = -1;
    std::int64_t amount = -1;

private:
    bool DecodeText(char *line);
    bool DecodeSumCounter(const unsigned char *data, std::size_t length);
    bool DecodeCall(const unsigned char *data, std::size_t length, bool extended);
};

} // namespace charges
