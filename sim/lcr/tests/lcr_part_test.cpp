// The PABX's LCR side: its store takes what the PC writes and gives it back, the table goes in
// and out in parts, a download request brings the server's image, and its faults.
#include "sim/lcr/lcr_part.h"

#include <gtest/gtest.h>

namespace sim::lcr {
namespace {

// Each pair of hex digits becomes one byte and spaces are skipped, so "1D 00" gives 0x1D, 0x00.
// The digits must come in whole pairs: the pointer moves on by two, and a lone last digit would
// carry it past the terminator.
Bytes Hex(const char *text)
{
    Bytes out;
    for (const char *p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(std::uint8_t(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
        p += 2;
    }
    return out;
}

// The length goes after the command as two bytes, high byte first: a payload of 42 bytes gives 00
// 2A. It counts the payload alone, not the three bytes in front of it.
Bytes WithLength(std::uint8_t command, Bytes payload)
{
    Bytes out{command, std::uint8_t(payload.size() >> 8), std::uint8_t(payload.size())};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

struct LcrPartTest : ::testing::Test {
    std::vector<Bytes> Send(const Bytes &frame) { return part.Data({}, frame); }
    // Reads the whole table with 'V' and 'S' as the PC does.
    Bytes ReadTable(std::vector<Bytes> answers)
    {
        // The answers passed in must not be empty, as the last one is taken as the first table
        // part. In a part, bytes 4 and 5 hold the number of table bytes and the data starts at
        // byte 6. An empty part or another kind of answer ends the read; the guard ends it if
        // neither ever comes.
        Bytes table;
        for (int guard = 0; guard < 1000; ++guard) {
            const Bytes &last = answers.back();
            if (last[0] != 'R')
                return table;
            const std::size_t m = std::size_t(last[4] << 8 | last[5]);
            table.insert(table.end(), last.begin() + 6, last.end());
            if (m == 0)
                return table;
            // This accepts the part just taken and brings the next one.
            answers = Send(Hex("53 00 02 D0 00"));
        }
        return table;
    }
    LcrPart part;
};

TEST_F(LcrPartTest, BlocksWrittenAreReadBack)
{
    // Three selecting bytes and 39 values make a payload of 42, so the frame read back has 45
    // bytes.
    Bytes body = Hex("18 00 01");
    for (int i = 0; i < 39; ++i)
        body.push_back(std::uint8_t(i));
    const Bytes settings = WithLength(0x1D, body);
    EXPECT_EQ(Send(settings), std::vector<Bytes>{Hex("1D 00 01 00")});
    EXPECT_EQ(Send(Hex("1D 00 0C 1B 00 01 05 05 30 31 30 33 33 00 01")), std::vector<Bytes>{Hex("1D 00 01 00")});
    const auto read = Send(Hex("1C 00 03 18 00 01"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].size(), 45u);
    // The first six bytes are left out because the command differs, 1D for the write and 1C for
    // the read; the 39 values behind them must agree.
    EXPECT_EQ(Bytes(read[0].begin() + 6, read[0].end()), Bytes(settings.begin() + 6, settings.end()));
    EXPECT_EQ(Send(Hex("1C 00 04 1B 00 01 05")),
              std::vector<Bytes>{Hex("1C 00 0C 1B 00 01 05 05 30 31 30 33 33 00 01")});
    // A body of the wrong length or a slot beyond 39 is refused and changes nothing.
    EXPECT_EQ(Send(Hex("1D 00 05 18 00 01 01 02")), std::vector<Bytes>{Hex("1D 00 01 02")});
    // 0x28 is 40, the first slot past the end.
    EXPECT_EQ(Send(Hex("1D 00 04 1B 00 01 28")), std::vector<Bytes>{Hex("1D 00 01 02")});
    // The length field says 5 but three bytes follow. Such a frame gets no answer at all, unlike
    // the refusals above, which carry status 02.
    EXPECT_TRUE(Send(Hex("1C 00 05 18 00 01")).empty()); // a lying length
}

TEST_F(LcrPartTest, ATableSentInPartsIsReadBackEqual)
{
    // With no table stored the answer is this one message, and no part follows it.
    EXPECT_EQ(Send(Hex("56 00 00")), std::vector<Bytes>{Hex("57 00 03 D0 FF E0")});
    Bytes table(1000);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::uint8_t(i);
    // The 1000 bytes go out as parts of 489, 489 and 22.
    for (std::size_t at = 0; at <= table.size(); at += 489) {
        const std::size_t n = std::min<std::size_t>(489, table.size() - at);
        Bytes payload{'Q', std::uint8_t(n >> 8), std::uint8_t(n)};
        payload.insert(payload.end(), table.begin() + long(at), table.begin() + long(at + n));
        EXPECT_EQ(Send(WithLength('T', payload)), std::vector<Bytes>{Hex("55 00 02 D0 00")});
    }
    // A part with no data marks the end of the table.
    EXPECT_EQ(Send(Hex("54 00 03 51 00 00")), std::vector<Bytes>{Hex("55 00 02 D0 00")});
    EXPECT_EQ(part.table, table);
    const auto answers = Send(Hex("56 00 00"));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], Hex("57 00 02 D0 00"));
    EXPECT_EQ(ReadTable(answers), table);
}

TEST_F(LcrPartTest, ADownloadRequestBringsTheServersImage)
{
    // The answers have the shape of a table read: an acceptance first, then the first part, so
    // ReadTable can go on from them.
    const auto answers = Send(Hex("54 00 03 50 00 00"));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], Hex("55 00 02 D0 00"));
    EXPECT_EQ(ReadTable(answers), ServerImage());
    EXPECT_EQ(part.downloadRequests, 1u);
}

TEST_F(LcrPartTest, FaultSwitchesChangeTheAnswers)
{
    LcrOptions options;
    options.faults.badStatus = true;
    options.faults.noTable = true;
    // Parts are counted from 0 here, so both faults hit the first part.
    options.faults.refusePart = 0;
    options.faults.shortPartAt = 0;
    LcrPart faulty(options);
    faulty.table = Bytes(10, 1);
    EXPECT_EQ(faulty.Data({}, Hex("1D 00 04 64 00 01 01")), std::vector<Bytes>{Hex("1D 00 01 01")});
    // The store holds ten bytes, yet the answer is the one for an empty store.
    EXPECT_EQ(faulty.Data({}, Hex("56 00 00")), std::vector<Bytes>{Hex("57 00 03 D0 FF E0")});
    EXPECT_EQ(faulty.Data({}, Hex("54 00 05 51 00 02 AA BB")), std::vector<Bytes>{Hex("55 00 02 D0 01")});
    const auto parts = faulty.Data({}, Hex("54 00 03 50 00 00"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].size(), 6u + 489 - 1); // one byte short of its length field

    // The option is known, so it is taken, but "x" is no number, so it is marked bad. The count
    // passed leaves out the closing null pointer.
    int argc = 3;
    const char *argv[] = {"--lcr-refuse-part", "x", nullptr};
    int i = 0;
    bool bad = false;
    LcrOptions parsed;
    EXPECT_TRUE(TakeLcrOption(argc - 1, const_cast<char **>(argv), i, parsed, bad));
    EXPECT_TRUE(bad);
}

} // namespace
} // namespace sim::lcr
