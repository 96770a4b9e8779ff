// The job chains, frame counts and progress of every job against the scripted PABX.

#include "transfer_jobs_fixture.h"

#include "data/records/global.h"
#include "sim/pabx/golden_blocks.h"

#include <cstring>

namespace protocol::testing {
namespace {

// The store stays empty here, so each request comes back as its own payload and no record changes.
// The chains must therefore run to their end without a single accepted record.
TEST_F(TransferJobs, EveryJobRunsItsChainToEnd)
{
    struct Case {
        std::uint32_t job;
        std::vector<std::string> states; // trace lines of the states entered, End included
    };
    // A state is traced on entry only, so a loop over many records gives one line. The display
    // chain shows no Beg line because Run leaves out the entry line of state 81.
    const Case cases[] = {
        {kJobReadDialInd, {"State_Rx_DialInd_Beg()", "State_Rx_DialInd()", "State_End()"}},
        {kJobSendDialInd, {"State_Tx_DialInd_Beg()", "State_Tx_DialInd()", "State_End()"}},
        {kJobReadLcr,
         {"State_Rx_Lcr_Beg()", "State_Rx_LcrGlobal()", "State_Rx_LcrCarrier()", "State_Rx_LcrExcept()", "State_End()"}},
        {kJobSendLcr,
         {"State_Tx_Lcr_Beg()", "State_Tx_LcrGlobal()", "State_Tx_LcrCarrier()", "State_Tx_LcrExcept()", "State_End()"}},
        {kJobReadPorts, {"State_Rx_Aws_Beg()", "State_Rx_Port()", "State_Rx_EndPointExt()", "State_End()"}},
        {kJobReadDialName,
         {"State_Rx_DialName_Beg()", "State_Rx_DialName_Count()", "State_Rx_DialName_Global()", "State_Rx_DialName()",
          "State_End()"}},
        {kJobSendDialName,
         {"State_Tx_DialName_Beg()", "State_Tx_DialName_Clr()", "State_Tx_DialName_Global()", "State_Tx_DialName()",
          "State_Tx_DialName_TransEnd()", "State_End()"}},
        {kJobSendAws, {"State_Tx_Aws_Beg()", "State_Tx_Aws()", "State_End()"}},
        {kJobSendDisplay,
         {"State_Tx_Display_Clr()", "State_Tx_Display_Global()", "State_Tx_Display()", "State_Tx_Display_TransEnd()",
          "State_End()"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.job);
        Start(c.job);
        Serve();
        EXPECT_EQ(data->GetState(), 0x302u);
        const auto lines = StateLines();
        EXPECT_EQ(lines, c.states);
        // Rows share one fixture, so the trace has to be emptied here or the next row would see
        // this row's states too.
        Finish();
    }
}

// Checks the length of the whole read by adding up its parts, so a block asked twice or left out
// shows up as a wrong frame total.
TEST_F(TransferJobs, ReadingTheConfigurationAsksEveryPortAndSubscriberOnce)
{
    PutModelAndIdentity();
    Start(kJobReadConfig);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(Count(0x1D), 0u) << "a read writes nothing";
    // Port 2 probe, global 0, external PIN, global blocks, 36 ports, 100 subscribers, then the lists.
    const auto lines = StateLines();
    // States 4 to 18 are 15 lines and State_End() is the sixteenth. The assertion also protects
    // the access to lines[1] and to both ends below.
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines.front(), "State_Detect_PortCounting()");
    EXPECT_EQ(lines[1], "State_Rx_Cfg_Beg()");
    EXPECT_EQ(lines.back(), "State_End()");
    // Taken after the job, because the identity reply sets the version that decides how many
    // global blocks there are.
    const std::size_t globalBlocks = static_cast<std::size_t>(CData_Global::GetBlockCount());
    const std::size_t pinExt = edition.props.m_fPinExt && edition.props.m_fPinOwnBlock ? 1 : 0;
    const std::size_t subscribersWithNumber = 0; // pay counters: none after the read cleared them
    const std::size_t portRequests = 36;
    const std::size_t subscriberRequests = 100;
    // Timer variants count only when the edition has them, since TimerVariantLoop sends no frame
    // otherwise.
    const std::size_t lists = all.EndPoints().GetCount() + all.Signals().GetCount() + all.Teams().GetCount() +
                              (edition.props.m_iTimerVariantCount ? all.TimerVariants().GetCount() : 0) +
                              all.DialFilterDeny().GetCount() + all.DialFilterExcept().GetCount() +
                              all.DialFilterEmergency().GetCount() + all.DirectCalls().GetCount();
    // The 2 stands for the port 2 probe and global block 0; with 36 ports and 100 subscribers the
    // fixed part is 138 frames.
    EXPECT_EQ(bottom.written.size(),
              2 + pinExt + globalBlocks + portRequests + subscriberRequests + subscribersWithNumber + lists);
    EXPECT_EQ(data->GetProgress(), 100);
}

TEST_F(TransferJobs, ASilentPabxEndsTheJobInErrAfterTheReplyTimeOut)
{
    PutModelAndIdentity();
    Start(kJobReadConfig);
    // Three replies are delivered and the next frame stays open, which leaves the job waiting in
    // 0x301.
    Serve(3);
    EXPECT_EQ(data->GetState(), 0x301u);
    // The two waits enclose a limit of 5000: the job still runs after 4999 and has ended by 5001,
    // with the bottom layer closed once.
    RunTimersFor(clock, host, 4999);
    EXPECT_EQ(data->GetState(), 0x301u);
    RunTimersFor(clock, host, 2);
    EXPECT_EQ(data->GetState(), 0u);
    EXPECT_EQ(bottom.closes, 1);
}

TEST_F(TransferJobs, ADisconnectMidJobEndsInErr)
{
    sim::pabx::LoadGolden(pabx, sim::pabx::Firmware::V420, "7593");
    Start(kJobSendConfig);
    // Five answers leave the job in the middle of its chain. The manual clock is not moved
    // afterwards, so the error comes from the disconnect and not from the reply time-out.
    Serve(5);
    bottom.Disconnect();
    EXPECT_EQ(data->GetState(), 0u);
}

// A wrong PIN ends in 0xFFFF, apart from the 0 of a failed job, and the absence of any 0x1D frame
// shows that the check comes before the first write.
TEST_F(TransferJobs, AWrongPinStopsTheSendBeforeAnyWrite)
{
    sim::pabx::LoadGolden(pabx, sim::pabx::Firmware::V420, "5678");
    all.Global().m_sPinEntered = "1234";
    Start(kJobSendConfig);
    Serve();
    EXPECT_EQ(data->GetState(), 0xFFFFu);
    EXPECT_EQ(Count(0x1D), 0u);
    EXPECT_EQ(StateLines().back(), "State_Rejected()");
}

TEST_F(TransferJobs, PinJobChainAndProgress)
{
    // The golden blocks are needed because an echoed PIN request holds no PIN, and the check would
    // then end the job.
    sim::pabx::LoadGolden(pabx, sim::pabx::Firmware::V420, "7593");
    Start(kJobPin);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(StateLines(), (std::vector<std::string>{"State_Tx_Pin_Beg()", "State_Tx_PinCheck()",
                                                      "State_Tx_PinMaster()", "State_End()"}));
    EXPECT_EQ(data->GetProgress(), 100);
}

TEST_F(TransferJobs, SendingAPhonebookOfNEntriesSendsNPlusThreeFrames)
{
    Start(kJobSendDialName);
    Serve();
    // The count comes from the configuration, so the expectation follows whatever the phonebook
    // holds: 0 entries would give 3 frames.
    EXPECT_EQ(bottom.written.size(), all.GetDialNameCount() + 3);
    EXPECT_EQ(data->GetProgress(), 100);
}

TEST_F(TransferJobs, AnEmptyPhonebookReadAsksTwiceAndEnds)
{
    Start(kJobReadDialName);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    // Four states run before the end but only two frames go out, so an empty phonebook makes the
    // others pass on without asking.
    EXPECT_EQ(bottom.written.size(), 2u);
}

} // namespace
} // namespace protocol::testing

