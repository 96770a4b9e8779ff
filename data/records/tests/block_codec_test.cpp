// The one block reader/writer: bounds, refusals, clamps and the list form.

#include "data/records/block_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/tests/trace_capture.h"
#include "data/records/tests/record_fixture.h"

using records::BlockCodec;
using records::testing::Bytes;
using records::testing::Hex;

namespace {

// Each codec object is either a Builder that fills the caller's buffer or a Parser that reads one,
// and the same chained field calls describe the layout in both directions. Fields advance through
// the buffer in call order, and a parse writes straight into the variables passed in. Result()
// gives the number of bytes covered, or 0 once a field has failed, so one check at the end of the
// chain is enough.
TEST(BlockCodec, BuildWritesEveryByteOfTheLayoutAndStopsAtTheBuffer)
{
    Bytes buffer(8, 0xEE);
    BlockCodec c = BlockCodec::Builder(buffer);
    std::string text = "4711";
    // One fixed byte, one zero and a text of one count byte plus five characters make 1 + 1 + 6 =
    // 8. The 0xEE fill shows that padding is really written.
    c.Fixed(1).Zeros(1).Text(text, 5, 5);
    EXPECT_EQ(c.Result(), 8);
    EXPECT_EQ(buffer, Hex("01 00 04 34 37 31 31 00"));

    Bytes small(7, 0);
    BlockCodec tooSmall = BlockCodec::Builder(small);
    // Only five bytes are left for the text's six, so the result is 0, not the length reached so
    // far.
    tooSmall.Fixed(1).Zeros(1).Text(text, 5, 5);
    EXPECT_EQ(tooSmall.Result(), 0);
}

TEST(BlockCodec, ParseRefusesShortBlocksAndDifferentFixedBytes)
{
    Bytes nothing;
    BlockCodec empty = BlockCodec::Parser(nothing);
    // Reading zero bytes from an empty block is allowed; only the following one-byte read runs
    // past the end.
    empty.Zeros(0);
    EXPECT_TRUE(empty.Ok());
    empty.Fixed(1);
    EXPECT_EQ(empty.Result(), 0);

    int value = 7;
    Bytes shortBlock = Hex("01 00");
    BlockCodec a = BlockCodec::Parser(shortBlock);
    a.Fixed(1).Fixed(0).Byte(value);
    EXPECT_EQ(a.Result(), 0);

    Bytes other = Hex("02 00 05");
    BlockCodec b = BlockCodec::Parser(other);
    // On a parse Fixed compares: the block's 02 is not 1, so the result is 0 although the length
    // is right.
    b.Fixed(1).Fixed(0).Byte(value);
    EXPECT_EQ(b.Result(), 0);

    Bytes mine = Hex("01 00 05");
    BlockCodec c = BlockCodec::Parser(mine);
    c.Fixed(1).Fixed(0).Byte(value);
    EXPECT_EQ(c.Result(), 3);
    EXPECT_EQ(value, 5);
}

TEST(BlockCodec, ParseClampsALyingCountToTheFieldAndTracesIt)
{
    TraceCapture trace;
    std::string text;
    Bytes block = Hex("1e 31 32 33 34");
    BlockCodec c = BlockCodec::Parser(block);
    // The count 0x1E (30) is cut to the limit of 3, yet the whole field of 4 is skipped: 1 + 4 = 5
    // bytes.
    c.Text(text, 4, 3);
    EXPECT_EQ(c.Result(), 5);
    EXPECT_EQ(text, "123");
    EXPECT_THAT(trace.texts("CData_Types"), testing::Contains(testing::HasSubstr("Range() error")));
}

TEST(BlockCodec, ParseTakesATextUpToItsFirstZeroAndAnEmptyCountAsEmpty)
{
    std::string text = "old";
    Bytes padded = Hex("04 31 00 33 34");
    BlockCodec a = BlockCodec::Parser(padded);
    a.Text(text, 4, 4);
    EXPECT_EQ(text, "1");

    text = "old";
    Bytes empty = Hex("00 31 32 33 34");
    BlockCodec b = BlockCodec::Parser(empty);
    b.Text(text, 4, 4);
    EXPECT_EQ(text, "");
}

TEST(BlockCodec, PackedTextsSendTheNonEmptyOnesFirstAndReadBackIntoTheFirstSlots)
{
    std::array<std::string, 4> texts = {"", "21", "", "22"};
    Bytes buffer(1 + 4 + 8, 0xEE);
    BlockCodec build = BlockCodec::Builder(buffer);
    // The layout is one count, four lengths and eight digit bytes. Empty texts are squeezed out,
    // so "21" and "22" move from slots 1 and 3 to slots 0 and 1, and their old positions are lost.
    build.PackedTexts(texts, 4, 2, 8, 2, true);
    EXPECT_EQ(buffer, Hex("02 | 02 02 00 00 | 32 31 32 32 00 00 00 00"));

    std::array<std::string, 4> read = {"x", "x", "x", "x"};
    BlockCodec parse = BlockCodec::Parser(buffer);
    parse.PackedTexts(read, 4, 2, 8, 2, true);
    EXPECT_EQ(parse.Result(), 13);
    EXPECT_EQ(read, (std::array<std::string, 4>{"21", "22", "", ""}));

    // A negative count (signed byte) means none; a count beyond the slots is clamped.
    Bytes negative = buffer;
    negative[0] = 0xFF;
    BlockCodec none = BlockCodec::Parser(negative);
    none.PackedTexts(read, 4, 2, 8, 2, true);
    EXPECT_EQ(read, (std::array<std::string, 4>{"", "", "", ""}));

    Bytes lying = buffer;
    // The count 9 drops to the 4 slots; the last two have length 0 and so read as empty.
    lying[0] = 9;
    BlockCodec clamped = BlockCodec::Parser(lying);
    clamped.PackedTexts(read, 4, 2, 8, 2, true);
    EXPECT_EQ(read[0], "21");
    EXPECT_EQ(read[3], "");
}

TEST(BlockCodec, ZeroTerminatedTextsMustEndInsideTheBlock)
{
    std::string text;
    Bytes ended = Hex("41 42 00 07");
    BlockCodec a = BlockCodec::Parser(ended);
    // Reading stops behind the zero, so the result is 3 and the 07 is left for a next field.
    a.ZeroTerminated(text);
    EXPECT_EQ(text, "AB");
    EXPECT_EQ(a.Result(), 3);

    Bytes open = Hex("41 42");
    BlockCodec b = BlockCodec::Parser(open);
    b.ZeroTerminated(text);
    EXPECT_EQ(b.Result(), 0);
}

} // namespace
