/*
 * Checks how the transfer layer stack is put together for the link, the service library and an
 * unknown medium, and which medium is chosen. The fixture fills one set of inputs with pointers to
 * its own members; a test adjusts what it studies and then builds a stack from it. The choice of
 * medium is tested separately, without a stack.
 */
#include "config/transfer/transfer_stack_builder.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "platform/clock.h"
#include "protocol/layer_registry.h"

#include <gtest/gtest.h>

using namespace config::transfer;

namespace {

// A service layer whose connection state the test sets.
class ServiceLayer final : public protocol::CLayerPP {
public:
    explicit ServiceLayer(protocol::LayerRegistry &registry) : CLayerPP(registry, 256) {}
    std::uint32_t GetState(std::int32_t) override { return state; }
    // Returned whatever the argument asks: the start value 0x300 leaves the stored medium in
    // force, 0xE00 makes the service medium win.
    std::uint32_t state = 0x300;
};

struct BuilderFixture : ::testing::Test {
    // Must stay above the registry, which is constructed from it; members are built in declaration
    // order and destroyed in reverse.
    platform::ManualClock clock;
    protocol::LayerRegistry registry{clock};
    EditionContext edition;
    CData_All copy;
    StackInputs in;

    void SetUp() override {
        in.registry = &registry;
        in.transferCopy = &copy;
        in.edition = &edition;
        in.job = 1;
        in.linkLoader = [](platform::Library &) { return false; }; // no link driver on this machine
    }
};

} // namespace

TEST_F(BuilderFixture, TheLinkStackIsBuiltBottomUpWithItsServiceBytes) {
    for (bool kastrel : {false, true}) {
        in.kastrelRow = kastrel;
        auto stack = BuildTransferStack(kMediumLink, in);
        auto *bottom = stack->At(LayerTransferStack::kBottom);
        ASSERT_NE(bottom, nullptr);
        EXPECT_STREQ(bottom->GetName(), "CLayerPP_Cti");
        EXPECT_EQ(bottom->Upper(), stack->At(LayerTransferStack::kTransport));
        // Each lower layer keeps the parameter of its link.
        EXPECT_EQ(bottom->Parameter(), 0x40u);
        // The flag shows only here: 0x80 without it, 0x90 with it, while the bottom layer has 0x40
        // in both rounds.
        EXPECT_EQ(stack->At(LayerTransferStack::kTransport)->Parameter(), kastrel ? 0x90u : 0x80u);
        EXPECT_EQ(stack->At(LayerTransferStack::kSession)->Upper(), stack->At(LayerTransferStack::kTransfer));
        EXPECT_TRUE(stack->HasTransferLayer());
        // Without the link driver the open fails and the stack stays intact for a retry.
        EXPECT_EQ(stack->Open(), 0);
        stack->Close();
        // Closing twice after a failed open must do no harm.
        stack->Close();
    }
}

TEST_F(BuilderFixture, UnknownMediaAndAMissingServiceLayerGiveNoTransferLayer) {
    EXPECT_FALSE(BuildTransferStack(5, in)->HasTransferLayer());
    // The fixture sets no service layer, so this medium has nothing to stand on.
    EXPECT_FALSE(BuildTransferStack(kMediumService, in)->HasTransferLayer());
    EXPECT_EQ(BuildTransferStack(kMediumService, in)->Open(), 0);
}

TEST_F(BuilderFixture, TheServiceMediumPutsTheTransferLayerOnTheProgramsServiceLayer) {
    ServiceLayer svc(registry);
    in.serviceLayer = &svc;
    {
        // The inner block destroys the stack while the service layer still exists, so the cleared
        // upper link can be checked afterwards.
        auto stack = BuildTransferStack(kMediumService, in);
        ASSERT_TRUE(stack->HasTransferLayer());
        EXPECT_EQ(svc.Upper(), stack->At(LayerTransferStack::kTransfer));
        EXPECT_EQ(stack->At(LayerTransferStack::kBottom), nullptr);
    }
    EXPECT_EQ(svc.Upper(), nullptr); // the service layer outlives the stack
}

TEST_F(BuilderFixture, AConnectedServiceLayerOverridesTheStoredMedium) {
    ServiceLayer svc(registry);
    EXPECT_EQ(ChooseMedium(kMediumCapi, nullptr), kMediumCapi);
    EXPECT_EQ(ChooseMedium(kMediumCapi, &svc), kMediumCapi);
    svc.state = 0xE00;
    EXPECT_EQ(ChooseMedium(kMediumLink, &svc), kMediumService);
}
