/*
 * Feeds records to CChargeRec and checks the fields it sets. Two input forms are told apart by the
 * length: binary values come with their byte count, tab-separated text lines with 0. Binary values
 * are call records, extended records or sum counters, and the number of fields picks the form of a
 * text line. Unknown values are expected as -1 or an empty string. Amounts follow from the units
 * at 12 steps each, so 3 units give 36.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charges/records/charge_context.h"
#include "charges/records/charge_rec.h"

namespace charges {
namespace {

class ChargeRecDecode : public ::testing::Test {
protected:
    ChargeContext context;
    // Decode takes no context, so the one above is put in force for the record here. Members are
    // destroyed in reverse order, so the context outlives the scope.
    ScopedChargeContext scope{context};
    CChargeRec rec;

    // The read-out puts a NUL behind every value; `behind` stands in for it.
    bool Binary(std::vector<unsigned char> bytes, bool extended = false, unsigned char behind = 0) {
        // Counted before the extra byte goes in: the decoder is told the value's length and still
        // has to look at the byte behind it.
        const std::size_t length = bytes.size();
        bytes.push_back(behind);
        const char *data = reinterpret_cast<const char *>(bytes.data());
        return extended ? rec.DecodeExtended(data, length) : rec.Decode(data, length);
    }
};

TEST_F(ChargeRecDecode, CallRecordGivesEveryField) {
    ASSERT_TRUE(Binary({0x0F, 0x03, 0x62, 0x0E, 0x1E, 0x00, 0x02, 0x05, 0x21, 0x01, 0x01, 0x00, 0x04, 0x09, 0x11,
                        0x00, 0x03, 0x00, 0x00, 0x00}));
    // 4953030 equals ((8 * 13 + 3) * 32 + 15) * 1440 + 870: year 98 less 90, month 3, day 15, and
    // 14:30 in minutes. With 32 places to a month and 13 months to a year, the value orders dates
    // but does not count real days.
    EXPECT_EQ(rec.dateTime, 4953030);
    EXPECT_EQ(rec.duration, 125);
    EXPECT_EQ(rec.subscriber, 21);
    EXPECT_EQ(rec.direction, 0x4701);
    EXPECT_EQ(rec.kind, 1);
    EXPECT_EQ(rec.client, "");
    EXPECT_EQ(rec.external, "0911");
    EXPECT_EQ(rec.units, 3);
    EXPECT_EQ(rec.msn, -1);
    EXPECT_EQ(rec.count, 1);
    EXPECT_EQ(rec.amount, 36);
    std::string line;
    rec.FormatLine(&line, 0x179E02);
    EXPECT_EQ(line, "15.03.98\t14:30\t00:02:05\t21\tG1\t1\t-\t0911\t3");
}

TEST_F(ChargeRecDecode, CallRecordNibblesAToFAreDialCharactersAndKeepTheirPlaces) {
    // client 3 digits 1 A 2, external 6 digits A B C D E F, units 65535, line 12, incoming
    ASSERT_TRUE(Binary({1, 1, 0, 0, 0, 0, 0, 0, 0x05, 0x1C, 10, 3, 0x1A, 0x20, 6, 0xAB, 0xCD, 0xEF, 0xFF, 0xFF, 0,
                        0, 0}));
    // Nibble A becomes ':' in the client number but '*' in the external one, where B becomes '#';
    // from C on the character is '0' plus the nibble. An odd digit count leaves the last low
    // nibble unused.
    EXPECT_EQ(rec.client, "1:2");
    EXPECT_EQ(rec.external, "*#<=>?");
    EXPECT_EQ(rec.direction, 0x4B0C);
    EXPECT_EQ(rec.kind, 10);
    EXPECT_EQ(rec.units, 65535);
    EXPECT_EQ(rec.FormatField(kFieldDirection), "K<");
    EXPECT_EQ(rec.FormatField(kFieldKind), "10");
    EXPECT_EQ(rec.FormatField(kFieldKind, CChargeRec::kFormatKindDigit), ":");
}

TEST_F(ChargeRecDecode, CallRecordRefusesBadCountsKindsAndShortValues) {
    // Bytes 10, 11 and 12 hold the kind, the client count and the external count.
    const std::vector<unsigned char> good = {1, 1, 0, 0, 0, 0, 0, 0, 0x05, 0x00, 1, 0, 2, 0x12, 0, 1, 0, 0, 0};
    EXPECT_TRUE(Binary(good));
    auto with = [&](std::size_t at, unsigned char value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    EXPECT_FALSE(Binary(with(10, 11)));                       // kind above 10
    EXPECT_FALSE(Binary(with(11, 8)));                        // client count 8
    EXPECT_FALSE(Binary(with(12, 30)));                       // external count 30
    EXPECT_FALSE(Binary(with(12, 29)));                       // runs past the value
    EXPECT_FALSE(Binary(good, false, 1));                     // end byte not 0
    // The helper puts a 0 behind, so the memory equals the good record and only the length can
    // give the fault away.
    EXPECT_FALSE(Binary({good.begin(), good.end() - 1}));     // one byte short
    EXPECT_FALSE(Binary({good.begin(), good.begin() + 11}));  // header cut short
}

TEST_F(ChargeRecDecode, ExtendedRecordMustHoldItsLayoutExactly) {
    // subscriber 12 and third digit 3, line 1 outgoing, MSN index 4, kind 1, no client, external 0911
    const std::vector<unsigned char> good = {0x0F, 0x03, 0x62, 0x0E, 0x1E, 0, 0, 9, 0x12, 0x30, 0x01, 0x04,
                                             1,    0,    4,    0x09, 0x11, 0, 7, 0, 0, 0};
    ASSERT_TRUE(Binary(good, true));
    EXPECT_EQ(rec.subscriber, 123);
    // The middle byte holds the line and the low byte the MSN index 4, while msn itself stays -1.
    EXPECT_EQ(rec.direction, 0x470104);
    EXPECT_EQ(rec.msn, -1);
    EXPECT_EQ(rec.external, "0911");
    EXPECT_EQ(rec.units, 7);
    EXPECT_EQ(rec.FormatField(kFieldDirection), "G14");

    auto noMsn = good;
    // FF in byte 9 means no third subscriber digit. FF in byte 11 means no MSN index, which is
    // stored as 20, a blank, and shows as one.
    noMsn[11] = 0xFF;
    noMsn[9] = 0xFF;
    ASSERT_TRUE(Binary(noMsn, true));
    EXPECT_EQ(rec.subscriber, 12);
    EXPECT_EQ(rec.direction, 0x470120);
    EXPECT_EQ(rec.FormatField(kFieldDirection), "G1 ");

    auto shortOne = std::vector<unsigned char>(good.begin(), good.end() - 1);
    auto longOne = good;
    longOne.push_back(0);
    auto count8 = good;
    count8[13] = 8;
    auto count30 = good;
    count30[14] = 30;
    for (const auto *bad : {&shortOne, &longOne, &count8, &count30})
        EXPECT_FALSE(Binary(*bad, true));
    EXPECT_FALSE(Binary(good, true, 5));
}

TEST_F(ChargeRecDecode, SumCountersTakeTheThirdDigitOrTheFormOfSubscriberNine) {
    // With four bytes the counter follows the subscriber directly; with five, the second byte
    // gives the third digit or FF for none. Counter digits end at a nibble F, so 00 02 5F reads as
    // 25. A first byte of A5 gives subscriber 9.
    struct {
        std::vector<unsigned char> bytes;
        int subscriber, units;
    } cases[] = {
        {{0x12, 0x00, 0x02, 0x5F}, 12, 25},
        {{0xA5, 0xFF, 0x00, 0x00, 0x1F}, 9, 1},
        {{0x12, 0x30, 0x12, 0x34, 0x56}, 123, 123456},
        {{0x12, 0xFF, 0x00, 0x00, 0x1F}, 12, 1},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(Binary(c.bytes));
        EXPECT_EQ(rec.subscriber, c.subscriber);
        EXPECT_EQ(rec.units, c.units);
    }
    EXPECT_EQ(rec.amount, 12);
    EXPECT_FALSE(Binary({0x12, 0x00, 0x02}));
    EXPECT_FALSE(Binary({0x12}));
}

TEST_F(ChargeRecDecode, TextLinesOfEachForm) {
    char ten[] = "01.02.99\t12:00\t00:01:00\t5\tK23\t0\t\t0711\t2\t7";
    ASSERT_TRUE(rec.Decode(ten, 0));
    EXPECT_EQ(rec.dateTime, 5485680);
    EXPECT_EQ(rec.duration, 60);
    EXPECT_EQ(rec.subscriber, 5);
    EXPECT_EQ(rec.direction, 0x4B0203);
    EXPECT_EQ(rec.kind, 0);
    EXPECT_EQ(rec.client, "");
    EXPECT_EQ(rec.external, "0711");
    EXPECT_EQ(rec.units, 2);
    EXPECT_EQ(rec.msn, 7);
    EXPECT_EQ(rec.amount, 24);

    // Seven fields carry no direction or kind and have the MSN before the number. As the record is
    // reused, the -1 checks also show that values of the line before are cleared.
    ASSERT_TRUE(rec.Decode("01.02.99\t12:00\t00:01:00\t5\t3\t0911 \t2", 0));
    EXPECT_EQ(rec.msn, 3);
    EXPECT_EQ(rec.external, "0911");
    EXPECT_EQ(rec.direction, -1);
    EXPECT_EQ(rec.kind, -1);

    ASSERT_TRUE(rec.Decode("01.02.99\t12:00\t00:01:00\t5\tG1\t\t12\t0911\t2", 0));
    EXPECT_EQ(rec.kind, -1);
    // G1 has no second digit, so FF fills the low byte.
    EXPECT_EQ(rec.direction, 0x4701FF);
    EXPECT_EQ(rec.client, "12");

    // Two fields are a sum line of subscriber and units; blanks in front are allowed.
    ASSERT_TRUE(rec.Decode("  17\t 250", 0));
    EXPECT_EQ(rec.subscriber, 17);
    EXPECT_EQ(rec.units, 250);
    EXPECT_EQ(rec.dateTime, -1);
}

TEST_F(ChargeRecDecode, TextLinesThatAreRefused) {
    // Eight client digits and 30 external ones are refused here as in the binary records.
    const char *bad[] = {
        "01.02.99\t12:00\t00:01:00\t5\tG1\t10\t\t0911\t2",       // kind of two characters
        "01.02.99\t12:00\t00:01:00\t5\tG1\tA\t\t0911\t2",        // kind not a digit
        "01.02.99\t12:00\t00:01:00\t5\tX1\t1\t\t0911\t2",        // direction letter
        "01.02.99\t12:00\t00:01:00\t5\tG\t1\t\t0911\t2",         // direction without a line
        "01.02.99\t12:00\t00:01:00\t5\tG1\t1\t\t0911-123\t2",    // '-' inside the number
        "01.02.99\t12:00\t00:01:00\t5\t3\t0911\t123456",         // six digits of units
        "01.02.99\t12:00\t00:01:00\t1234\t3\t0911\t1",           // four digits of subscriber
        "01.02.99\t12:00\t00:01:00\t5x\t3\t0911\t1",             // subscriber with text behind
        "01.02-99\t12:00\t00:01:00\t5\t3\t0911\t1",              // date separators differ
        "01.02.99\t12.00\t00:01:00\t5\t3\t0911\t1",              // time separator
        "01.02.9\t12:00\t00:01:00\t5\t3\t0911\t1",               // date of seven characters
        "0a.02.99\t12:00\t00:01:00\t5\t3\t0911\t1",              // a letter in the date
        "01.02.99\t12:00\t00.01:00\t5\t3\t0911\t1",              // duration separator
        "01.13.99\t12:00\t00:01:00\t5\t3\t0911\t1",              // month 13
        "32.12.99\t12:00\t00:01:00\t5\t3\t0911\t1",              // day 32
        "01.02.99\t24:00\t00:01:00\t5\t3\t0911\t1",              // hour 24
        "01.02.99\t12:60\t00:01:00\t5\t3\t0911\t1",              // minute 60
        "01.02.99\t12:00\t00:60:00\t5\t3\t0911\t1",              // 60 minutes of duration
        "01.02.99\t12:00\t00:01:00\t5\t3\t0911",                 // six fields
        "5",                                                     // one field
        "01.02.99\t12:00\t00:01:00\t5\t1234\t0911\t1",           // MSN of four characters
        "01.02.99\t12:00\t00:01:00\t5\tG1\t1\t12345678\t0911\t1", // client of eight characters
        "01.02.99\t12:00\t00:01:00\t5\tG1\t1\t\t012345678901234567890123456789\t1", // 30 digits
        "",
    };
    for (const char *line : bad)
        EXPECT_FALSE(rec.Decode(line, 0)) << line;
}

TEST_F(ChargeRecDecode, DashesReadAsUnknown) {
    // Dashes of several lengths stand for unknown, yet the line is still a record, with a count of
    // 1.
    ASSERT_TRUE(rec.Decode("--.--.--\t--:--\t--:--:--\t--\t-\t-\t-\t-\t-\t--", 0));
    EXPECT_EQ(rec.dateTime, -1);
    EXPECT_EQ(rec.duration, -1);
    EXPECT_EQ(rec.subscriber, -1);
    EXPECT_EQ(rec.direction, -1);
    EXPECT_EQ(rec.kind, -1);
    EXPECT_EQ(rec.client, "");
    EXPECT_EQ(rec.external, "");
    EXPECT_EQ(rec.units, -1);
    EXPECT_EQ(rec.msn, -1);
    EXPECT_EQ(rec.amount, -1);
    EXPECT_EQ(rec.count, 1);
}

} // namespace
} // namespace charges
