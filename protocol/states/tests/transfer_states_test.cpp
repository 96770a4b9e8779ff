// The job states on the transfer layer over a scripted PABX, on a manual clock. The PABX
// answers every frame with one reply (by default the frame itself, which the records mostly
// refuse to parse: the chains, frame counts and progress do not depend on what they hold).

#include "protocol/states/transfer_state_machine.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/global.h"
#include "protocol/clock_timer_host.h"
#include "protocol/layer_data.h"
#include "layer_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace protocol::testing {
namespace {

class TransferJobs : public ::testing::Test {
protected:
    void SetUp() override { registry.SetTimerHost(&host); }

    void Start(std::uint32_t job)
    {
        data = std::make_unique<CLayerPP_Data>(registry, &all, job, edition, &states);
        bottom.LinkUp(data.get(), 0);
        ASSERT_EQ(data->Open(), 1);
        bottom.Connect();
    }

    // Answers frames until the job stops or `silentAfter` frames were answered.
    void Serve(std::size_t silentAfter = SIZE_MAX)
    {
        std::size_t answered = 0;
        while (answered < bottom.written.size() && answered < silentAfter && data->GetState() == 0x301) {
            const Bytes &frame = bottom.written[answered++];
            bottom.Deliver(answer ? answer(frame) : frame);
        }
    }

    std::size_t Count(std::uint8_t command) const
    {
        std::size_t n = 0;
        for (const Bytes &f : bottom.written)
            n += !f.empty() && f[0] == command;
        return n;
    }

    std::vector<std::string> StateLines() const
    {
        std::vector<std::string> out;
        for (const std::string &l : trace.lines)
            if (l.rfind("CLayerPP_Data: State_", 0) == 0 && l != "CLayerPP_Data: State_Idle()")
                out.push_back(l.substr(15));
        return out;
    }

    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
    EditionContext edition;
    ScopedEditionContext current{edition};
    CData_All all;
    TransferStateMachine states;
    ScriptedBottom bottom{registry};
    std::unique_ptr<CLayerPP_Data> data;
    std::function<Bytes(const Bytes &)> answer;
};

TEST_F(TransferJobs, EveryJobRunsItsChainToEnd)
{
    struct Case {
        std::uint32_t job;
        std::vector<std::string> states; // trace lines of the states entered, End included
    };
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
        {kJobSendDisplay,
         {"State_Tx_Display_Clr()", "State_Tx_Display_Global()", "State_Tx_Display()", "State_Tx_Display_TransEnd()",
          "State_End()"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.job);
        trace.lines.clear();
        bottom.written.clear();
        Start(c.job);
        Serve();
        EXPECT_EQ(data->GetState(), 0x302u);
        const auto lines = StateLines();
        EXPECT_EQ(lines, c.states);
        data->Close();
        data.reset();
    }
}

TEST_F(TransferJobs, ReadingTheConfigurationAsksEveryPortAndSubscriberOnce)
{
    Start(kJobReadConfig);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(Count(0x1D), 0u) << "a read writes nothing";
    // Port 2 probe, global 0, external PIN, global blocks, 36 ports, 100 subscribers, then the lists.
    const auto lines = StateLines();
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines.front(), "State_Detect_PortCounting()");
    EXPECT_EQ(lines[1], "State_Rx_Cfg_Beg()");
    EXPECT_EQ(lines.back(), "State_End()");
    const std::size_t globalBlocks = static_cast<std::size_t>(CData_Global::GetBlockCount());
    const std::size_t pinExt = edition.props.m_fPinExt && edition.props.m_fPinOwnBlock ? 1 : 0;
    const std::size_t subscribersWithNumber = 0; // pay counters: none after the read cleared them
    const std::size_t portRequests = 36;
    const std::size_t subscriberRequests = 100;
    const std::size_t lists = all.EndPoints().GetCount() + all.Signals().GetCount() + all.Teams().GetCount() +
                              (edition.props.m_iTimerVariantCount ? all.TimerVariants().GetCount() : 0) +
                              all.DialFilterDeny().GetCount() + all.DialFilterExcept().GetCount() +
                              all.DialFilterEmergency().GetCount() + all.DirectCalls().GetCount();
    EXPECT_EQ(bottom.written.size(),
              2 + pinExt + globalBlocks + portRequests + subscriberRequests + subscribersWithNumber + lists);
    EXPECT_EQ(data->GetProgress(), 100);
}

TEST_F(TransferJobs, ASilentPabxEndsTheJobInErrAfterTheReplyTimeOut)
{
    Start(kJobReadConfig);
    Serve(3);
    EXPECT_EQ(data->GetState(), 0x301u);
    RunTimersFor(clock, host, 4999);
    EXPECT_EQ(data->GetState(), 0x301u);
    RunTimersFor(clock, host, 2);
    EXPECT_EQ(data->GetState(), 0u);
    EXPECT_EQ(bottom.closes, 1);
}

TEST_F(TransferJobs, ADisconnectMidJobEndsInErr)
{
    Start(kJobSendConfig);
    Serve(5);
    bottom.Disconnect();
    EXPECT_EQ(data->GetState(), 0u);
}

TEST_F(TransferJobs, AWrongPinStopsTheSendBeforeAnyWrite)
{
    edition.props.m_fPinCheck = 1;
    all.Global().m_sPinEntered = "1234";
    Start(kJobSendConfig);
    Serve();
    EXPECT_EQ(data->GetState(), 0xFFFFu);
    EXPECT_EQ(Count(0x1D), 0u);
    EXPECT_EQ(StateLines().back(), "State_Rejected()");
}

TEST_F(TransferJobs, PinJobChainAndProgress)
{
    edition.props.m_fPinCheck = 0;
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
    EXPECT_EQ(bottom.written.size(), all.GetDialNameCount() + 3);
    EXPECT_EQ(data->GetProgress(), 100);
}

TEST_F(TransferJobs, AnEmptyPhonebookReadAsksTwiceAndEnds)
{
    Start(kJobReadDialName);
    Serve();
    EXPECT_EQ(data->GetState(), 0x302u);
    EXPECT_EQ(bottom.written.size(), 2u);
}

} // namespace
} // namespace protocol::testing
