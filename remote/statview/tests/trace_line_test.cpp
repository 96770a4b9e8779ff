/*
 * Checks the building of trace lines and the handling of the viewer's text area as plain functions
 * on memory, with no second process or file. The line tests aim at the buffer limits, where the
 * line break and the zero must still fit; the area tests work on small local arrays, so that full
 * and damaged areas are easy to set up.
 */
#include "remote/statview/trace_line.h"
#include "remote/statview/viewer_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace statview;

namespace {

// Turns a variable argument list into the va_list that FormatText takes.
std::string formatted(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    return text;
}

} // namespace

TEST(TraceLine, CutsALongTextSoThatLineBreakAndZeroFitTheBuffer)
{
    const LineStyle style{"Tarifload: ", "", "  ..."};
    // Prefix and text make 311 characters; they are cut to 237, and "\r\n" brings the line to 239.
    const std::string line = BuildLine(style, 1, nullptr, std::string(300, 'x'));
    EXPECT_EQ(line.size(), kLineBufferSize - 1);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ(line.substr(0, 11), "Tarifload: ");
    // Exactly at the limit nothing is cut.
    const std::string fitting(kLineBufferSize - 3 - 11, 'y');
    EXPECT_EQ(BuildLine(style, 1, nullptr, fitting), "Tarifload: " + fitting + "\r\n");
}

TEST(TraceLine, FormatsPlaceholdersAndKeepsATextWithoutThemUnchanged)
{
    EXPECT_EQ(formatted("Alert[PLCI 0x%8.8X] %d %4.4X %s", 0x101u, -3, 0xABu, "x"), "Alert[PLCI 0x00000101] -3 00AB x");
    EXPECT_EQ(formatted("plain text"), "plain text");
    EXPECT_EQ(formatted("%s", std::string(500, 'z').c_str()).size(), kLineBufferSize - 1);
}

TEST(TraceLine, HexTextSeparatesBytesByOneBlankWithoutAFinalOne)
{
    const std::uint8_t pi[] = {0x03, 0x01, 0x80, 0x00};
    EXPECT_EQ(HexText("PI-TPDU: ", pi, 4), "PI-TPDU: 03 01 80 00");
    EXPECT_EQ(HexText("no bytes", pi, 0), "no bytes");
    // The leading text is copied and not used as a format, so its percent signs survive.
    EXPECT_EQ(HexText("%d stays %s ", pi, 1), "%d stays %s 03");
    std::uint8_t many[120] = {};
    // Uncut, 120 bytes would take 2 + 119 * 3 = 359 characters.
    EXPECT_EQ(HexText("", many, sizeof many).size(), kHexTextBufferSize - 1);
}

TEST(ViewerArea, AppendsWhileThereIsRoomAndTakingEmptiesIt)
{
    char area[16];
    area[0] = 0;
    EXPECT_TRUE(AppendToArea(area, sizeof area, "abc\r\n"));
    EXPECT_TRUE(AppendToArea(area, sizeof area, "defghi\r\n"));
    EXPECT_FALSE(AppendToArea(area, sizeof area, "jk\r\n")) << "13 + 4 + zero > 16";
    EXPECT_STREQ(area, "abc\r\ndefghi\r\n");
    // 13 characters, 2 more and the zero fill the 16 bytes exactly.
    EXPECT_TRUE(AppendToArea(area, sizeof area, "j\r"));
    EXPECT_EQ(TakeFromArea(area, sizeof area), "abc\r\ndefghi\r\nj\r");
    EXPECT_EQ(area[0], 0);
}

TEST(ViewerArea, AnAreaWithoutAZeroCountsAsEmpty)
{
    char area[8];
    std::memset(area, 'x', sizeof area);
    EXPECT_EQ(TakeFromArea(area, sizeof area), "");
    std::memset(area, 'x', sizeof area);
    EXPECT_TRUE(AppendToArea(area, sizeof area, "ok"));
    EXPECT_STREQ(area, "ok");
}
