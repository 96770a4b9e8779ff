/*
 * Checks how CData_Types turns numbers, ids, switches, versions and times into text and back. The
 * usual pattern is to preset the output, call one conversion and compare its return code, the
 * stored value and the trace lines recorded while a TraceCapture is alive. For the range-checked
 * conversions 1 means the value was in range, and 0 that the minimum was stored instead. Failures
 * never show up as exceptions here, so the code, the output and the trace are checked together.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/cdata_types.h"
#include "platform/clock.h"
#include "trace_capture.h"

// An out-of-range number becomes the minimum, not the nearer bound: "100" in 0..99 gives 0.
// 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, which lies inside 0..10, so only a parser
// that notices the overflow returns 0 here.
TEST(CData_TypesNumbers, StrToIntReadsLikeAtoiButNeverWraps)
{
    struct Row {
        const char *text;
        int min, max;
        int value, result;
    };
    const Row rows[] = {
        {"abc", 0, 999999, 0, 1},       {"abc", 1, 99, 1, 0},        {" -5", -10, 10, -5, 1},
        {"42x", 0, 99, 42, 1},          {"+7", 0, 9, 7, 1},          {"", 0, 0, 0, 1},
        {"100", 0, 99, 0, 0},           {"99999999999", 0, 999999, 0, 0},
        {"4294967297", 0, 10, 0, 0},    {"-99999999999", -5, 5, -5, 0},
    };
    for (const Row &r : rows) {
        TraceCapture trace;
        // No row expects 12345, so an output that the call left untouched fails the comparison
        // below.
        int value = 12345;
        EXPECT_EQ(CData_Types::StrToInt(&value, r.text, r.min, r.max), r.result) << r.text;
        EXPECT_EQ(value, r.value) << r.text;
        EXPECT_EQ(trace.texts("CData_Types").size(), r.result ? 0u : 1u) << r.text;
    }
    TraceCapture trace;
    int value = 0;
    CData_Types::StrToInt(&value, "100", 0, 99);
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"CData_Types: StrToInt() Invalid range!"}));
}

TEST(CData_TypesNumbers, IntToStrCorrectsTheValueToTheMinimum)
{
    int value = 7;
    std::string text;
    EXPECT_EQ(CData_Types::IntToStr(&value, &text, 0, 10), 1);
    EXPECT_EQ(text, "7");
    value = -1;
    EXPECT_EQ(CData_Types::IntToStr(&value, &text, 0, 10), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(text, "0");
    // 11 lies above the maximum of 10, yet the text becomes the minimum "2".
    value = 11;
    EXPECT_EQ(CData_Types::IntToStr(&value, &text, 2, 10), 0);
    EXPECT_EQ(text, "2");
}

// Range takes the maximum before the minimum, the reverse of StrToInt, and clamps to the nearer
// bound: 150 gives 100 and -3 gives 0. A value in range leaves no trace line.
TEST(CData_TypesNumbers, RangeClampsWithItsOwnTraceLine)
{
    TraceCapture trace;
    EXPECT_EQ(CData_Types::Range(50, 100, 0), 50);
    EXPECT_EQ(CData_Types::Range(150, 100, 0), 100);
    EXPECT_EQ(CData_Types::Range(-3, 100, 0), 0);
    EXPECT_EQ(trace.texts("CData_Types"), (std::vector<std::string>{"Range() error: val=150, min=0, max=100",
                                                                    "Range() error: val=-3, min=0, max=100"}));
}

// The hyphen in "F-01" is skipped, leaving 0xF01. An empty text is accepted as id 0, while a
// rejected text stores 0xFFFFFFFF. The way back pads with zeros to eight upper-case digits.
TEST(CData_TypesNumbers, IdsAreEightHexDigits)
{
    struct Row {
        const char *text;
        std::uint32_t id;
        int result;
    };
    for (const Row &r : {Row{"F-01", 0xF01, 1}, Row{"0F010203", 0x0F010203, 1}, Row{"", 0, 1},
                         Row{"abcdefAB", 0xABCDEFAB, 1}, Row{"123456789", 0xFFFFFFFF, 0},
                         Row{"zz-zz-zzz", 0xFFFFFFFF, 0}}) {
        std::uint32_t id = 7;
        EXPECT_EQ(CData_Types::StrToId(&id, r.text), r.result) << r.text;
        EXPECT_EQ(id, r.id) << r.text;
    }
    std::uint32_t id = 0xABC;
    std::string text;
    EXPECT_EQ(CData_Types::IdToStr(&id, &text), 1);
    EXPECT_EQ(text, "00000ABC");
}

// Only the value 1 reads "On"; 2 and -1 read "Off". In the other direction case matters, so "on"
// is refused.
TEST(CData_TypesNumbers, SwitchesAreExactlyOnOrOff)
{
    std::string text;
    for (int v : {1, 0, 2, -1}) {
        EXPECT_EQ(CData_Types::BoolToStr(&v, &text), 1);
        EXPECT_EQ(text, v == 1 ? "On" : "Off");
    }
    int flag = 5;
    EXPECT_EQ(CData_Types::StrToBool(&flag, "On"), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(CData_Types::StrToBool(&flag, "Off"), 1);
    EXPECT_EQ(flag, 0);
    TraceCapture trace;
    // The previous call left 0, so the flag is raised first to show that a refused text resets it.
    flag = 1;
    EXPECT_EQ(CData_Types::StrToBool(&flag, "on"), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(trace.texts("CData_Types"), (std::vector<std::string>{"StrToBool() Invalid string!"}));
}

// The hour and minute conversions go through IntToStr and StrToInt, so one failure traces the
// inner function first and then the outer one. The accepted "59" adds no line, which leaves four.
TEST(CData_TypesNumbers, HoursAndMinutesTraceTwoLinesWhenOutOfRange)
{
    TraceCapture trace;
    int value = 24;
    std::string text;
    EXPECT_EQ(CData_Types::HourToStr(&value, &text), 0);
    EXPECT_EQ(text, "0");
    EXPECT_EQ(CData_Types::StrToMinute(&value, "60"), 0);
    EXPECT_EQ(CData_Types::StrToMinute(&value, "59"), 1);
    EXPECT_EQ(value, 59);
    EXPECT_EQ(trace.texts("CData_Types"),
              (std::vector<std::string>{"IntToStr() Invalid range!", "HourToStr() Invalid range!",
                                        "StrToInt() Invalid range!", "StrToMinute() Invalid range!"}));
}

TEST(CData_TypesNumbers, RawBytesBecomeTextsUpToTheFirstZero)
{
    TraceCapture trace;
    std::string field = "old";
    const std::uint8_t data[] = {'A', 'B', 0, 'C', 'D'};
    CData_Types::memcpycstr(&field, data, 5);
    EXPECT_EQ(field, "AB");
    // 102 bytes are one too many: the field keeps its old text and a line is traced. A length of 0
    // also leaves it alone, but silently, and 101 bytes still fit.
    std::vector<std::uint8_t> big(102, 'x');
    CData_Types::memcpycstr(&field, big.data(), 102);
    EXPECT_EQ(field, "AB");
    CData_Types::memcpycstr(&field, big.data(), 0);
    EXPECT_EQ(field, "AB");
    CData_Types::memcpycstr(&field, big.data(), 101);
    EXPECT_EQ(field, std::string(101, 'x'));
    EXPECT_EQ(trace.texts("CData_Types"), (std::vector<std::string>{"memcpycstr() data too large!"}));

    // The comparison covers exactly the given length: with 3 the zero byte after "AB" takes part
    // and the texts differ.
    const std::string ab = "AB";
    EXPECT_EQ(CData_Types::memcmpcstr(&ab, data, 2), 1);
    EXPECT_EQ(CData_Types::memcmpcstr(&ab, data, 3), 0);
    EXPECT_EQ(CData_Types::memcmpcstr(&ab, data + 1, 2), 0);
}

// A number outside 100..1000 falls back to 100: V10.05 would be 1005 and V0.99 would be 99, while
// V10.00 just passes as 1000.
TEST(CData_TypesNumbers, VersionTexts)
{
    struct Row {
        const char *text;
        int number;
    };
    for (const Row &r : {Row{"V4.20", 420}, Row{"V10.05", 100}, Row{"V0.99", 100}, Row{"V10.00", 1000},
                         Row{"", 100}, Row{"V99999999999999999999.1", 100}, Row{"PABX V3.10 1.2", 100}, Row{"K V3.10", 310}}) {
        int v = -1;
        const std::string text = r.text;
        CData_Types::VersionStrToInt(&v, &text);
        EXPECT_EQ(v, r.number) << r.text;
    }
    std::string out;
    CData_Types::StrToVersion(&out, "PABX V4.20 12.03.01");
    EXPECT_EQ(out, "V4.20");
    CData_Types::StrBehindVersion(&out, "PABX V4.20 12.03.01");
    EXPECT_EQ(out, "12.03.01");
    CData_Types::StrToVersion(&out, "V4.20");
    EXPECT_EQ(out, "V4.20");
    // The output still holds "V4.20" here, so the empty result proves that it is cleared when
    // nothing follows the version.
    CData_Types::StrBehindVersion(&out, "V4.20");
    EXPECT_EQ(out, "");
    CData_Types::StrToVersion(&out, "no version");
    EXPECT_EQ(out, "");
}

TEST(CData_TypesNumbers, DateAndTimeAreLocal)
{
    setenv("TZ", "UTC", 1);
    tzset();
    platform::WallTime t;
    t.year = 2001;
    t.month = 2;
    t.day = 3;
    t.hour = 4;
    t.minute = 5;
    const std::int64_t ms = platform::fromUtcWallTime(t);
    std::string out;
    CData_Types::DateToStr(ms, &out);
    EXPECT_EQ(out, "03.02.01");
    CData_Types::TimeToStr(ms, &out);
    EXPECT_EQ(out, "04:05");
    // In POSIX notation the sign is reversed: CET-1 lies one hour east of UTC, so the same instant
    // reads 05:05. tzset() makes the C library take up the changed variable.
    setenv("TZ", "CET-1", 1);
    tzset();
    CData_Types::TimeToStr(ms, &out);
    EXPECT_EQ(out, "05:05");
}
