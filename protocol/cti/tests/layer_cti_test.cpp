// CLayerPP_Cti over a stand-in link library loaded by absolute path. The test keeps a look at
// the library of its own, so what the library recorded survives the layer letting it go.

#include "protocol/cti/layer_cti.h"
#include "protocol/cti/tests/fake_linkdrv.h"
#include "protocol/layer_events.h"
#include "layer_fixtures.h"

#include <gtest/gtest.h>

namespace protocol::testing {
namespace {

// Gives each test a registry on a manual clock, a recording trace, a probe as the upper layer and
// direct access to the fake library's state. Tests build their layers as locals, so a layer is
// destroyed before the registry and probe it refers to.
class CtiLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_keep.loadPath(FAKE_LINKDRV));
        const auto control = m_keep.function<FakeLinkdrvControlFn>("FakeLinkdrv_Control");
        ASSERT_NE(control, nullptr);
        // The pointer leads into the library's own data and stays valid because m_keep holds the
        // library loaded. The state is then reset, as an earlier test in the same process may have
        // left counts in it.
        fake = control();
        *fake = FakeLinkdrvState{};
    }

    CLayerPP_Cti::Loader CountingLoader(const char *path)
    {
        return [this, path](platform::Library &library) {
            // Counted before the load is tried, so failed attempts are included and a count of 0
            // proves that the loader was never called.
            ++loads;
            return library.loadPath(path);
        };
    }

    // The layer as the transport layer leaves it: under a top layer, with service 0x40.
    std::unique_ptr<CLayerPP_Cti> Build(std::uint32_t *messageId, const char *path = FAKE_LINKDRV)
    {
        // 0x1234 is an arbitrary window handle; the tests only check that it reaches the library
        // unchanged.
        auto cti = std::make_unique<CLayerPP_Cti>(registry, 0x1234, messageId, CountingLoader(path));
        cti->LinkUp(&top, CLayerPP_Cti::kServiceCfg);
        return cti;
    }

    platform::ManualClock clock;
    RecordingTrace trace;
    // Built from the clock and the trace, so both must be declared before it.
    LayerRegistry registry{clock, trace};
    TopProbe top{registry};
    platform::Library m_keep;
    FakeLinkdrvState *fake = nullptr;
    int loads = 0;
    std::uint32_t messageId = 0;
};

TEST_F(CtiLayer, OpenBindsOpensTheServiceAndHandsOutTheMessageId)
{
    auto cti = Build(&messageId);
    ASSERT_EQ(cti->Open(), 1);
    EXPECT_TRUE(cti->IsLibraryBound());
    EXPECT_EQ(fake->service, 0x40u);
    EXPECT_EQ(fake->window, 0x1234u);
    EXPECT_EQ(messageId, 0xC0A5u);
    EXPECT_TRUE(trace.Contains("CLayerPP_Cti: Open() VEMU2_OpenConnection() success."));

    // The refusal comes before the loader and the service call, so both counters stay at 1.
    EXPECT_EQ(cti->Open(), 0) << "already open";
    EXPECT_EQ(fake->opens, 1);
    EXPECT_EQ(loads, 1);
}

TEST_F(CtiLayer, WithoutAMessageVariableNothingIsLoaded)
{
    // The missing variable has to be noticed before the loader runs, hence the check for zero
    // loads.
    auto cti = Build(nullptr);
    EXPECT_EQ(cti->Open(), 0);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Cti: Open() m_pMsgNofity NULL-Pointer!"));
}

