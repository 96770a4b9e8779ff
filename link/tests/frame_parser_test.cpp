/*
 * Hands the parser bytes as reads would bring them and checks which lines and frames come out. It
 * starts in state 0, drops everything up to the first CR, offers lines to the handler in state 1
 * and hunts for frames in state 2 once a line is accepted. FrameMode begins each test in state 2,
 * while TextMode starts at 0 and records the offered lines. One CheckFrame call delivers at most
 * one frame, so a reader has to call again with empty input until it returns false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/core/frame_parser.h"

using namespace pabxlink;
using Bytes = std::vector<std::uint8_t>;

namespace {

const Bytes kUA{0x16, 0x16, 0x73, 0x00, 0x40, 0x05};
const Bytes kStart{0x16, 0x16, 0x3F, 0x00, 0x08, 0xA4};
const Bytes kIFrame{0x16, 0x16, 0x00, 0x40, 0x00, 0x04, 0xD9, 0xE9, 0x03, 0x01, 0x80, 0x00, 0x33, 0xB4};

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

// A parser that has accepted its answer and hunts for frames.
class FrameMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The line offered here is "\nCTI", because the LF follows the CR that ended the ignored
        // part; the handler therefore searches for the word instead of comparing the whole line.
        parser.setLineHandler([](std::string_view line) { return line.find("CTI") != std::string_view::npos; });
        LinkFrameRecord ignored;
        ASSERT_FALSE(parser.CheckFrame(ignored, text("\r\nCTI\r")));
        ASSERT_EQ(parser.state(), 2);
    }

    // Every frame delivered by one read and the following empty calls.
    std::vector<LinkFrameRecord> feed(const Bytes &bytes)
    {
        std::vector<LinkFrameRecord> frames;
        LinkFrameRecord frame;
        bool got = parser.CheckFrame(frame, bytes);
        while (got) {
            frames.push_back(frame);
            // Empty input adds nothing and only asks for the next frame already in the buffer. The
            // loop ends at the first false, so an incomplete frame stays buffered.
            got = parser.CheckFrame(frame, {});
        }
        return frames;
    }

    FrameParser parser;
};

} // namespace

TEST_F(FrameMode, DeliversFramesReadTogetherOneByOneAndSkipsNoise)
{
    auto frames = feed(cat({{0xAA}, kUA, kStart}));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].type, kTypeUUA);
    EXPECT_EQ(frames[1].type, kTypeUStart);
    EXPECT_EQ(parser.buffered(), 0u);
}

TEST_F(FrameMode, DecodesIFrameAndSFrameFields)
{
    auto frames = feed(cat({kIFrame, {0x16, 0x16, 0x21, 0x00, 0x28, 0xD8}, {0x16, 0x16, 0x11, 0x01, 0x3D, 0x6C}}));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].type, kTypeI);
    EXPECT_EQ(frames[0].address, 0x40);
    EXPECT_EQ(frames[0].data, (Bytes{0x03, 0x01, 0x80, 0x00}));
    EXPECT_EQ(frames[1].type, kTypeRR);
    EXPECT_EQ(frames[1].nr, 1);
    EXPECT_EQ(frames[2].type, kTypeRRPF);
    EXPECT_EQ(frames[2].address, 1);
}

TEST_F(FrameMode, FrameSplitOverThreeReadsComesWithTheThird)
{
    LinkFrameRecord frame;
    // The cuts fall inside the header and after the first data byte: three bytes, then six, then
    // the last five with the rest of the data and its check bytes.
    EXPECT_FALSE(parser.CheckFrame(frame, Bytes(kIFrame.begin(), kIFrame.begin() + 3)));
    EXPECT_FALSE(parser.CheckFrame(frame, Bytes(kIFrame.begin() + 3, kIFrame.begin() + 9)));
    ASSERT_TRUE(parser.CheckFrame(frame, Bytes(kIFrame.begin() + 9, kIFrame.end())));
    EXPECT_EQ(frame.data.size(), 4u);
}

TEST_F(FrameMode, DamagedFramesAreSkippedAndTheNextOneFound)
{
    // Each damaged frame is followed directly by a good one, which must be the only frame
    // delivered. The last case announces 0x07F7 = 2039 bytes, one above the limit, and the good
    // frame begins where the header check would stand, so its bytes must not be swallowed with the
    // bad header.
    struct Case {
        const char *what;
        Bytes input;
    } cases[] = {
        {"bad S check", cat({{0x16, 0x16, 0x01, 0x00, 0x00, 0x00}, kUA})},
        {"bad U check", cat({{0x16, 0x16, 0x73, 0x00, 0x40, 0x06}, kUA})},
        {"bad I header", cat({{0x16, 0x16, 0x00, 0x40, 0x00, 0x04, 0xD9, 0xEA, 1, 2, 3, 4, 0, 0}, kUA})},
        {"bad I data", cat({{0x16, 0x16, 0x00, 0x40, 0x00, 0x04, 0xD9, 0xE9, 0x03, 0x01, 0x80, 0x01, 0x33, 0xB4}, kUA})},
        {"lone sync", cat({{0x16, 0x42}, kUA})},
        {"announces 2039 bytes", cat({{0x16, 0x16, 0x00, 0x40, 0x07, 0xF7}, kUA})},
    };
    for (const auto &c : cases) {
        auto frames = feed(c.input);
        ASSERT_EQ(frames.size(), 1u) << c.what;
        EXPECT_EQ(frames[0].type, kTypeUUA) << c.what;
    }
}

TEST_F(FrameMode, LargestIFrameIsDelivered)
{
    Bytes data(2038);
    // Steps of 7 run through all byte values, so single 0x16 bytes occur in the data, but never
    // two in a row.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    auto frame = BuildIFrame(0x42, 3, 6, data);
    ASSERT_TRUE(frame);
    auto frames = feed(*frame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].data, data);
    EXPECT_EQ(frames[0].ns, 3);
    EXPECT_EQ(frames[0].nr, 6);
}

TEST_F(FrameMode, FiveBytesAreNotExamined)
{
    LinkFrameRecord frame;
    // The shortest frame has six bytes. With five the parser leaves the buffer alone, although
    // none of them could start a frame.
    EXPECT_FALSE(parser.CheckFrame(frame, Bytes{0x01, 0x02, 0x03, 0x04, 0x05}));
    EXPECT_EQ(parser.buffered(), 5u);
}

namespace {

// A parser in text mode that records the lines it is offered.
struct TextMode {
    TextMode(const std::string &accept = "CTI")
    {
        // The handler keeps a pointer to this object, so a TextMode must not be copied or moved
        // while its parser is in use.
        parser.setLineHandler([this, accept](std::string_view line) {
            // Recorded before the decision, so refused lines are seen as well.
            offered.emplace_back(line);
            return line.find(accept) != std::string_view::npos;
        });
    }
    bool feed(const std::string &s)
    {
        LinkFrameRecord frame;
        return parser.CheckFrame(frame, text(s));
    }
    FrameParser parser;
    std::vector<std::string> offered;
};

} // namespace

TEST(FrameParserText, EverythingBeforeTheFirstCrIsIgnored)
{
    TextMode t;
    // The first CR only ends the ignored part, so the answer in front of it is lost and the state
    // goes to 1, not 2.
    t.feed("CTI 9600\r");
    EXPECT_TRUE(t.offered.empty());
    EXPECT_EQ(t.parser.state(), 1);
    t.feed("\nCTI 38400\r\n");
    ASSERT_EQ(t.offered.size(), 1u);
    // The LF in front belongs to the line, since only CR ends one. The LF behind the accepted line
    // is already noise in frame mode and does not stay buffered.
    EXPECT_EQ(t.offered[0], "\nCTI 38400");
    EXPECT_EQ(t.parser.state(), 2);
    EXPECT_EQ(t.parser.buffered(), 0u);
}

TEST(FrameParserText, LineLengthLimitAndRejectedLines)
{
    TextMode t;
    // The leading CR ends the ignored part, so the x line is the first real candidate and is
    // dropped for its length alone.
    t.feed("\r" + std::string(15, 'x') + "\r" + std::string(14, 'y') + "\r" + "XYZ\rCTI\r");
    // The 15-character line is never offered; the 14-character one is, and after the
    // rejected lines the answer that came in the same read is found at once.
    ASSERT_EQ(t.offered.size(), 3u);
    EXPECT_EQ(t.offered[0], std::string(14, 'y'));
    EXPECT_EQ(t.offered[1], "XYZ");
    EXPECT_EQ(t.offered[2], "CTI");
    EXPECT_EQ(t.parser.state(), 2);
}

TEST(FrameParserText, EmptyLineIsSkipped)
{
    TextMode t;
    // The first CR ends the ignored part; the next two enclose empty lines, which never reach the
    // handler.
    t.feed("\r\r\rXY\rCTI\r");
    ASSERT_EQ(t.offered.size(), 2u);
    EXPECT_EQ(t.offered[0], "XY");
    EXPECT_EQ(t.offered[1], "CTI");
}

TEST(FrameParserText, ResetReturnsToTextMode)
{
    TextMode t;
    t.feed("\rCTI\r");
    ASSERT_EQ(t.parser.state(), 2);
    // After a reset the next answer again needs a CR in front of it, just as with a new parser.
    t.parser.reset();
    EXPECT_EQ(t.parser.state(), 0);
    EXPECT_EQ(t.parser.buffered(), 0u);
}

TEST(FrameParserText, FloodWithoutLineEndNeverOverrunsTheBuffer)
{
    TextMode t;
    t.feed("\r");
    // No CR ends this line, so the parser has to discard input to stay within its buffer.
    for (int i = 0; i < 5; ++i)
        t.feed(std::string(1000, 'x'));
    EXPECT_LE(t.parser.buffered(), FrameParser::kBufferSize);
    // This single read is larger than the buffer and has the answer at its end, so what follows an
    // overflow in the same read must still be examined.
    t.feed(std::string(FrameParser::kBufferSize + 10, 'z') + "\rCTI\r");
    ASSERT_FALSE(t.offered.empty());
    EXPECT_EQ(t.offered.back(), "CTI");
    EXPECT_EQ(t.parser.state(), 2);
}
