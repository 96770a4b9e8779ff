// CLayerPP_Cti end to end with real processes: a client program binds the real liblinkdrv.so
// through the layer, the library starts linkctl, which brings the link up against pabxsim on a
// pseudo-terminal; the simulated line echoes every block.

#include "link/linkdrv/tests/child_process.h"
#include "platform/folders.h"
#include "platform/messaging.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

using linkdrv::testing::ChildProcess;
using linkdrv::testing::programFolder;

class CtiOverTheLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sim = std::make_unique<ChildProcess>(programFolder() + "/pabxsim", std::vector<std::string>{"line"});
        const std::string banner = m_sim->readLine();
        const std::string prefix = "pabxsim line on ";
        ASSERT_EQ(banner.rfind(prefix, 0), 0u) << banner;
        platform::ensureFolder(platform::machineFolder());
        std::ofstream(platform::machineFolder() / "serialports.ini")
            << "[Ports]\nCOM2=" << banner.substr(prefix.size()) << "\n";
    }

    void TearDown() override
    {
        // A leftover control program would hold the next case's line.
        if (const platform::Handle control = platform::findTarget("VEMU2ControlProg", std::nullopt))
            if (const pid_t pid = platform::targetProcessId(control))
                ::kill(pid, SIGKILL);
    }

    std::unique_ptr<ChildProcess> m_sim;
};

TEST_F(CtiOverTheLink, ConnectsCarriesBlocksBothWaysAndCloses)
{
    ChildProcess client(programFolder() + "/cti_layer_client", {"1c0004110001"});
    EXPECT_EQ(client.readLine(), "open 1");
    EXPECT_EQ(client.readLine(), "connected");
    EXPECT_EQ(client.readLine(), "write 1");
    EXPECT_EQ(client.readLine(), "recv 1c0004110001");
    EXPECT_EQ(client.readLine(), "closed 0");
    EXPECT_EQ(client.wait(), 0);
}

} // namespace
