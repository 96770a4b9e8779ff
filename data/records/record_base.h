#pragma once
// What the record classes take from the data model's base: the capability table in
// force, the count clamp with its trace line, the PABX character translation and the
// formatting helpers the column texts share. One place, so that every record reaches
// them alike.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/cdata.h"
#include "data/object_id.h"
#include "data/edition_context.h"
#include "data/properties.h"
#include "data/records/record_strings.h"

namespace records {

// The capability table the records read at the moment they run.
const Properties &Caps();
// The width of an internal-number field: the low byte of m_iMsnIntLen.
int MsnIntLen();

// CData_Types::Range: value clamped to min..max, with its trace line.
int RangeClamp(int value, int max, int min);
// The active table's translation, in place on a copy of the block bytes.
void PcToPabx(std::string &bytes);
void PabxToPc(std::string &bytes);

// printf into a std::string (column texts and key names).
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A numbered key of a document section, "sMsnInt3" or with width 2 "uiOutPortId03", put
// together in place, without printf or the heap: a whole configuration names thousands of
// them on every load and save. Keys are the program's own; a longer one would lose the end
// of its prefix.
class NumberedKey {
public:
    NumberedKey() = default;
    NumberedKey(std::string_view prefix, std::size_t number, std::size_t width = 1);
    operator std::string_view() const { return {m_text, m_size}; }

private:
    static constexpr std::size_t kCapacity = 48;
    char m_text[kCapacity] = {};
    std::size_t m_size = 0;
};

// The keys prefix1 .. prefixN of a record's repeated field, put together once (a
// function-local static) for all its records.
template <std::size_t N>
class NumberedKeys {
public:
    explicit NumberedKeys(std::string_view prefix, std::size_t width = 1)
    {
        for (std::size_t i = 0; i < N; ++i)
            m_keys[i] = NumberedKey(prefix, i + 1, width);
    }
    // The key of number i + 1.
    std::string_view operator[](std::size_t i) const { return m_keys[i]; }

private:
    std::array<NumberedKey, N> m_keys;
};

// The same object id with another port index (the three index bytes a, b, c keep their
// places; b is the port).
std::uint32_t WithPort(std::uint32_t id, int port);

} // namespace records

namespace records {

// The non-empty texts joined by `separator`.
std::string JoinNonEmpty(std::span<const std::string> texts, const char *separator);
// Empties every later repeat of a member (only where the PABX has the signal-input
// feature). 1.
int ClearRepeated(std::span<std::string> members);

} // namespace records

namespace records {

// One list column of a record: its width in characters and its title's resource id.
struct Column {
    int width;
    int title;
};
// Slots 7 and 8 from a record's column table; columns beyond it have width 0 and no
// title.
int ColumnWidth(std::span<const Column> columns, int column);
std::string ColumnTitle(std::span<const Column> columns, int column);

} // namespace records
