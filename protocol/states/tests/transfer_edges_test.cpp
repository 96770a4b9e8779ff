// The two configuration jobs state by state, and the edges of the list states: the model the
// port probe sets, a firmware without calendar, the subscriber slots of one port, and the
// phonebook cut short in either direction.

#include "transfer_jobs_fixture.h"

#include "data/object_id.h"
#include "data/records/directories.h"
#include "data/records/end_point_int.h"
#include "data/records/global.h"
#include "data/records/ports.h"
#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/golden_records.h"

namespace protocol::testing {
namespace {

namespace golden = sim::pabx::golden;
using sim::pabx::Firmware;

// Both jobs run in turn against one PABX store and one document, the read first, so the send works
// on a document that the read has already been through. The state lines are compared whole and in
// order: a state that is added, skipped or moved fails the test.
TEST_F(TransferJobs, TheConfigurationJobsRunTheirWholeChains)
{
    struct Case {
        std::uint32_t job;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {kJobReadConfig,
         {"State_Detect_PortCounting()", "State_Rx_Cfg_Beg()", "State_Rx_PinExt()", "State_Rx_Global()",
          "State_Rx_Port()", "State_Rx_EndPointInt()", "State_Rx_PayCounter()", "State_Rx_EndPointExt()",
          "State_Rx_TfeSignal()", "State_Rx_AvaTeam()", "State_Rx_TimerVariant()", "State_Rx_DialFilterDeny()",
          "State_Rx_DialFilterExcept()", "State_Rx_DialFilterEmergency()", "State_Rx_DirectCall()", "State_End()"}},
        // The send reads the global blocks, the ports and the pay counters back before it
        // writes the subscribers.
        {kJobSendConfig,
         {"State_Detect_PortCounting()", "State_Tx_Cfg_Beg()", "State_Tx_PinCheck()", "State_Tx_PinExt()",
          "State_Tx_PinMaster_Clr()", "State_Tx_PinExt_Clr()", "State_Tx_Global()", "State_Rx_Global()",
          "State_Tx_Port()", "State_Rx_Port()", "State_Rx_PayCounter()", "State_Tx_EndPointInt_ClrAll()",
          "State_Tx_EndPointInt()", "State_Tx_PayCounter()", "State_Tx_EndPointExt()", "State_Tx_TfeSignal()",
          "State_Tx_AvaTeam()", "State_Tx_TimerVariant()", "State_Tx_DialFilterDeny()", "State_Tx_DialFilterExcept()",
          "State_Tx_DialFilterEmergency()", "State_Tx_DirectCall()", "State_End()"}},
    };
    // The PIN loaded into the PABX and the entered one must agree. With two different PINs the
    // send would stop at State_Tx_PinCheck and its list would end there.
    sim::pabx::LoadGolden(pabx, Firmware::V420, "7593");
    all.Global().m_sPinEntered = "7593";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.job);
        Start(c.job);
        Serve();
        EXPECT_EQ(data->GetState(), 0x302u);
        // The list must hold this run's states only; lines left over from the read would make the
        // send's comparison fail.
        EXPECT_EQ(StateLines(), c.states);
        EXPECT_EQ(data->GetProgress(), 100);
        Finish();
    }
}

// Port 2 of the base board tells the model; the configuration takes it on the first reply,
// before the next frame goes out.
TEST_F(TransferJobs, ThePortTwoProbeSetsTheModelBeforeAnythingElse)
{
    struct Row {
        std::uint32_t job;
        Bytes probeReply;
        int type;
    };
    // Both blocks describe module 0, port 2, the port the probe asks for. Only their kind differs:
    // an S0 port there means type 6, an a/b port type 10, whichever job asks.
    const Bytes ab = golden::AbPortBlock({.module = 0, .port = 2, .terminal = 1, .number = "40"});
    const Bytes s0 = golden::S0PortBlock({.module = 0, .port = 2, .kind = golden::kIntPmp, .number = "20"});
    const Row rows[] = {{kJobReadConfig, s0, 6}, {kJobReadConfig, ab, 10}, {kJobSendConfig, s0, 6}, {kJobSendConfig, ab, 10}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type);
        // An empty store for each row, so that the probe reply is the only record the PABX holds
        // and nothing of the previous row can set the type.
        pabx = {};
        pabx.Put(Hex("01 00 01 00 02"), row.probeReply);
        Start(row.job);
        // Only the probe is answered. The second frame has gone out but has no reply yet, so the
        // type checked next can come from the probe alone.
        Serve(1);
        EXPECT_EQ(all.Modul().ePabxType, row.type);
        ASSERT_EQ(bottom.written.size(), 2u);
        EXPECT_EQ(bottom.written[1], Hex("1C 00 03 10 00 01")) << "then global block 0";
        Finish();
    }
}

TEST_F(TransferJobs, WithoutCalendarOnTheFirmwareNoCalendarFrameGoesButTheProgressCountsIt)
{
    // Without timer variants in the document, the missing calendar frames further down would prove
    // nothing.
    ASSERT_GT(all.TimerVariants().GetCount(), 0u);
    PutModel();
    // The version in the identity block is what takes the calendar away: V1.99 leaves
    // m_iTimerVariantCount at 0.
    pabx.Put(Hex("10 00 01"), golden::Identity("V1.99", "1234", "49", 0x90));
    Start(kJobReadConfig);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(edition.props.m_iTimerVariantCount, 0);
    EXPECT_EQ(CountStarting(0x1C, Hex("14 00 01")), 0u);
    EXPECT_EQ(data->GetProgress(), 100);
}