TEST_F(CtiLayer, BlocksTravelOnlyWhileConnected)
{
    auto cti = Build(&messageId);
    ASSERT_EQ(cti->Open(), 1);
    const std::uint8_t block[] = {0x03, 0x01, 0x80};
    // Open alone does not permit traffic: m_connected is still false, so Write returns 0 without
    // reaching the library.
    EXPECT_EQ(cti->Write(block, 3), 0);
    EXPECT_EQ(fake->sends, 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Cti: Write() Not connected!"));

    // Stands in for the notification window's handler, which would pass the link's event on in
    // this way.
    cti->OnRx(IND_CONNECT, 0x40);
    EXPECT_TRUE(trace.Contains("CLayerPP_Cti: OnRx CONNECT"));
    EXPECT_EQ(top.events, (std::vector<std::uint32_t>{IND_CONNECT}));
    // The bottom layer hands negative codes on as they are; it is CLayerPP::Write in a layer above
    // that turns them into 0.
    fake->sendResult = -12;
    EXPECT_EQ(cti->Write(block, 3), -12) << "the library's result comes back unchanged";
    EXPECT_EQ(fake->sent, Bytes(block, block + 3));

    fake->toReceive = {0x41, 0x42};
    std::uint8_t buffer[256];
    // Two bytes are queued and the buffer holds 256, so the count is 2 and the dump shows just
    // those two bytes, not the rest of the buffer.
    EXPECT_EQ(cti->Read(buffer, sizeof buffer), 2);
    EXPECT_TRUE(trace.Contains("CLayerPP_Cti: Read().{ 41 42 }"));
}

TEST_F(CtiLayer, PinBlocksAreMaskedInTheDumps)
{
    auto cti = Build(&messageId);
    ASSERT_EQ(cti->Open(), 1);
    cti->OnRx(IND_CONNECT);
    // The last four bytes are the PIN that must not show up in the trace. The same block is
    // written and then read back, so the dumps of both directions are covered.
    const Bytes pinWrite = Hex("02 F0 80 00 0F 03 07 1D 00 09 1F 00 01 00 04 31 32 33 34");
    ASSERT_EQ(cti->Write(pinWrite.data(), static_cast<std::uint32_t>(pinWrite.size())), 1);
    fake->toReceive = pinWrite;
    std::uint8_t buffer[256];
    ASSERT_EQ(cti->Read(buffer, sizeof buffer), static_cast<int>(pinWrite.size()));
    // Looks through the whole recorded trace rather than only the dump lines, so a leak from
    // another message would fail the test too.
    for (const std::string &line : trace.lines)
        EXPECT_EQ(line.find("31 32 33 34"), std::string::npos) << line;
}

TEST_F(CtiLayer, CloseLetsTheLibraryGoAndTheNextOpenBindsAgain)
{
    auto cti = Build(&messageId);
    ASSERT_EQ(cti->Open(), 1);
    cti->OnRx(IND_CONNECT);
    EXPECT_EQ(cti->Close(), 1);
    EXPECT_FALSE(cti->IsLibraryBound());
    EXPECT_FALSE(cti->IsConnected());
    EXPECT_EQ(fake->closes, 1);
    ASSERT_EQ(cti->Open(), 1);
    // The loader ran a second time, which shows that Close dropped the first binding instead of
    // keeping it for reuse.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(fake->opens, 2);
}

TEST_F(CtiLayer, DisconnectFromTheLinkClosesTheService)
{
    auto cti = Build(&messageId);
    ASSERT_EQ(cti->Open(), 1);
    cti->OnRx(IND_CONNECT);
    // One event does it all: the base OnRx tells the upper layer, then calls the virtual Close,
    // which closes the service and unbinds the library.
    cti->OnRx(IND_DISCONNECT);
    EXPECT_EQ(top.events.back(), IND_DISCONNECT);
    EXPECT_EQ(fake->closes, 1);
    EXPECT_FALSE(cti->IsLibraryBound());
}

TEST_F(CtiLayer, FailedOpensLeaveNothingBoundAndNoServiceHeld)
{
    struct Case {
        const char *name;
        std::int32_t openResult;
        std::uint32_t enableResult;
        // A refused service was never held, so 0 closes are expected; when only the notification
        // is refused, Open must give the service back itself, so 1.
        int closes; // the service opened and closed again
        const char *traceLine;
    };
    const Case cases[] = {
        {"service refused", 0, 0xC0A5, 0, "CLayerPP_Cti: Open() VEMU2_OpenConnection() fails!"},
        {"notification refused", 1, 0, 1, "CLayerPP_Cti: Open() VEMU2_EnableNotification() fails!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *fake = FakeLinkdrvState{};
        fake->openResult = c.openResult;
        fake->enableResult = c.enableResult;
        // An arbitrary mark: it must still be 7 afterwards, because Open writes the id only on
        // success.
        messageId = 7;
        auto cti = Build(&messageId);
        EXPECT_EQ(cti->Open(), 0);
        EXPECT_TRUE(trace.Contains(c.traceLine));
        // Each failure path asks for the link state once, and must do so before the library is
        // unbound.
        EXPECT_EQ(fake->getStates, 1);
        EXPECT_EQ(fake->closes, c.closes);
        EXPECT_FALSE(cti->IsLibraryBound());
        EXPECT_FALSE(cti->IsOpen());
        EXPECT_EQ(messageId, 7u);
    }
}

TEST_F(CtiLayer, MissingOrIncompleteLibraryFailsTheOpen)
{
    auto missing = Build(&messageId, "/nonexistent/liblinkdrv.so");
    EXPECT_EQ(missing->Open(), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Cti: VEMU2_OpenDll() LoadLibrary(LINKDRV.DLL) fails!"));
    EXPECT_TRUE(trace.Contains("CLayerPP_Cti: Open() VEMU2_DllLoad() fails!"));

    // This file loads but lacks VEMU2_GetState, so the failure comes from the symbol check, after
    // which the library must be let go again.
    auto incomplete = Build(&messageId, FAKE_LINKDRV_INCOMPLETE);
    EXPECT_EQ(incomplete->Open(), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Cti: VEMU2_OpenDll() GetProcAddress() fails!"));
    EXPECT_FALSE(incomplete->IsLibraryBound());
}

TEST_F(CtiLayer, ConfigDialogCallsTheConfigurationLibrary)
{
    const auto loader = [](const char *path) {
        return [path](platform::Library &library) { return library.loadPath(path); };
    };
    // The fake's dialog answers 0, yet the result is 1, since only finding the library and its
    // entry point counts.
    EXPECT_EQ(CLayerPP_Cti::ConfigDialog(0x77, loader(FAKE_LINKDRV), trace), 1);
    EXPECT_EQ(fake->dialogs, 1);
    EXPECT_EQ(fake->dialogParent, 0x77u);
    EXPECT_EQ(CLayerPP_Cti::ConfigDialog(0, loader("/nonexistent/liblinkcfg.so"), trace), 0);
    EXPECT_TRUE(trace.Contains("CLayerPP_Cti: ConfigDialog() LoadLibrary(LINKCFG.DLL) fails!"));
}

} // namespace
} // namespace protocol::testing
