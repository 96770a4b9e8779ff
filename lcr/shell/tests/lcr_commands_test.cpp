// The main frame's LCR commands over scripted interfaces, and the custom provider commands' rule.
#include <gtest/gtest.h>

#include "lcr/core/phone_set_interface.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/shell/lcr_commands.h"
#include "lcr/view/item_data.h"
#include "lcr_fixtures.h"

namespace lcr {
namespace {

// Stands in for a phone set interface: the test sets the result and the image beforehand, and the
// counters tell how often each transfer ran. With a result other than 0 the documents stay
// untouched, as after a failed transfer.
struct ScriptedTransfer : PhoneSetInterfaceClass {
    int result = 0;
    test::ByteVector image;
    int sends = 0, receives = 0;
    int SendLCRData(CTarifloadDoc &, CTarifloadDoc &readBack) override {
        ++sends;
        if (result == 0)
            readBack.OnNewLCRTable(image, false);
        return result;
    }
    int ReceiveLCRData(CTarifloadDoc &target) override {
        ++receives;
        if (result == 0) {
            target.OnNewLCRTable(image, false);
            target.m_nLcrMode = 0;
        }
        return result;
    }
    int RequestLCRDownload(CTarifloadDoc &) override { return 1; }
    int TestInterface() override { return 0; }
    int ConfigInterface() override { return 0; }
};

// Gives each test a document whose transfers all end in the one ScriptedTransfer. That object is
// declared before the document, so it is destroyed after it and the forwarders' pointers stay
// valid.
class LcrCommandsTest : public test::LcrDocTest {
protected:
    CTarifloadDoc &Doc() {
        DocumentEnvironment env = Environment(0x600 | 10);
        // The interface id is ignored, so the counters in the fixture keep counting after a test
        // switches to another interface. A forwarder is needed because the factory hands over
        // ownership of what it returns.
        env.interfaces = [this](std::uint32_t) {
            struct Forward : PhoneSetInterfaceClass {
                ScriptedTransfer *to;
                int SendLCRData(CTarifloadDoc &d, CTarifloadDoc &r) override { return to->SendLCRData(d, r); }
                int ReceiveLCRData(CTarifloadDoc &t) override { return to->ReceiveLCRData(t); }
                int RequestLCRDownload(CTarifloadDoc &t) override { return to->RequestLCRDownload(t); }
                int TestInterface() override { return 0; }
                int ConfigInterface() override { return 0; }
            };
            auto made = std::make_unique<Forward>();
            made->to = &transfer;
            return made;
        };
        // Replaces any earlier document, so a reference from a previous call no longer holds.
        doc = std::make_unique<CTarifloadDoc>(env);
        doc->m_PhoneSetInterface.SetInterface(kInterfaceCti);
        return *doc;
    }
    ScriptedTransfer transfer;
    std::unique_ptr<CTarifloadDoc> doc;
};

TEST_F(LcrCommandsTest, ReceiveTakesEverythingAndMarksTheDocument) {
    transfer.image = test::Image({{0x33, 0xD0, "Netz"}}, {test::ChargeBlock(0x33, 0xD0)});
    CTarifloadDoc &d = Doc();
    int asked = 0;
    EXPECT_EQ(OnReceiveLcrData(d, [&] { ++asked; return false; }), 0); // a cancelled question does not stop it
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(d.m_pLcrTable, transfer.image);
    EXPECT_EQ(d.m_nLcrMode, 0);
    EXPECT_TRUE(d.IsModified());
    // The second half covers failure: the code 1 is passed through and the cleared modified flag
    // stays clear. An empty question is accepted here.
    transfer.result = 1;
    d.SetModifiedFlag(false);
    EXPECT_EQ(OnReceiveLcrData(d, {}), 1);
    EXPECT_FALSE(d.IsModified());
}

// Sends three times but expects one question: the first send has both conditions, the second lacks
// the PABX download, and the third has it again but uses another interface.
TEST_F(LcrCommandsTest, SendAsksToSaveOnlyForThePabxDownloadOverTheLink) {
    transfer.image = test::Image({{0x44, 0xD0, "Fon"}});
    CTarifloadDoc &d = Doc();
    int asked = 0;
    const SaveModified ask = [&] { ++asked; return true; };
    EXPECT_EQ(OnSendLcrData(d, ask), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(d.m_pLcrTable, transfer.image); // the table read back
    d.m_bPabxDownload = false;
    OnSendLcrData(d, ask);
    d.m_bPabxDownload = true;
    d.m_PhoneSetInterface.SetInterface(kInterfaceSvc);
    OnSendLcrData(d, ask);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(transfer.sends, 3);
}

// Checks that no command is enabled before a table is loaded, and that afterwards creating is
// allowed for every row while editing and removing depend on the current item.
TEST_F(LcrCommandsTest, CustomProviderCommandsFollowTheImageAndTheCurrentItem) {
    CTarifloadDoc &d = Doc();
    // Both rows that allow editing end in 0009, one with an upper half of D033 and one with zero;
    // 0x00010004 and the folder do not allow it.
    struct Row {
        std::uint32_t item;
        bool edit;
    } rows[] = {{0xD0330009u, true}, {kFolderItem, false}, {0x00010004u, false}, {0x00000009u, true}};
    // This item allows editing in the first row below, so the refusal here comes from the missing
    // table and not from the item.
    d.m_lCurrentItem = std::int32_t(0xD0330009u);
    EXPECT_FALSE(CustomProviderCommandStates(d).create);
    EXPECT_FALSE(CustomProviderCommandStates(d).edit);
    ASSERT_EQ(d.OnNewLCRTable(test::Image({{0x33, 0xD0, "Netz"}}), false), 0);
    for (const Row &row : rows) {
        d.m_lCurrentItem = std::int32_t(row.item);
        const CustomProviderCommands states = CustomProviderCommandStates(d);
        EXPECT_TRUE(states.create);
        EXPECT_EQ(states.edit, row.edit) << std::hex << row.item;
        EXPECT_EQ(states.remove, row.edit);
    }
}

} // namespace
} // namespace lcr
