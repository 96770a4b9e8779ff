// The PABX side against the byte examples of the transport, session and data exchanges.

#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/tests/hex.h"
#include "sim/pabx/session_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace sim::pabx {
namespace {

using testing::Hex;

// A login with session reference 0 for user id 6, name "Username" and password "PC_Konfiguration".
// The text lengths count the zero byte: 9 for eight characters, 0x11 for sixteen. The length 0x26
// is 38: 2 for type and reference, 4 for the user id, 12 for the name and 20 for the password.
const Bytes kLoginA = Hex("02 F0 80 00 26 01 00 05 00 01 06 01 00 09 55 73 65 72 6E 61 6D 65 00 02 00 11 50 43 5F 4B 6F "
                          "6E 66 69 67 75 72 61 74 69 6F 6E 00");

class PabxSide : public ::testing::Test {
protected:
    // A failed ASSERT leaves this helper but not the test that called it, which runs on and is
    // reported as failed.
    void LogIn()
    {
        ASSERT_EQ(core.Received(Hex("03 01 80 00")), std::vector<Bytes>{Hex("03 01 00 00")});
        ASSERT_EQ(core.Received(kLoginA),
                  std::vector<Bytes>{Hex("02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 06")});
    }
    // Wraps a data frame in a data message under reference 07, the one LogIn expects. For the six
    // bytes 1C 00 03 10 00 01 total is 10 and the length field 8.
    std::vector<Bytes> Data(const std::string &frame)
    {
        Bytes m = Hex(frame);
        const std::size_t total = m.size() + 4;
        Bytes message(3 + total);
        const std::uint8_t head[] = {0x02, 0xF0, 0x80, static_cast<std::uint8_t>((total - 2) >> 8),
                                     static_cast<std::uint8_t>(total - 2), 0x03, 0x07};
        std::copy(std::begin(head), std::end(head), message.begin());
        std::copy(m.begin(), m.end(), message.begin() + 7);
        return core.Received(message);
    }