// Subscriber replies fill the free slots of their port in turn; one more than the port has
// slots finds none and is dropped.
TEST_F(TransferJobs, SubscriberRepliesFillTheSlotsOfTheirPortAndAnEleventhIsDropped)
{
    sim::pabx::LoadGolden(pabx, Firmware::V420);
    const golden::Step step{.from400 = true, .from410 = true};
    // Entries 0 to 10 carry the numbers 20 to 30, all on module 0, port 0, so entry 10 with number
    // 30 is the one too many.
    for (std::uint8_t entry = 0; entry < 11; ++entry) {
        golden::Subscriber s{.number = std::to_string(20 + entry), .module = 0, .port = 0};
        pabx.Put(golden::SubscriberKey(step, entry, s), golden::SubscriberBlock(step, entry, s));
    }
    Start(kJobReadConfig);
    Serve();
    ASSERT_EQ(data->GetState(), 0x302u);
    std::vector<std::string> numbers;
    for (int c = 0; c < 10; ++c) {
        const auto *slot = static_cast<const CData_EndPointInt *>(
            all.EndPointsInt().Get(ObjectId::Make(ObjType::EndPointInt, 0, 0, c)));
        ASSERT_NE(slot, nullptr) << c;
        numbers.push_back(slot->sMsnInt);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"20", "21", "22", "23", "24", "25", "26", "27", "28", "29"}));
    // Looks through the subscribers of every port, since the eleventh must not have landed in a
    // slot of another port either.
    for (const CData *r = all.EndPointsInt().GetFirst(); r; r = all.EndPointsInt().GetNext())
        EXPECT_NE(static_cast<const CData_EndPointInt *>(r)->sMsnInt, "30");
}

TEST_F(TransferJobs, APhonebookReadStopsAtTheFirstEmptyEntry)
{
    pabx.Put(Hex("34 00 01 00 00"), golden::PhonebookSettingsBlock("030"));
    pabx.Put(Hex("32 00 01 00 00"), golden::PhonebookEntryBlock(0, "Zentrale", "040123"));
    // An empty name alone ends the list, although this entry has a number. Entry 2 is complete, so
    // reading it would show that the job had skipped the gap instead of stopping.
    pabx.Put(Hex("32 00 01 00 01"), golden::PhonebookEntryBlock(1, "", "0301"));
    pabx.Put(Hex("32 00 01 00 02"), golden::PhonebookEntryBlock(2, "Mueller", "0302"));
    Start(kJobReadDialName);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(all.GetDialNameCount(), 1u);
    EXPECT_EQ(all.DialNameGlobal().m_uiCount, 1u) << "the count says how many were read";
    // Entry 1 has to be fetched before it can be seen to be empty, hence two reads for one stored
    // entry.
    EXPECT_EQ(CountStarting(0x1C, Hex("32 00 01")), 2u) << "entries 0 and 1, not 2";
    EXPECT_TRUE(TraceHolds("CLayerPP_Data: State_Rx_DialName() Empty data!"));
    EXPECT_EQ(data->GetProgress(), 100);
}

TEST_F(TransferJobs, APhonebookSendStopsAtAnEntryWithoutNumber)
{
    // Here the number decides, not the name as in the read: "Leer" has a name but nothing to dial.
    // "Mueller" after it is complete and must still stay unsent.
    const std::pair<const char *, const char *> entries[] = {{"Zentrale", "040123"}, {"Leer", ""}, {"Mueller", "0302"}};
    for (int i = 0; i < 3; ++i) {
        auto entry = std::make_unique<CData_DialName>(i);
        entry->sName = entries[i].first;
        entry->sMsnExt = entries[i].second;
        all.DialName().Add(std::move(entry));
    }
    Start(kJobSendDialName);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(bottom.written.size(), 4u) << "clear, global, the first entry, end";
    EXPECT_NE(pabx.Find(Hex("32 00 01 00 00")), nullptr);
    // Entry 2 is missing because the send ended at entry 1; a send that merely passed over the gap
    // would have written it.
    EXPECT_EQ(pabx.Find(Hex("32 00 01 00 02")), nullptr);
    EXPECT_EQ(data->GetProgress(), 100);
}

} // namespace
} // namespace protocol::testing

namespace protocol::testing {
namespace {

// The PIN job frame by frame: identity, the PABX's PIN, the new PIN; half the progress once the
// PIN is checked.
TEST_F(TransferJobs, ThePinJobSendsItsFramesInOrderWithItsProgress)
{
    sim::pabx::LoadGolden(pabx, sim::pabx::Firmware::V420, "7593");
    all.Global().m_sPinEntered = "7593";
    all.Global().m_sPinNew = "1234";
    Start(kJobPin);
    // Each frame is a code (1C reads, 1D writes), a two-byte length and the record key. The write
    // has length 0B, eleven bytes: the key 1F 00 01 00, the digit count 04, the digits 1234 as 31
    // 32 33 34, and two zeros that fill the field of six.
    const struct {
        const char *frame;
        int progressBefore;
    } steps[] = {
        {"1C 00 03 10 00 01", 0},
        {"1C 00 04 1F 00 01 00", 0},
        {"1D 00 0B 1F 00 01 00 04 31 32 33 34 00 00", 50},
    };
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(k);
        // Start has already sent the first frame, so k + 1 frames stand here before reply k is
        // delivered. Replies are handed over one at a time to let the progress be read between
        // them.
        ASSERT_EQ(bottom.written.size(), k + 1);
        EXPECT_EQ(bottom.written[k], Hex(steps[k].frame));
        EXPECT_EQ(data->GetProgress(), steps[k].progressBefore);
        bottom.Deliver(pabx.Answer(bottom.written[k]));
    }
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(data->GetProgress(), 100);
    // The reply to the write ends the job without a further frame.
    EXPECT_EQ(bottom.written.size(), 3u);
}

} // namespace
} // namespace protocol::testing
