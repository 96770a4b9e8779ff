/*
 * Tests the S-record converter through its public calls: text goes in through Convert, and the
 * image comes back as joined blocks or as a saved file to be compared with an erased image patched
 * at a few addresses. A chooser that records what it is asked plays the user, and captured trace
 * lines show what the converter reported. The tests run from loading records over block handling
 * and helpers to saving and the two failures, a write that fails and an image without memory.
 */
#include "download/image/change_to_binary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/tests/trace_capture.h"
#include "download/image/tests/image_test_support.h"
#include "platform/files.h"

using download::testing::JoinedBlocks;
using download::testing::FreshFolder;
using download::testing::ReadFile;
using download::testing::RecordingChooser;
using download::testing::SameImage;

namespace {

constexpr std::uint32_t kSize = CChangeToBinary::kImageSize;

// The starting point of the expected images; a test then sets the bytes its records write.
std::string ErasedImage() { return std::string(kSize, '\xFF'); }

struct ConvertCase {
    const char *name;
    std::string text;
    // The erased image sums to 0xFF * 1,048,576, a multiple of 65536, so it counts as 0. A byte v
    // takes 0xFF - v off that: one 0x00 gives 0x10000 - 0xFF = 0xFF01.
    std::uint16_t checksum;
    // Bytes that differ from the erased image: address, value.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;
};

// GoogleTest finds this by its name and argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ConvertCase &c, std::ostream *os) { *os << c.name; }

class ConvertTable : public ::testing::TestWithParam<ConvertCase> {};

// The checksum is checked as number, as text and in the last trace line, so the three cannot drift
// apart unnoticed.
TEST_P(ConvertTable, LoadsTheS2RecordsAndSumsTheImage)
{
    const ConvertCase &c = GetParam();
    RecordingChooser chooser;
    CChangeToBinary image(chooser);
    TraceCapture trace;
    EXPECT_EQ(image.Convert(c.text, false), 0);

    std::string expected = ErasedImage();
    for (auto [address, value] : c.bytes)
        expected[address] = static_cast<char>(value);
    EXPECT_TRUE(SameImage(JoinedBlocks(image, 1024), expected));
    EXPECT_EQ(image.m_wChecksum, c.checksum);
    EXPECT_EQ(image.m_strChecksum, CChangeToBinary::ChecksumToText(c.checksum));
    const auto lines = trace.texts("CChangeToBinary");
    // Has to stop the test when it fails: front and back of an empty list are undefined.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "Start Conversion...");
    EXPECT_EQ(lines.back(), "...End Conversion, Checksum was: " + std::to_string(c.checksum));
    EXPECT_TRUE(chooser.proposed.empty()) << "saved without the save flag";
}

// TwoRecords traced: 0x00, 0x12 and 0x34 in place of 0xFF take off 0xFF + 0xED + 0xCB = 0x2B7, and
// 0x10000 - 0x2B7 = 0xFD49. The count byte covers three address bytes, the data and the checksum
// byte, so count 5 holds one data byte and count 4 none. In LowerCaseDigits the "xx" stands where
// the record checksum belongs and does not keep the data from loading.
INSTANTIATE_TEST_SUITE_P(
    Records, ConvertTable,
    ::testing::Values(
        ConvertCase{"EmptyText", "", 0x0000, {}},
        ConvertCase{"OneZeroByteAtZero", "S20500000000FA", 0xFF01, {{0, 0x00}}},
        ConvertCase{"TwoRecords", "S20500000000FA\r\nS2060800001234AB\r\n", 0xFD49,
                    {{0, 0x00}, {0x80000, 0x12}, {0x80001, 0x34}}},
        ConvertCase{"LowerCaseDigits", "S2060800001234ab\nS206080002abcdxx\n", 0xFDC2,
                    {{0x80000, 0x12}, {0x80001, 0x34}, {0x80002, 0xAB}, {0x80003, 0xCD}}},
        ConvertCase{"PairThatIsNoNumberReadsAsZero", "S206080000G134XX", 0xFE36, {{0x80000, 0x00}, {0x80001, 0x34}}},
        ConvertCase{"OtherRecordTypesPassedOver",
                    "S00600004844521B\r\nS1050000AAFA\r\nS3060000000011E8\r\nS5030001FB\r\nS804000000FB\r\n", 0x0000, {}},
        ConvertCase{"CountFourWritesNothing", "S2040800007B", 0x0000, {}},
        ConvertCase{"CountBelowFourWritesNothing", "S2020800", 0x0000, {}},
        ConvertCase{"WrongRecordChecksumLoadedAllTheSame", "S20500000000AA", 0xFF01, {{0, 0x00}}},
        ConvertCase{"LaterRecordOverwritesEarlier", "S20500000011E9\nS20500000022D8\n", 0xFF23, {{0, 0x22}}},
        ConvertCase{"RecordInsideOtherText", "xxS20500000000FAyy", 0xFF01, {{0, 0x00}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Data that runs over the image's end or the text's end must leave the part that fits in place and
// be reported; half a pair at the cut sets no byte.
TEST(ChangeToBinary, KeepsTheImageInsideItsBoundsAndTheTextsEnd)
{
    RecordingChooser chooser;
    CChangeToBinary image(chooser);
    struct Case {
        std::string text;
        std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;
        const char *trace;
    } cases[] = {
        // Four data bytes from 0xFFFFE on: two fit, two are past the image.
        {"S2080FFFFE11223344", {{0xFFFFE, 0x11}, {0xFFFFF, 0x22}}, "Convert(): 2 bytes beyond the image dropped!"},
        {"S208FFFFF011223344", {}, "Convert(): 4 bytes beyond the image dropped!"},
        // Cut behind two whole pairs and half of a third.
        {"S2080000001122", {{0, 0x11}, {1, 0x22}}, "Convert(): last record cut off by the end of the text!"},
        {"S20800000011223", {{0, 0x11}, {1, 0x22}}, "Convert(): last record cut off by the end of the text!"},
        {"S2080000", {}, "Convert(): last record cut off by the end of the text!"},
        {"S2", {}, "Convert(): last record cut off by the end of the text!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one image, and Convert does not erase it, so bytes of the case before
        // would otherwise remain.
        image.Clear();
        TraceCapture trace;
        // A copy with nothing behind it, so that reading past the text would show.
        const std::unique_ptr<char[]> exact(new char[c.text.size()]);
        std::copy(c.text.begin(), c.text.end(), exact.get());
        // The length is passed along because the copy has no NUL to end it.
        image.Convert({exact.get(), c.text.size()}, false);
        std::string expected = ErasedImage();
        for (auto [address, value] : c.bytes)
            expected[address] = static_cast<char>(value);
        EXPECT_TRUE(SameImage(JoinedBlocks(image, kSize), expected));
        const auto lines = trace.texts("CChangeToBinary");
        // Looks for the line at any position, since the start and end lines of the conversion are
        // traced as well.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.trace), lines.end());
    }
}

// FD49 needs the bytes of both texts; without the 0x00 at address 0 the sum is 0x10000 - 0xED -
// 0xCB = 0xFE48.
TEST(ChangeToBinary, SecondConvertKeepsTheFirstWhereItSetsNothingUntilClear)
{
    RecordingChooser chooser;
    CChangeToBinary image(chooser);
    image.Convert("S20500000000FA", false);
    image.Convert("S2060800001234AB", false);
    EXPECT_EQ(image.m_strChecksum, "FD49");
    image.Clear();
    image.Convert("S2060800001234AB", false);
    EXPECT_EQ(image.m_strChecksum, "FE48");
}

TEST(ChangeToBinary, HandsTheImageOutInNumberedBlocks)
{
    RecordingChooser chooser;
    CChangeToBinary image(chooser);
    image.Convert("S20500000000FA", false);
    // 1032 blocks of 1016 bytes cover 1,048,512 bytes, which leaves 64 for block 1032, the last
    // one.
    EXPECT_EQ(image.SetBlockSize(1016), 1033u);
    EXPECT_EQ(image.m_nBlockCount, 1033u);
    std::vector<std::uint8_t> buffer(1017, 0xAA);
    EXPECT_EQ(image.GetBlock(buffer, 0), 1016u);
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[1015], 0xFF);
    EXPECT_EQ(buffer[1016], 0x00) << "NUL behind the block";
    // Filled again so that leftovers of block 0 cannot pass for new data: behind the 64 bytes and
    // their NUL the 0xAA must survive.
    std::fill(buffer.begin(), buffer.end(), 0xAA);
    EXPECT_EQ(image.GetBlock(buffer, 1032), 64u);
    EXPECT_EQ(buffer[64], 0x00);
    EXPECT_EQ(buffer[65], 0xAA);
    EXPECT_EQ(image.GetBlock(buffer, 1033), 0u);
    EXPECT_EQ(image.GetBlock(buffer, 0xFFFFFFFF), 0u);
    // A buffer without room for the NUL gets nothing rather than too little.
    std::vector<std::uint8_t> small(1016);
    EXPECT_EQ(image.GetBlock(small, 0), 0u);

    EXPECT_EQ(image.SetBlockSize(999), 1050u);
    // 1049 * 999 = 1,047,951, and 1,048,576 - 1,047,951 = 625 bytes remain.
    EXPECT_EQ(image.GetBlock(buffer, 1049), 625u);
    // Size 0 counts as 1, so there are as many blocks as bytes.
    EXPECT_EQ(image.SetBlockSize(0), kSize);
    EXPECT_EQ(image.SetBlockSize(kSize), 1u);
}

TEST(ChangeToBinary, HelpersReadPairsAndWriteTheChecksumText)
{
    EXPECT_EQ(CChangeToBinary::HexToByte('0', '0'), 0x00);
    EXPECT_EQ(CChangeToBinary::HexToByte('F', 'f'), 0xFF);
    EXPECT_EQ(CChangeToBinary::HexToByte('a', '7'), 0xA7);
    // One bad digit makes the whole pair 0; the good digit beside it does not count, so 'G', '1'
    // is not 0x01.
    EXPECT_EQ(CChangeToBinary::HexToByte('G', '1'), 0x00);
    EXPECT_EQ(CChangeToBinary::HexToByte('1', ' '), 0x00);
    EXPECT_EQ(CChangeToBinary::ChecksumToText(0), "0000");
    EXPECT_EQ(CChangeToBinary::ChecksumToText(0xFF01), "FF01");
    EXPECT_EQ(CChangeToBinary::ChecksumToText(0x0A0B), "0A0B");
    RecordingChooser chooser;
    CChangeToBinary image(chooser);
    // A new image is erased without a call of Clear. The sum, 267,386,880, is the full 32-bit one,
    // not cut to 16 bits like the checksum.
    EXPECT_EQ(image.ByteSum(), 0xFFu * kSize);
    EXPECT_EQ(image.m_strChecksum, "") << "no checksum before a conversion";
}

// Covers both answers of the chooser, first none and then a path. A save that is cancelled must
// not change what Convert returns or traces.
TEST(ChangeToBinary, SavesTheWholeImageWhereTheUserChooses)
{
    RecordingChooser chooser;
    CChangeToBinary image(chooser);
    const auto path = FreshFolder() / "saved.bin";

    // Cancelled: nothing written, the conversion goes on.
    TraceCapture trace;
    EXPECT_EQ(image.Convert("S20500000000FA", true), 0);
    EXPECT_EQ(chooser.proposed, std::vector<std::string>{"m.bin"});
    EXPECT_FALSE(std::filesystem::exists(path));
    // 65281 is 0xFF01, the checksum of the image with one 0x00.
    EXPECT_EQ(trace.texts("CChangeToBinary").back(), "...End Conversion, Checksum was: 65281");

    chooser.answer = path.string();
    image.Convert("S20500000000FA", true);
    std::string expected = ErasedImage();
    expected[0] = 0;
    EXPECT_TRUE(SameImage(ReadFile(path), expected));
    // Saves once more over the file just written: an existing file is no obstacle.
    EXPECT_EQ(image.SaveBinary(), 1);
}

// Two ways to fail: a disk that is full during the write, and a folder that does not exist.
TEST(ChangeToBinary, FailedSaveSaysSoAndLeavesTheOldFileWhole)
{
    RecordingChooser chooser;
    CChangeToBinary image(chooser);
    const auto path = FreshFolder() / "m.bin";
    ASSERT_TRUE(platform::saveFileAtomically(path, "old contents"));
    chooser.answer = path.string();
    TraceCapture trace;
    {
        // Lives in a block of its own so that the failing write is in force for this one save.
        platform::ScopedWriteFunction full([](int, const char *, std::size_t) -> long {
            errno = ENOSPC;
            return -1;
        });
        EXPECT_EQ(image.SaveBinary(), 0);
    }
    EXPECT_EQ(ReadFile(path), "old contents");
    // One entry in the folder means the old file alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1)
        << "no temporary file left behind";
    const auto lines = trace.texts("CChangeToBinary");
    ASSERT_FALSE(lines.empty());
    // Compares the start of the line, because the text behind "fails!" is left open here.
    EXPECT_EQ(lines.back().rfind("SaveBinary(): writing " + path.string() + " fails!", 0), 0u) << lines.back();

    chooser.answer = (path.parent_path() / "no such folder" / "m.bin").string();
    EXPECT_EQ(image.SaveBinary(), 0);
}

// With an allocator that returns nothing, each call must still be harmless and give its empty
// result: no checksum, no blocks, no file.
TEST(ChangeToBinary, WithoutMemoryForTheImageDoesNothing)
{
    RecordingChooser chooser;
    chooser.answer = (FreshFolder() / "m.bin").string();
    // Set up before the image, because the constructor already writes the trace line expected
    // below.
    TraceCapture trace;
    CChangeToBinary image(chooser, [](std::size_t) { return std::unique_ptr<std::uint8_t[]>(); });
    EXPECT_EQ(trace.texts("CChangeToBinary"), std::vector<std::string>{"...not enough memory!!!"});

    image.Clear();
    EXPECT_EQ(image.Convert("S20500000000FA", true), 0);
    EXPECT_EQ(image.m_strChecksum, "") << "no checksum can match a version file";
    EXPECT_EQ(image.SetBlockSize(1016), 0u);
    std::vector<std::uint8_t> buffer(1017);
    EXPECT_EQ(image.GetBlock(buffer, 0), 0u);
    EXPECT_EQ(image.SaveBinary(), 0);
    // The user is not even asked for a file name when there is nothing to save.
    EXPECT_TRUE(chooser.proposed.empty());
    EXPECT_FALSE(std::filesystem::exists(*chooser.answer));
    // Still the constructor's line alone: the calls in between traced nothing, not even the start
    // of a conversion.
    EXPECT_EQ(trace.texts("CChangeToBinary").size(), 1u);
}

} // namespace