    // Has to be declared before core, which keeps a reference to it. SetUp fills it after core is
    // built, which works because core turns to the store when data arrives.
    BlockStore store;
    SessionCore core{store};
    void SetUp() override { LoadGolden(store, Firmware::V420); }
};

TEST_F(PabxSide, AnswersConnectLoginDataAndLogout)
{
    LogIn();
    // The frame has 3 + 0x14 = 23 bytes; with type and reference that gives the length 0x19.
    EXPECT_EQ(Data("1C 00 03 10 00 01"),
              std::vector<Bytes>{Hex("02 F0 80 00 19 03 07 1C 00 14 10 00 01 56 34 2E 32 30 20 41 00 31 32 33 34 00 34 "
                                     "39 00 90")});
    // The logout answer differs from the login's in the state byte alone, 00 in place of 01.
    EXPECT_EQ(core.Received(Hex("02 F0 80 00 12 02 07 05 00 01 06 01 00 09 55 73 65 72 6E 61 6D 65 00")),
              std::vector<Bytes>{Hex("02 F0 80 00 0D 04 07 03 00 01 00 04 00 00 05 00 01 06")});
    EXPECT_FALSE(core.LoggedIn());
}

TEST_F(PabxSide, WritesLandInTheStoreAndEveryFrameIsRecorded)
{
    LogIn();
    EXPECT_EQ(Data("1D 00 09 1F 00 01 00 04 35 36 37 38"), std::vector<Bytes>{Hex("02 F0 80 00 06 03 07 1D 00 01 00")});
    EXPECT_EQ(*store.Find(Hex("1F 00 01 00")), Hex("1F 00 01 00 04 35 36 37 38"));
    // Connect and login do not reach the store, so the write is the one frame recorded.
    EXPECT_EQ(store.Frames().size(), 1u);
    // A request for something not stored gets its own payload back: one reply for every frame.
    EXPECT_EQ(Data("1C 00 04 42 00 01 09"), std::vector<Bytes>{Hex("02 F0 80 00 09 03 07 1C 00 04 42 00 01 09")});
}

// Builds the switches for one table row: set changes what the row is about, and the rest keep
// their defaults.
template <typename Set>
SessionFaults Faults(Set set)
{
    SessionFaults f;
    set(f);
    return f;
}

TEST_F(PabxSide, FaultSwitches)
{
    struct Case {
        const char *name;
        SessionFaults faults;
        std::size_t replies;
        std::uint8_t reference;
        // The undisturbed reply has 30 bytes, 7 of transport and session head and 23 of data
        // frame; the short one lacks the last.
        std::size_t length; // of the first reply
    };
    const Case cases[] = {
        {"silent", Faults([](SessionFaults &f) { f.silentAtFrame = 0; }), 0, 0, 0},
        {"duplicate", Faults([](SessionFaults &f) { f.duplicateAtFrame = 0; }), 2, 0x07, 30},
        {"other reference", Faults([](SessionFaults &f) { f.otherReference = true; }), 1, 0x08, 30},
        {"short", Faults([](SessionFaults &f) { f.shortAtFrame = 0; }), 1, 0x07, 29},
        {"late", Faults([](SessionFaults &f) { f.lateAtFrame = 0; }), 1, 0x07, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each row starts the frame count at 0, which is the frame the
        // switches name.
        BlockStore s;
        LoadGolden(s, Firmware::V420);
        SessionCore faulty(s);
        faulty.faults = c.faults;
        faulty.Received(Hex("03 01 80 00"));
        faulty.Received(kLoginA);
        const auto replies = faulty.Received(Hex("02 F0 80 00 08 03 07 1C 00 03 10 00 01"));
        // Stops the test on a wrong count, before replies[0] is read.
        ASSERT_EQ(replies.size(), c.replies);
        if (c.replies) {
            EXPECT_EQ(replies[0][6], c.reference);
            EXPECT_EQ(replies[0].size(), c.length);
        }
        // 6000 is the default of lateMs, which the row does not change.
        EXPECT_EQ(faulty.ReplyDelayMs(), c.faults.lateAtFrame ? 6000 : 0);
    }
}

// The refusal carries reference 07 just as an acceptance does, but no service is entered under it,
// so the data message that follows finds none.
TEST_F(PabxSide, ARefusedLoginTakesNoData)
{
    core.faults.refuseLogin = true;
    core.Received(Hex("03 01 80 00"));
    EXPECT_EQ(core.Received(kLoginA), std::vector<Bytes>{Hex("02 F0 80 00 0D 04 07 03 00 01 00 04 00 00 05 00 01 06")});
    EXPECT_TRUE(Data("1C 00 03 10 00 01").empty());
}

TEST_F(PabxSide, OnlyTheNamedLoginIsAcceptedWhenOneIsNamed)
{
    core.faults.onlyLogin = "Username:PC_Konfiguration";
    LogIn();
    EXPECT_FALSE(Data("1C 00 03 10 00 01").empty());

    BlockStore s;
    LoadGolden(s, Firmware::V420);
    // The login sent stays the same and the accepted one varies: first a password one character
    // shorter, then another name. Both must be refused, as name and password are compared whole.
    for (const char *other : {"Username:PC_Konfiguratio", "User:PC_Konfiguration"}) {
        SCOPED_TRACE(other);
        SessionCore strict(s);
        strict.faults.onlyLogin = other;
        strict.Received(Hex("03 01 80 00"));
        const auto answer = strict.Received(kLoginA);
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_NE(answer[0], Hex("02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 06"));
        // Shows that the refusal also opened no service under 07.
        EXPECT_TRUE(strict.Received(Hex("02 F0 80 00 08 03 07 1C 00 03 10 00 01")).empty());
    }
}

} // namespace
} // namespace sim::pabx