namespace protocol::testing {
namespace {

// The identity block's first text names the firmware; the number in its version token sets how
// many global blocks travel. A model name in front of it holds a V of its own.
TEST_F(TransferJobs, TheIdentityTextSetsTheFirmwareAndTheGlobalBlocks)
{
    struct Row {
        const char *text;
        const char *token;
        int version;
        std::size_t timerBlockRequests; // global blocks 7 and 8
        std::size_t remoteBlockRequests; // global block 5
    };
    // The rows sit on both sides of the limits: blocks 7 and 8 are asked at 410 but not at 409,
    // block 5 at 390 but not at 199. Both timer requests start with the same three bytes, hence
    // the count of 2. The last two rows end the model name in a V, which must not be taken for the
    // version.
    const Row rows[] = {
        {"V4.20 A", "V4.20", 420, 2, 1},
        {"V4.10", "V4.10", 410, 2, 1},
        {"V4.09 B", "V4.09", 409, 0, 1},
        {"V1.99", "V1.99", 199, 0, 0},
        {"K53WV V4.20 A", "V4.20", 420, 2, 1},
        {"K53V V3.90", "V3.90", 390, 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // Only the store is fresh. The edition and configuration carry over from the row before,
        // so each identity has to replace the earlier version.
        pabx = {};
        PutModel();
        Bytes identity = Hex("10 00 01");
        identity.insert(identity.end(), row.text, row.text + std::strlen(row.text));
        // strlen leaves out the terminator, so the leading 00 here ends the text before the next
        // field.
        const Bytes rest = Hex("00 31 32 33 34 00 34 39 00 90");
        identity.insert(identity.end(), rest.begin(), rest.end());
        pabx.Put(Hex("10 00 01"), identity);
        Start(kJobReadConfig);
        Serve();
        EXPECT_EQ(data->GetState(), 0x302u);
        EXPECT_EQ(all.Global().sVers1, row.token);
        EXPECT_EQ(edition.edition.m_iVersion, row.version);
        EXPECT_EQ(CountStarting(0x1C, Hex("20 00 01")), row.timerBlockRequests);
        EXPECT_EQ(CountStarting(0x1C, Hex("0F 00 01")), row.remoteBlockRequests);
        Finish();
    }
}

} // namespace
} // namespace protocol::testing
