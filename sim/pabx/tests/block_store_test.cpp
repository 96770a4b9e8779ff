// The block store's answers: one reply per frame, records in a row, the list frames, the golden
// configurations' shape per firmware step.

#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/tests/hex.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sim::pabx {
namespace {

using testing::Hex;

Bytes Payload(const Bytes &reply) { return Bytes(reply.begin() + 3, reply.end()); }

TEST(BlockStore, AnswersRecordsInARowAndStoresAWriteRecordByRecord)
{
    BlockStore store;
    LoadGolden(store, Firmware::V420, "5678");
    // Global block 8: the group-call timer (25 s) and the access PIN.
    EXPECT_EQ(store.Answer(Hex("1C 00 08 20 00 01 01 1F 00 01 00")),
              Hex("1C 00 11 20 00 01 01 00 19 1F 00 01 00 04 35 36 37 38 00 00"));
    EXPECT_EQ(store.Answer(Hex("1D 00 11 20 00 01 01 00 1E 1F 00 01 00 04 35 36 37 38 00 00")), Hex("1D 00 01 00"));
    EXPECT_EQ(*store.Find(Hex("20 00 01 01")), Hex("20 00 01 01 00 1E"));
    EXPECT_EQ(*store.Find(Hex("1F 00 01 00")), Hex("1F 00 01 00 04 35 36 37 38 00 00"));
    // A row with one record the PABX does not hold gets the request back, as any unknown read.
    EXPECT_EQ(store.Answer(Hex("1C 00 08 20 00 01 01 1F 00 01 07")), Hex("1C 00 08 20 00 01 01 1F 00 01 07"));
    EXPECT_EQ(store.Frames().size(), 3u);
}

TEST(BlockStore, ListFramesClearAndCount)
{
    struct Case {
        const char *name;
        Firmware firmware;
        const char *frames; // written in this order, ';' between frames
        const char *request;
        const char *reply;
    };
    const Case cases[] = {
        {"subscribers cleared", Firmware::V420, "1D 00 05 1E 00 01 FF FF", "1C 00 05 1E 00 01 00 00",
         "1C 00 05 1E 00 01 00 00"},
        {"subscribers cleared before 4.00", Firmware::V390, "1D 00 04 04 00 01 00", "1C 00 06 04 00 01 02 31 30",
         "1C 00 06 04 00 01 02 31 30"},
        {"phonebook count", Firmware::V420, "", "1C 00 03 33 00 00", "1C 00 05 33 00 01 00 03"},
        {"a phonebook sent anew: count, one entry (A, 9), end", Firmware::V420,
         "1D 00 05 33 00 01 00 01;"
         "1D 00 33 32 00 01 00 00 01 41 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 39 00 00 00 00 00 "
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00;"
         "1D 00 03 33 01 00",
         "1C 00 03 33 00 00", "1C 00 05 33 00 01 00 01"},
        {"display texts sent anew, none", Firmware::V420, "1D 00 07 38 00 01 00 00 00 00;1D 00 03 38 01 00",
         "1C 00 03 38 00 00", "1C 00 05 38 00 01 00 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BlockStore store;
        LoadGolden(store, c.firmware);
        std::istringstream frames(c.frames);
        for (std::string frame; std::getline(frames, frame, ';');)
            ASSERT_EQ(store.Answer(Hex(frame)), Hex("1D 00 01 00")) << frame;
        EXPECT_EQ(store.Answer(Hex(c.request)), Hex(c.reply));
    }
}

TEST(BlockStore, RefusesWritesOfRecordsItDoesNotHave)
{
    BlockStore old;
    LoadGolden(old, Firmware::V390);
    // No PIN record and no emergency numbers before 4.00: read as unknown, written refused.
    EXPECT_EQ(old.Answer(Hex("1C 00 04 1F 00 01 00")), Hex("1C 00 04 1F 00 01 00"));
    EXPECT_EQ(old.Answer(Hex("1D 00 0A 1C 00 01 00 03 31 31 32 00 00")), Hex("1D 00 01 01"));
    EXPECT_EQ(old.Find(Hex("1C 00 01 00")), nullptr);
    BlockStore store;
    EXPECT_EQ(store.Answer(Hex("1D 00 04 42 00 01 09")), Hex("1D 00 01 01"));
    store.refuseWrites = true;
    EXPECT_EQ(store.Answer(Hex("1D 00 05 18 00 01 00 00")), Hex("1D 00 01 01"));
    EXPECT_EQ(store.Find(Hex("18 00 01 00")), nullptr);
    EXPECT_TRUE(store.Answer(Hex("1C 00 05 10")).empty()) << "a length that lies is no data frame";
}

TEST(GoldenConfiguration, BlocksHaveTheLengthsOfTheirFirmwareStep)
{
    struct Case {
        Firmware firmware;
        const char *request;
        std::size_t length; // of the reply's payload
    };
    const Case cases[] = {
        {Firmware::V420, "1C 00 05 1E 00 01 00 00", 57},       // subscriber entry 0 with every field
        {Firmware::V390, "1C 00 06 04 00 01 02 31 30", 50},    // subscriber 10, by number
        {Firmware::V420, "1C 00 04 09 00 01 00", 21},          // denied number: 5 + 16
        {Firmware::V420, "1C 00 04 1C 00 01 00", 25},          // emergency number: 5 + 20
        {Firmware::V420, "1C 00 04 0A 00 01 1D", 21},          // the last exception number
        {Firmware::V420, "1C 00 04 16 00 01 31", 21},          // the last LCR exception
        {Firmware::V420, "1C 00 05 01 00 01 00 00", 34},       // S0 port with its direct-dial field
        {Firmware::V420, "1C 00 05 01 00 01 00 02", 30},       // a/b port
        {Firmware::V420, "1C 00 05 01 00 01 02 00", 6},        // a place without a port
        {Firmware::V420, "1C 00 05 07 00 01 03 00", 54},       // team list
        {Firmware::V420, "1C 00 05 14 00 01 00 00", 17},       // calendar day, four points
        {Firmware::V390, "1C 00 05 14 00 01 00 00", 9},        // two points without variants
        {Firmware::V420, "1C 00 04 1A 00 01 01", 14},          // switching contact
        {Firmware::V390, "1C 00 04 1A 00 01 01", 7},
        {Firmware::V420, "1C 00 03 11 00 01", 21},             // block 2 with the local code
        {Firmware::V390, "1C 00 03 11 00 01", 10},             // block 2 with the PIN
        {Firmware::V420, "1C 00 0C 20 00 01 00 20 00 01 01 1F 00 01 00", 23}, // block 7
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        BlockStore store;
        LoadGolden(store, c.firmware);
        const Bytes request = Hex(c.request);
        const Bytes reply = store.Answer(request);
        ASSERT_EQ(reply.size(), 3 + c.length);
        EXPECT_EQ(reply[0], 0x1C);
        EXPECT_EQ(reply[1] * 256 + reply[2], static_cast<int>(c.length));
        // Every record starts with the head it was asked for.
        EXPECT_TRUE(std::equal(request.begin() + 3, request.begin() + 3 + std::min<std::size_t>(4, request.size() - 3),
                               reply.begin() + 3));
    }
    for (const auto &[firmware, version] : {std::pair{Firmware::V420, "V4.20 A"}, std::pair{Firmware::V390, "V3.90 A"}}) {
        BlockStore store;
        LoadGolden(store, firmware);
        const Bytes identity = Payload(store.Answer(Hex("1C 00 03 10 00 01")));
        EXPECT_EQ(std::string(identity.begin() + 3, identity.begin() + 10), version);
    }
}

} // namespace
} // namespace sim::pabx
