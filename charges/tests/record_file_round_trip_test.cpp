/*
 * Charge records are written as text, loaded back and compared, first field by field and then byte
 * by byte over a second cycle. CallRecords builds awkward records through the real decoders, Save
 * writes them through a list, and LoadText fills a new list from the text. An information word
 * selects the columns, so what can survive the trip depends on it. The fixture keeps a charge
 * context installed for the whole test.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "charges/records/charge_context.h"
#include "charges/records/charge_rec_list.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace charges {
namespace {

constexpr std::uint32_t kSumCounterWord = 0x101002;
// This word and kMsnWord differ in four bits: 0x8000, 0x10000 and 0x20000 are set only here,
// 0x4000 only there. A file written with the MSN word therefore comes back without direction, kind
// and client.
constexpr std::uint32_t kDirectionWord = 0x179E02;
constexpr std::uint32_t kMsnWord = 0x145E02;

// The tuple holds references, so the record must outlive the comparison. The field count is not
// part of it.
auto Fields(const CChargeRec &r) {
    return std::tie(r.dateTime, r.duration, r.subscriber, r.msn, r.direction, r.kind, r.client, r.external, r.units);
}

class RecordFile : public ::testing::Test {
protected:
    ChargeContext context;
    ScopedChargeContext scope{context};

    // Records as the read-out makes them: every unknown, nibbles A-F, kind 10, lines 10-15.
    std::vector<CChargeRec> CallRecords() {
        std::vector<CChargeRec> out;
        // A default record has its fields unknown; it checks that blanks load as unknown and not
        // as zero.
        CChargeRec unknown;
        unknown.count = 1;
        out.push_back(unknown);
        // The length passed is one less than the array, so the last zero lies behind the data.
        // Byte 9 carries the line in its low nibble, 15 here and 10 in the next record; byte 10 is
        // the kind.
        std::vector<unsigned char> call = {0x0F, 3, 98, 14, 30, 0, 2, 5, 0x21, 0x1F, 10, 3, 0x1A, 0xB0,
                                           6,    0xAB, 0xCD, 0xEF, 0, 3, 0, 0, 0, 0};
        CChargeRec rec;
        EXPECT_TRUE(rec.Decode(reinterpret_cast<const char *>(call.data()), call.size() - 1));
        out.push_back(rec);
        call[9] = 0x0A;
        call[10] = 0;
        EXPECT_TRUE(rec.Decode(reinterpret_cast<const char *>(call.data()), call.size() - 1));
        out.push_back(rec);
        std::vector<unsigned char> extended = {1, 2, 3, 4, 5, 0, 0, 1, 0x12, 0xFF, 0x0D, 0xFF, 7, 0, 2, 0x91, 0, 1, 0, 0, 0, 0};
        EXPECT_TRUE(rec.DecodeExtended(reinterpret_cast<const char *>(extended.data()), extended.size() - 1));
        out.push_back(rec);
        extended[11] = 0x0E;
        EXPECT_TRUE(rec.DecodeExtended(reinterpret_cast<const char *>(extended.data()), extended.size() - 1));
        out.push_back(rec);
        return out;
    }

    // The list gets heap copies and is made their owner, so it frees them while the caller's
    // records stay untouched. The word decides which columns are written.
    std::string Save(const std::vector<CChargeRec> &records, std::uint32_t word) {
        CChargeRecList list;
        for (const CChargeRec &r : records)
            list.Append(new CChargeRec(r));
        list.SetOwning(true);
        std::string text;
        list.WriteText(&text, word);
        return text;
    }
};

TEST_F(RecordFile, SavedRecordsLoadBackWithTheirFields) {
    const auto records = CallRecords();
    for (std::uint32_t word : {kDirectionWord, kMsnWord}) {
        CChargeRecList loaded;
        ASSERT_TRUE(loaded.LoadText(Save(records, word))) << std::hex << word;
        ASSERT_EQ(loaded.Count(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            // The expectation is bent to what the file can hold. The MSN word drops direction,
            // kind and client. With the direction word a short direction gains the long form,
            // letter above line above an MSN byte of 0xFF for none, and a long one ending in the
            // blank 0x20 ends in 0xFF after loading. A negative direction stays unknown.
            CChargeRec expected = records[i];
            if (word == kMsnWord)
                expected.direction = expected.kind = -1, expected.client.clear();
            else if (expected.direction >= 0x10000 && (expected.direction & 0xFF) == 0x20)
                expected.direction |= 0xFF; // the blank of "no MSN" reads as no MSN
            else if (expected.direction >= 0 && expected.direction < 0x10000) // the file's form has an MSN byte
                expected.direction = (expected.DirectionLetter() << 16) | (expected.DirectionLine() << 8) | 0xFF;
            EXPECT_EQ(Fields(*loaded.GetAt(i)), Fields(expected)) << std::hex << word << " record " << i;
        }
    }
    EXPECT_EQ(records[1].external, "*#<=>?");
    EXPECT_EQ(records[1].FormatField(kFieldDirection), "K?");
    EXPECT_EQ(records[1].FormatField(kFieldKind, CChargeRec::kFormatKindDigit), ":");
}

TEST_F(RecordFile, SumCountersLoadBack) {
    std::vector<CChargeRec> sums(3);
    for (int i = 0; i < 3; ++i)
        sums[i].Decode("5\t17", 0);
    // One record lacks the subscriber and another the units, so a blank in either column must load
    // as -1 without shifting its neighbour.
    sums[1].subscriber = -1;
    sums[2].units = -1;
    CChargeRecList loaded;
    ASSERT_TRUE(loaded.LoadText(Save(sums, kSumCounterWord)));
    ASSERT_EQ(loaded.Count(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.GetAt(i)->subscriber, sums[i].subscriber);
        EXPECT_EQ(loaded.GetAt(i)->units, sums[i].units);
    }
}

// The first saved text is not compared, because loading may normalise a direction as shown above.
// From the first rewrite on, the bytes must no longer change. Call records are also written with
// the sum counter word, which only has to be stable, not complete.
TEST_F(RecordFile, LoadSaveLoadSaveIsByteStable) {
    const auto records = CallRecords();
    for (std::uint32_t word : {kDirectionWord, kMsnWord, kSumCounterWord}) {
        ASSERT_TRUE(platform::ensureFolder(platform::dataFolder()));
        const auto path = platform::dataFolder() / "records.txt";
        // Reads the file anew at each call, up to 32 MiB, so the second load sees what the first
        // rewrite left on disk.
        auto read = [&path] { return platform::readWholeFile(path, 1 << 25).bytes; };
        ASSERT_TRUE(platform::saveFileAtomically(path, Save(records, word)));
        std::string first, second;
        CChargeRecList a, b;
        ASSERT_TRUE(a.LoadText(read()));
        a.WriteText(&first, word);
        ASSERT_TRUE(platform::saveFileAtomically(path, first));
        ASSERT_TRUE(b.LoadText(read()));
        b.WriteText(&second, word);
        EXPECT_EQ(first, second) << std::hex << word;
    }
}

} // namespace
} // namespace charges
