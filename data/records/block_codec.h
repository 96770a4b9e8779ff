#pragma once
// One reader/writer for every PABX record block.
//
// A record describes its block once, as a sequence of calls on a BlockCodec; the same
// sequence builds the block (mode 2, 3, 4, 5) or parses it (mode 0). The codec works on a
// span with its length and checks every step against it: a parse of a block that is
// shorter than its layout, or whose fixed bytes differ, fails, and nothing is ever read
// or written past the span. Result() then gives what MoveBlock answers: the bytes
// consumed or written, or 0 (not this record's block, or it does not fit).
//
// Layout vocabulary (the blocks' own):
//   Fixed(v)         a byte the layout fixes: written, or compared on parse
//   Byte/SignedByte  one value byte
//   Be16/Be32        big-endian numbers
//   Text(s, w, max)  a count byte and a w-byte field, zero padded; a parse clamps the
//                    count to max (trace line of CData_Types::Range) and takes the text
//                    up to its first zero byte
//   Zeros(n)         n bytes of no meaning: zeros on build, skipped on parse

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace records {

// How a text field's bytes are coded in the block.
enum class TextCodes {
    Pc,   // as the PC holds them (numbers, digits)
    Pabx, // the PABX character codes: translated in the block buffer, never in the record
};

class BlockCodec {
public:
    // Builds into `buffer`; every byte the layout covers is written (pads as zeros).
    static BlockCodec Builder(std::span<std::uint8_t> buffer);
    // Parses the received `payload`.
    static BlockCodec Parser(std::span<const std::uint8_t> payload);

    bool Parsing() const { return m_parse; }
    bool Ok() const { return !m_failed; }
    // Bytes consumed or written so far; 0 once any step failed.
    int Result() const { return m_failed ? 0 : static_cast<int>(m_pos); }
    std::size_t Position() const { return m_pos; }

    BlockCodec &Fixed(std::uint8_t value);
    BlockCodec &Zeros(std::size_t count);
    BlockCodec &Byte(int &value);
    BlockCodec &SignedByte(int &value);
    BlockCodec &Be16(int &value);
    BlockCodec &Be32(std::uint32_t &value);
    BlockCodec &Be32(int &value);
    BlockCodec &Text(std::string &text, std::size_t width, int maxCount,
                     TextCodes codes = TextCodes::Pc);

    // A zero-terminated text: a parse takes the bytes up to the zero (which must stand
    // in the block), a build writes the text and its zero.
    BlockCodec &ZeroTerminated(std::string &text);

    // The same steps, with `present` false: a build writes the step's zeros, a parse
    // skips its bytes and leaves the field as it was.
    BlockCodec &ByteIf(bool present, int &value);
    BlockCodec &TextIf(bool present, std::string &text, std::size_t width, int maxCount,
                       TextCodes codes = TextCodes::Pc);

    // A list of numbers in the blocks' list form: a count byte k, `lengthSlots` length
    // bytes, then an area of `areaWidth` bytes holding slot i at i * slotWidth. A build
    // sends the non-empty texts packed into the first slots (with `packEmpty` false,
    // every text in its slot and k the number of texts); a parse fills the first k texts
    // (lengths clamped to maxLen) and empties the others. With `signedCount` the count is
    // a signed byte and a negative one means none.
    BlockCodec &PackedTexts(std::span<std::string> texts, std::size_t lengthSlots, std::size_t slotWidth,
                            std::size_t areaWidth, int maxLen, bool signedCount, bool packEmpty = true);

    // Looks at the byte at the current position without taking it (parse only); -1
    // when the block ends there.
    int Peek() const;
    // Marks the block as not this record's (a parse found a value that refuses it).
    void Refuse() { m_failed = true; }

private:
    BlockCodec(bool parse, std::uint8_t *data, std::size_t size);
    // Reserves `count` bytes at the position and moves past them; null when they do not
    // fit (and the codec has failed).
    std::uint8_t *Take(std::size_t count);

    bool m_parse;
    std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// Clamps a count received from the PABX to 0..maxCount, with the trace line of
// CData_Types::Range when it was out of range.
int ClampCount(int count, int maxCount);

// The digit value of a two-digit team or group text ("07" -> 7); 0 when empty.
int NumberValue(const std::string &digits);
// A value printed as two digits ("%02d").
std::string TwoDigits(int value);

} // namespace records

namespace records {

// Parses into a scratch copy and commits it on success.
template <class Record, class Layout>
int ParseInto(Record &record, std::span<const std::uint8_t> payload, Layout layout)
{
    Record scratch(record);
    BlockCodec codec = BlockCodec::Parser(payload);
    layout(scratch, codec);
    if (codec.Result() == 0)
        return 0;
    record = scratch;
    return codec.Result();
}

// The main block of a record with one block: mode 0 parses `payload` into a copy of the
// record and takes the copy only when the whole layout was read (a refused or short
// block changes nothing); modes 2 and 3 build the write block and the read request.
// Record::Layout(codec, request) describes the block; with `request` it stops after
// the head. Other modes answer 0.
template <class Record>
int MoveSimpleBlock(Record &record, int mode, std::span<std::uint8_t> buffer)
{
    if (mode == 0)
        return ParseInto(record, buffer, [](Record &r, BlockCodec &c) { r.Layout(c, false); });
    if (mode == 2 || mode == 3) {
        BlockCodec codec = BlockCodec::Builder(buffer);
        record.Layout(codec, mode == 3);
        return codec.Result();
    }
    return 0;
}

// Builds one block.
template <class Record, class Layout>
int BuildFrom(Record &record, std::span<std::uint8_t> buffer, Layout layout)
{
    BlockCodec codec = BlockCodec::Builder(buffer);
    layout(record, codec);
    return codec.Result();
}

} // namespace records
