// The access PIN around a configuration send and the PIN job: the send learns the PABX's PIN
// first (checked, or only read when the check is off) and the global blocks it writes carry that
// PIN unchanged; only the PIN job writes a new one.

#include "transfer_jobs_fixture.h"

#include "data/records/global.h"
#include "sim/pabx/golden_blocks.h"

#include <algorithm>

namespace protocol::testing {
namespace {

using sim::pabx::Firmware;

const Bytes kPinRequest = Hex("1F 00 01 00");
const Bytes kBlock2Request = Hex("11 00 01");
const Bytes kTimerBlock = Hex("20 00 01"); // global blocks 7 and 8

Bytes Digits(std::string_view pin) { return Bytes(pin.begin(), pin.end()); }

bool Holds(const Bytes &frame, const Bytes &part)
{
    return std::search(frame.begin(), frame.end(), part.begin(), part.end()) != frame.end();
}

class PinAroundTransfers : public TransferJobs {
protected:
    // The written frames whose payload starts with `start`.
    std::vector<Bytes> Writes(const Bytes &start) const
    {
        std::vector<Bytes> out;
        for (const Bytes &f : bottom.written)
            if (f.size() >= 3 + start.size() && f[0] == 0x1D && std::equal(start.begin(), start.end(), f.begin() + 3))
                out.push_back(f);
        return out;
    }
    bool AnyFrameHolds(std::string_view pin) const
    {
        return std::any_of(bottom.written.begin(), bottom.written.end(),
                           [&](const Bytes &f) { return Holds(f, Digits(pin)); });
    }
};

TEST_F(PinAroundTransfers, ASendWritesThePabxsOwnPinIntoBlocksSevenAndEight)
{
    struct Row {
        const char *name;
        bool pinCheck;
    };
    for (const Row row : {Row{"checked", true}, Row{"read first", false}}) {
        SCOPED_TRACE(row.name);
        pabx = {};
        sim::pabx::LoadGolden(pabx, Firmware::V420, "4711");
        edition.edition.m_fEnterprise = row.pinCheck ? 0 : 1; // turns the check off
        all.Global().m_sPinEntered = row.pinCheck ? "4711" : "0000";
        all.Global().m_sPinNew = "9999"; // left over from an earlier PIN change: never sent here
        Start(kJobSendConfig);
        Serve();
        EXPECT_EQ(data->GetState(), 0x302u);
        EXPECT_EQ(CountStarting(0x1C, kPinRequest), 1u) << "the PIN is asked before anything is written";
        const std::vector<Bytes> timerBlocks = Writes(kTimerBlock);
        ASSERT_EQ(timerBlocks.size(), 2u);
        for (const Bytes &block : timerBlocks)
            EXPECT_TRUE(Holds(block, Hex("1F 00 01 00 04 34 37 31 31 00 00"))) << ToHex(block);
        EXPECT_FALSE(AnyFrameHolds("9999"));
        EXPECT_FALSE(TraceHolds("4711"));
        Finish();
    }
}

TEST_F(PinAroundTransfers, BelowFourHundredThePinOfBlockTwoIsReadFirstAndWrittenBack)
{
    sim::pabx::LoadGolden(pabx, Firmware::V390, "4711");
    // Block 2 of that firmware: music on hold, the access PIN (field of 4), follow-me.
    pabx.Put(kBlock2Request, Hex("11 00 01 01 04 34 37 31 31 00"));
    edition.edition.m_fEnterprise = 1;
    all.Global().m_sPinNew = "9999";
    Start(kJobSendConfig);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(CountStarting(0x1C, kBlock2Request), 2u) << "read first, and read back after the write";
    const std::vector<Bytes> block2 = Writes(kBlock2Request);
    ASSERT_EQ(block2.size(), 1u);
    EXPECT_TRUE(Holds(block2[0], Hex("04 34 37 31 31"))) << ToHex(block2[0]);
    EXPECT_FALSE(AnyFrameHolds("9999"));
}

TEST_F(PinAroundTransfers, AResetOfTheAccessPinIsWhatTheLaterBlocksCarry)
{
    sim::pabx::LoadGolden(pabx, Firmware::V420, "4711");
    edition.edition.m_fEnterprise = 1; // no external PIN: the reset goes as its own clear frame
    all.Global().fPinMasterClr = 1;
    Start(kJobSendConfig);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    const std::vector<Bytes> timerBlocks = Writes(kTimerBlock);
    ASSERT_EQ(timerBlocks.size(), 2u);
    for (const Bytes &block : timerBlocks)
    {
        Bytes record = Hex("1F 00 01 00 04");
        const Bytes pin = Digits(edition.edition.m_sFactoryPinAccess);
        record.insert(record.end(), pin.begin(), pin.end());
        EXPECT_TRUE(Holds(block, record)) << ToHex(block);
    }
}

// Without an external PIN of the user's, the send only resets the PABX's own to the factory
// PIN when asked to, in a clear frame of its own.
TEST_F(PinAroundTransfers, AResetOfTheExternalPinPutsTheFactoryPinBack)
{
    const Bytes pinExt = Hex("1F 00 01 01");
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        pabx = {};
        sim::pabx::LoadGolden(pabx, Firmware::V420, "4711");
        const Bytes before = *pabx.Find(pinExt);
        edition.edition.m_fEnterprise = 1;
        all.Global().fPinExtClr = reset ? 1 : 0;
        Start(kJobSendConfig);
        Serve();
        EXPECT_EQ(data->GetState(), 0x302u);
        EXPECT_EQ(Writes(pinExt).size(), reset ? 1u : 0u);
        Bytes record = Hex("1F 00 01 01 06");
        const Bytes pin = Digits(edition.edition.m_sFactoryPinExt);
        record.insert(record.end(), pin.begin(), pin.end());
        EXPECT_EQ(*pabx.Find(pinExt), reset ? record : before);
        EXPECT_FALSE(TraceHolds(edition.edition.m_sFactoryPinExt));
        Finish();
    }
}

TEST_F(PinAroundTransfers, WithoutAPinFromThePabxNothingIsWritten)
{
    // The store knows the identity but no PIN block: the request comes back as it went.
    for (const bool pinCheck : {true, false}) {
        SCOPED_TRACE(pinCheck);
        pabx = {};
        sim::pabx::LoadGolden(pabx, Firmware::V420);
        pabx.Put(kPinRequest, kPinRequest);
        edition.edition.m_fEnterprise = pinCheck ? 0 : 1;
        Start(kJobSendConfig);
        Serve();
        EXPECT_EQ(data->GetState(), 0u);
        EXPECT_EQ(Count(0x1D), 0u);
        EXPECT_TRUE(TraceHolds("State_Tx_PinCheck() no access PIN!"));
        Finish();
    }
}

TEST_F(PinAroundTransfers, ThePinJobWritesTheNewPinAndTracesNoDigits)
{
    sim::pabx::LoadGolden(pabx, Firmware::V420, "7593");
    all.Global().m_sPinEntered = "7593";
    all.Global().m_sPinNew = "2468";
    Start(kJobPin);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    ASSERT_EQ(Writes(kPinRequest).size(), 1u);
    EXPECT_EQ(*pabx.Find(kPinRequest), Hex("1F 00 01 00 04 32 34 36 38 00 00"));
    EXPECT_FALSE(TraceHolds("7593"));
    EXPECT_FALSE(TraceHolds("2468"));
}

TEST_F(PinAroundTransfers, ThePinJobBelowFourHundredChangesOnlyThePinOfBlockTwo)
{
    sim::pabx::LoadGolden(pabx, Firmware::V390, "7593");
    pabx.Put(kBlock2Request, Hex("11 00 01 02 04 37 35 39 33 01"));
    all.Global().m_sPinEntered = "7593";
    all.Global().m_sPinNew = "2468";
    Start(kJobPin);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(*pabx.Find(kBlock2Request), Hex("11 00 01 02 04 32 34 36 38 01"));

    // A block 2 that cannot be read is not written back.
    Finish();
    pabx.Put(kBlock2Request, kBlock2Request);
    Start(kJobPin);
    Serve();
    EXPECT_EQ(data->GetState(), 0u);
    EXPECT_EQ(Count(0x1D), 0u);
}

} // namespace
} // namespace protocol::testing
