/*
 * Feeds small texts to CChangeToIntel and reads the result back through its blocks. Convert takes
 * the text, SetBlockSize fixes the cut and returns the number of blocks, and GetBlock then copies
 * one block by index, with length 0 past the end. JoinedBlocks runs the last two steps, so each
 * case needs Convert first.
 */
#include "download/image/change_to_intel.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/tests/trace_capture.h"

namespace {

std::string JoinedBlocks(CChangeToIntel &text, std::uint32_t blockSize, std::uint32_t *count = nullptr)
{
    const std::uint32_t blocks = text.SetBlockSize(blockSize);
    if (count)
        *count = blocks;
    std::string joined;
    // One byte more than a block, since GetBlock puts a NUL behind the bytes it copies.
    std::vector<std::uint8_t> buffer(blockSize + 1);
    for (std::uint32_t index = 0; const std::uint32_t n = text.GetBlock(buffer, index); ++index) {
        EXPECT_EQ(buffer[n], 0) << "NUL behind block " << index;
        joined.append(reinterpret_cast<const char *>(buffer.data()), n);
    }
    return joined;
}

TEST(ChangeToIntel, EveryRecordLineEndsInCrAlone)
{
    const struct {
        const char *name;
        std::string text;
        std::string converted;
    } cases[] = {
        {"CrLf", "S0030000FC\r\nS20500000000FA\r\n", "S0030000FC\rS20500000000FA\r"},
        {"LfOnly", "S0030000FC\nS20500000000FA\n", "S0030000FC\rS20500000000FA\r"},
        {"Mixed", "A\r\nB\nC\rD", "A\rB\rC\rD"},
        {"EmptyLines", "\n\r\n\n", "\r\r\r"},
        {"NoLf", "S20500000000FA\rS9030000FC\r", "S20500000000FA\rS9030000FC\r"},
        {"Empty", "", ""},
    };
    // One object serves all cases, so text left over from an earlier Convert would show in the
    // next result.
    CChangeToIntel text;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TraceCapture trace;
        text.Convert(c.text);
        EXPECT_EQ(JoinedBlocks(text, 4), c.converted);
        EXPECT_EQ(trace.texts("CChangeToIntel"),
                  (std::vector<std::string>{"Start Conversion...", "...End Conversion"}));
    }
}

TEST(ChangeToIntel, HandsTheTextOutInNumberedBlocks)
{
    CChangeToIntel text;
    EXPECT_EQ(text.SetBlockSize(10), 0u) << "no text, no blocks";
    // The LF goes and the CR stays, which makes 2501 characters: two blocks of 1021 and a last one
    // of 459, whose final byte, index 458, is the CR.
    text.Convert(std::string(2500, 'S') + "\r\n");
    std::uint32_t count = 0;
    EXPECT_EQ(JoinedBlocks(text, 1021, &count).size(), 2501u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(text.m_nBlockCount, 3u);
    std::vector<std::uint8_t> buffer(1022);
    EXPECT_EQ(text.GetBlock(buffer, 2), 459u);
    EXPECT_EQ(buffer[458], '\r');
    EXPECT_EQ(text.GetBlock(buffer, 3), 0u);

    // A second text replaces the first; Clear forgets it.
    text.Convert("S9\n");
    EXPECT_EQ(JoinedBlocks(text, 1021), "S9\r");
    text.Clear();
    EXPECT_EQ(text.SetBlockSize(1021), 0u);
    EXPECT_EQ(text.GetBlock(buffer, 0), 0u);
}

} // namespace
