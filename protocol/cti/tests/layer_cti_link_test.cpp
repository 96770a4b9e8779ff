// CLayerPP_Cti end to end with real processes: a client program binds the real liblinkdrv.so
// through the layer, the library starts linkctl, which brings the link up against pabxsim on a
// pseudo-terminal; the simulated line echoes every block.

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

class CtiOverTheLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string banner;
        ASSERT_NE(startSimulatedLine(m_sim, {"line"}, &banner), "") << banner;
    }

    void TearDown() override
    {
        killLeftoverLinkControl();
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
