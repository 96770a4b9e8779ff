// Transfer jobs end to end with real processes: the client program's stack over liblinkdrv and
// linkctl, against pabxsim playing the PABX on a pseudo-terminal.

#include "link/linkdrv/tests/child_process.h"
#include "link/linkdrv/tests/simulated_line.h"
#include "platform/folders.h"
#include "platform/messaging.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

using linkdrv::testing::ChildProcess;
using linkdrv::testing::programFolder;
using linkdrv::testing::killLeftoverLinkControl;
using linkdrv::testing::startSimulatedLine;

class TransferOverTheLink : public ::testing::Test {
protected:
    void StartPabx(const std::string &firmware)
    {
        std::string banner;
        ASSERT_NE(startSimulatedLine(m_sim, {"line", "--pabx", firmware}, &banner), "") << banner;
    }

    void TearDown() override
    {
        killLeftoverLinkControl();
    }

    std::string RunJob(const std::vector<std::string> &arguments)
    {
        ChildProcess client(programFolder() + "/transfer_client", arguments);
        const std::string line = client.readLine(70000);
        client.wait();
        return line;
    }

    std::unique_ptr<ChildProcess> m_sim;
};

TEST_F(TransferOverTheLink, PinJobPassesWithTheRightPinAndIsRejectedWithAWrongOne)
{
    StartPabx("420");
    EXPECT_EQ(RunJob({"0", "1234", "5678"}), "state 0302");
    // The PABX saw the identity request, the PIN read and the PIN write, in that order.
    EXPECT_EQ(m_sim->readLine(), "frame 1c0003100001");
    EXPECT_EQ(m_sim->readLine(), "frame 1c00041f000100");
    EXPECT_EQ(m_sim->readLine().rfind("frame 1d", 0), 0u);
    TearDown();
    StartPabx("420");
    EXPECT_EQ(RunJob({"0", "9999", "5678"}), "state FFFF");
}

} // namespace
