/*
 * Checks how OnNewLCRData carries the contents of one document, filled as if read from a PABX,
 * into another. With false as second argument it takes settings and table, with true the table and
 * provider selection alone. Settings are held to their ranges, and values that come from a router
 * are taken only if the source marks their block as read. The result is 0, or 1 if the source's
 * table is refused.
 */
#include <gtest/gtest.h>

#include "lcr/core/tests/lcr_fixtures.h"
#include "lcr/core/tlangde_texts.h"

namespace lcr::test {
namespace {

class LcrDataTakeoverTest : public LcrDocTest {
protected:
    // A read from the PABX: settings, exception numbers and a table image.
    void FillRead(CTarifloadDoc &read) {
        // Several values differ on purpose from those of a fresh document, and the two fallback
        // depths lie outside their ranges. m_nRouterBlocksRead is left alone, so a test has to set
        // the marks itself.
        read.m_strServerNumber = "0190123";
        read.m_nLcrMode = 1;
        read.m_bLcrEnabled = false;
        read.m_bLcrMode2 = true;
        read.m_bPabxDownload = false;
        read.m_strCarrierPrefix = "01";
        read.m_dtSchedule = {3, 4, 2005, 6, 7};
        read.m_dtReported = {8, 9, 2006, 10, 11};
        read.m_wAvgConnMinutes = 2;
        read.m_wAvgConnSeconds = 30;
        read.m_nTotalFallbackDepth = 0;
        read.m_nCarrierFallbackDepth = 9;
        auto *e = new CChainString;
        e->m_strText = "0190";
        e->Link(read.m_pExceptNumbers);
        read.m_nBaseMode = 1;
        read.m_nBaseMode2 = 1;
        read.m_bBaseOption1 = false;
        read.m_bBaseOption2 = false;
        read.m_bRmaEnabled = true;
        read.m_strRma1 = "rma";
    }
};

// The MSN comes from the profile, since the source has none set. Depth 0 is raised to 1 here,
// whereas loading from a file lets a total depth of 0 stand; carrier depth 9 drops to 4.
TEST_F(LcrDataTakeoverTest, TakesSettingsHeldToTheirRangesAndReloadsTheProfile) {
    platform::AppProfile profile = platform::AppProfile::inRegistry("Dravo", "Tarifload");
    ASSERT_TRUE(profile.writeString("Preferences", "MSN", "4711"));
    CTarifloadDoc doc(Environment(), true);
    CTarifloadDoc read(Environment(), true);
    FillRead(read);
    EXPECT_EQ(doc.OnNewLCRData(read, false), 0);
    EXPECT_EQ(doc.m_strServerNumber, "0190123");
    EXPECT_EQ(doc.m_strMsn, "4711");
    EXPECT_EQ(doc.m_nLcrMode, 1);
    EXPECT_FALSE(doc.m_bLcrEnabled);
    EXPECT_TRUE(doc.m_bLcrMode2);
    EXPECT_FALSE(doc.m_bPabxDownload);
    EXPECT_EQ(doc.m_strCarrierPrefix, "01");
    EXPECT_EQ(doc.m_dtSchedule, (LcrDateTime{3, 4, 2005, 6, 7}));
    EXPECT_EQ(doc.m_dtReported, (LcrDateTime{8, 9, 2006, 10, 11}));
    EXPECT_EQ(doc.m_wAvgConnSeconds, 30);
    EXPECT_EQ(doc.m_nTotalFallbackDepth, 1);
    EXPECT_EQ(doc.m_nCarrierFallbackDepth, 4);
    ASSERT_NE(doc.m_pExceptNumbers, nullptr);
    EXPECT_EQ(doc.m_pExceptNumbers->m_strText, "0190");
    // The numbers are copied into nodes of the document's own, so the two documents do not share a
    // list.
    EXPECT_NE(doc.m_pExceptNumbers, read.m_pExceptNumbers);
    // Unmarked, the router's values are not taken.
    EXPECT_EQ(doc.m_nBaseMode, 0);
    EXPECT_TRUE(doc.m_bBaseOption1);
    EXPECT_FALSE(doc.m_bRmaEnabled);
    // The status text is set before it returns to idle, and the wait cursor calls must balance,
    // which leaves a depth of 0.
    EXPECT_EQ(host.statusTexts, (std::vector<std::string>{TlangdeTable().text(kTextTakingLcrData), "<idle>"}));
    EXPECT_EQ(host.viewUpdates, 1);
    EXPECT_EQ(host.cursorDepth, 0);

    // An empty server number keeps the document's.
    read.m_strServerNumber.clear();
    doc.OnNewLCRData(read, false);
    EXPECT_EQ(doc.m_strServerNumber, "0190123");
}

// Each mark releases its own group: the base mode, then the second base mode with both options,
// then the RMA switch and texts. The option1 column serves both options, because they are true in
// a fresh document and false in the source.
TEST_F(LcrDataTakeoverTest, TakesWhatARouterReadMarked) {
    struct Case {
        unsigned marks;
        int baseMode, baseMode2;
        bool option1, rma;
    } cases[] = {
        {CTarifloadDoc::kReadBaseMode, 1, 0, true, false},
        {CTarifloadDoc::kReadRouterOptions, 0, 1, false, false},
        {CTarifloadDoc::kReadRmaSettings, 0, 0, true, true},
    };
    for (const Case &c : cases) {
        CTarifloadDoc doc(Environment(), true);
        CTarifloadDoc read(Environment(), true);
        FillRead(read);
        read.m_nRouterBlocksRead = c.marks;
        doc.OnNewLCRData(read, false);
        EXPECT_EQ(doc.m_nBaseMode, c.baseMode) << c.marks;
        EXPECT_EQ(doc.m_nBaseMode2, c.baseMode2) << c.marks;
        EXPECT_EQ(doc.m_bBaseOption1, c.option1) << c.marks;
        EXPECT_EQ(doc.m_bBaseOption2, c.option1) << c.marks;
        EXPECT_EQ(doc.m_bRmaEnabled, c.rma) << c.marks;
        EXPECT_EQ(doc.m_strRma1, c.rma ? "rma" : "") << c.marks;
    }
}

TEST_F(LcrDataTakeoverTest, TakesTheTableAndTheSourcesSelection) {
    CTarifloadDoc doc(Environment(), true);
    CTarifloadDoc read(Environment(), true);
    ASSERT_EQ(read.OnNewLCRTable(Image({{0x33, 0xD0, "T"}, {0x70, 0xD0, "A"}},
                                       {ChargeBlock(0x33, 0xD0), ChargeBlock(0x70, 0xD0)}),
                                 false),
              0);
    // Changes one flag after the table was loaded, so the check below can tell the source's
    // selection from the flags that loading the table gives.
    read.m_pProviderList[0].flags = ProviderRecord::kPreselected;
    read.m_nSelectedProviders = 1;
    EXPECT_EQ(doc.OnNewLCRData(read, true), 0);
    EXPECT_EQ(doc.m_pLcrTable, read.m_pLcrTable);
    EXPECT_EQ(doc.m_nChargeBlocks, 2);
    EXPECT_EQ(doc.m_pProviderList[0].flags, ProviderRecord::kPreselected);
    EXPECT_EQ(doc.m_pProviderList[1].flags, ProviderRecord::kSelected);
    EXPECT_EQ(doc.m_nSelectedProviders, 1);
    EXPECT_EQ(doc.m_strServerNumber, ""); // only the table was taken

    // A source without a table takes the document's away.
    CTarifloadDoc empty(Environment(), true);
    EXPECT_EQ(doc.OnNewLCRData(empty, false), 0);
    EXPECT_TRUE(doc.m_pLcrTable.empty());
    EXPECT_EQ(doc.m_nChargeBlocks, 0);
    EXPECT_EQ(doc.m_pZoneTable, nullptr);
}

// The image "00 DD" ends right after the provider list, so the table is refused and the result is
// 1. The document keeps its old table but still takes the settings, as mode 0 shows. The bytes and
// their length are set directly because OnNewLCRTable would turn them down.
TEST_F(LcrDataTakeoverTest, ARefusedTableLeavesTheDocumentsTable) {
    CTarifloadDoc doc(Environment(), true);
    const ByteVector image = Image({{0x70, 0xD0, "A"}}, {ChargeBlock(0x70, 0xD0)});
    ASSERT_EQ(doc.OnNewLCRTable(image, false), 0);
    CTarifloadDoc read(Environment(), true);
    read.m_pLcrTable = Hex("00 DD");
    read.m_nLcrTableLength = 2;
    read.m_nLcrMode = 0;
    EXPECT_EQ(doc.OnNewLCRData(read, false), 1);
    EXPECT_EQ(doc.m_pLcrTable, image);
    EXPECT_EQ(doc.m_nLcrMode, 0);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{TlangdeTable().text(kTextTableRefused)});
}

} // namespace
} // namespace lcr::test
