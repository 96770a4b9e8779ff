/*
 * Hands complete LCR table images to a document and checks what it makes of them. Taking an image
 * sets the table, the pointers into it, the provider list and the country texts together; a
 * refused image must leave all of that as it was. Later steps work on the table already taken:
 * selecting by charge blocks, dropping providers without blocks, and deleting blocks nobody
 * selected. The pointers lead into the document's own table, so the tests check them again after
 * steps that change its size. Most documents here are temporary, which keeps the list file out of
 * play.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "lcr/core/tests/lcr_fixtures.h"
#include "lcr/core/tlangde_texts.h"

namespace lcr::test {
namespace {

std::string Word(std::uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

class TableImageTest : public LcrDocTest {
protected:
    // Collects int rather than bool, so that the result compares with a plain list of 0 and 1.
    std::vector<int> Selected(const CTarifloadDoc &doc) {
        std::vector<int> selected;
        for (const ProviderRecord &record : doc.m_pProviderList)
            selected.push_back(record.IsSelected());
        return selected;
    }
};

TEST_F(TableImageTest, TakesTheExampleImageApart) {
    const std::string entries = std::string("1\0USA\0", 6) + std::string("49\0Deutschland\0", 15);
    // Five words make a 20-byte index. The one-digit entry stands at 20 and takes 6 bytes, so the
    // two-digit one starts at 26.
    WriteFile(ProgramFile("CountryN.dat"), Word(0) + Word(1) + Word(20) + Word(1) + Word(26) + entries);
    CTarifloadDoc doc(Environment(), true);
    const ByteVector image = Image({{0x33, 0xD0, "ProvName"}});
    ASSERT_EQ(doc.OnNewLCRTable(image, true), 0);

    EXPECT_EQ(doc.m_pLcrTable, image);
    EXPECT_EQ(doc.m_nLcrTableLength, 29);
    EXPECT_EQ(doc.m_nProviders, 1);
    EXPECT_EQ(doc.m_pProviderList[0].MaskedCode(), kNationalOperatorCode);
    EXPECT_EQ(doc.m_pProviderList[0].Name(), "ProvName");
    EXPECT_EQ(doc.m_pProviderList[0].flags, ProviderRecord::kSelected | ProviderRecord::kPreselected);
    // The list has its full 300 places even though the image names two codes.
    EXPECT_EQ(doc.m_pCountryNames.size(), 300u);
    EXPECT_EQ(doc.m_pCountryNames[0], "001\tUSA");
    EXPECT_EQ(doc.m_pCountryNames[1], "0049\tDeutschland");
    // The sections follow one another without gaps: the fix numbers at 19 take 2 bytes and the
    // zones at 21 take 8, which gives the total of 29.
    EXPECT_EQ(doc.m_pFixNumberTable, doc.m_pLcrTable.data() + 19);
    EXPECT_EQ(doc.m_nFixNumberTableLength, 2);
    EXPECT_EQ(doc.m_pZoneTable, doc.m_pLcrTable.data() + 21);
    EXPECT_EQ(doc.m_nZoneTableLength, 8);
    EXPECT_EQ(doc.m_nChargeBlocks, 0);
    EXPECT_TRUE(doc.m_ppChargeBlocks.empty());
    EXPECT_EQ(host.viewUpdates, 1);
    EXPECT_EQ(host.statusTexts, (std::vector<std::string>{TlangdeTable().text(kTextTakingLcrData), "<idle>"}));
    // The wait cursor was shown at least once and every request was taken back.
    EXPECT_EQ(host.cursorDepth, 0);
    EXPECT_GT(host.waitCursors, 0);
    EXPECT_TRUE(traces.Has("001\tUSA"));
}

TEST_F(TableImageTest, WithoutCountryNamesTheTextsCarryOnlyTheCodes) {
    CTarifloadDoc doc(Environment(), true);
    ASSERT_EQ(doc.OnNewLCRTable(Image({}), false), 0);
    // The text is 00, the code, a tab and the name. The tab stays when the name is missing, so the
    // columns remain the same.
    EXPECT_EQ(doc.m_pCountryNames[0], "001\t");
    EXPECT_EQ(doc.m_pCountryNames[1], "0049\t");
    EXPECT_EQ(host.viewUpdates, 0);
}

// The result is 1 for a refusal and 0 for an image taken. The good image goes in first, so that
// there is a state the bad one could damage.
TEST_F(TableImageTest, ARefusedImageIsKeptForInspectionAndChangesNothing) {
    CTarifloadDoc doc(Environment(), true);
    const ByteVector good = Image({{0x33, 0xD0, "Telekom"}}, {ChargeBlock(0x33, 0xD0)});
    ASSERT_EQ(doc.OnNewLCRTable(good, false), 0);
    const auto providers = doc.m_pProviderList;

    const ByteVector bad = Hex("00 DD 00 CC CD");
    // A link where the dump goes is replaced, never followed.
    WriteFile("target.bin", "precious");
    ASSERT_EQ(::symlink("target.bin", "err_lcr.bin"), 0);
    EXPECT_EQ(doc.OnNewLCRTable(bad, true), 1);
    // The user is told once, with an error, and the view is not updated even though the call asked
    // for it.
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{TlangdeTable().text(kTextTableRefused)});
    EXPECT_EQ(prompter.Asked()[0].severity, ui::Severity::Error);
    EXPECT_EQ(ReadFile("err_lcr.bin"), AsString(bad));
    EXPECT_FALSE(std::filesystem::is_symlink("err_lcr.bin"));
    EXPECT_EQ(ReadFile("target.bin"), "precious");
    EXPECT_EQ(doc.m_pLcrTable, good);
    EXPECT_EQ(doc.m_nChargeBlocks, 1);
    EXPECT_EQ(doc.m_pProviderList.size(), providers.size());
    EXPECT_EQ(host.viewUpdates, 0);
    EXPECT_EQ(host.cursorDepth, 0);

    // More codes than the blocks have zones for is a refusal as well.
    EXPECT_EQ(doc.OnNewLCRTable(Image({}, {}, InternationalSection(301)), false), 1);
    EXPECT_EQ(doc.m_pLcrTable, good);
}

TEST_F(TableImageTest, SpareBytesBehindTheLastBlockAreCutOff) {
    CTarifloadDoc doc(Environment(), true);
    ByteVector image = Image({{0x33, 0xD0, "Telekom"}, {0x70, 0xD0, "A"}},
                             {ChargeBlock(0x33, 0xD0), ChargeBlock(0x70, 0xD0)});
    const std::size_t whole = image.size();
    image.insert(image.end(), {1, 2, 3});
    ASSERT_EQ(doc.OnNewLCRTable(image, false), 0);
    EXPECT_EQ(doc.m_nChargeBlocks, 2);
    EXPECT_EQ(doc.m_nLcrTableLength, int(whole));
    EXPECT_EQ(doc.m_pLcrTable.size(), whole);
    // The last block is found from the end of the shortened table. A pointer kept from before the
    // cut could lead into storage the table no longer uses.
    EXPECT_EQ(doc.m_ppChargeBlocks[1], doc.m_pLcrTable.data() + whole - kChargeBlockSize);
    EXPECT_TRUE(traces.Has("error: table has to many bytes 3"));
}

TEST_F(TableImageTest, ANewListSelectsTheBuiltInProvidersThenThoseWithCharges) {
    std::vector<ImageProvider> providers;
    // The low nibble 7 is put into each second byte to show that it does not matter: 0xD070
    // becomes the bytes 0x70 and 0xD7 and still counts as 0x70.
    for (std::uint16_t code : {0xD070, 0xD019, 0xD011, 0xD050, 0xD030, 0xD033, 0xD090, 0xD085, 0xD044})
        providers.push_back({std::uint8_t(code & 0xFF), std::uint8_t(code >> 8 | 0x07), "P"});
    {
        CTarifloadDoc doc(Environment(), true);
        ASSERT_EQ(doc.OnNewLCRTable(Image(providers), false), 0);
        // Without charge blocks the eight built-in codes are selected, and 0x44, which is not
        // among them, is left out.
        EXPECT_EQ(Selected(doc), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
        EXPECT_EQ(doc.m_nSelectedProviders, 8);
        EXPECT_TRUE(doc.m_pProviderList[5].IsPreselected());
    }
    CTarifloadDoc doc(Environment(), true);
    // Blocks compare under the mask on their side too.
    ASSERT_EQ(doc.OnNewLCRTable(Image(providers, {ChargeBlock(0x44, 0xD9), ChargeBlock(0x19, 0xD0)}), false), 0);
    // With charge blocks only they decide: 0x19 and 0x44 have one, so the built-in codes without a
    // block are not selected.
    EXPECT_EQ(Selected(doc), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(doc.m_nSelectedProviders, 2);
}

TEST_F(TableImageTest, AKnownListLendsItsFlagsToTheNewProviders) {
    CTarifloadDoc doc(Environment(), true);
    doc.m_pProviderList = {Record(0x70, 0xD0, ProviderRecord::kSelected | ProviderRecord::kOption, "A"),
                           Record(0x19, 0xD0, ProviderRecord::kPreselected, "B")};
    // The count is kept apart from the list, so a test that fills the list by hand has to set
    // both.
    doc.m_nProviders = 2;
    ASSERT_EQ(doc.OnNewLCRTable(Image({{0x19, 0xD3, "B"}, {0x33, 0xD0, "T"}, {0x70, 0xD0, "A"}}), false), 0);
    // The image gives the order and the old list only the flags, matched by masked code: 0xD3
    // finds the record with 0xD0.
    EXPECT_EQ(doc.m_pProviderList[0].flags, ProviderRecord::kPreselected);
    EXPECT_EQ(doc.m_pProviderList[1].flags, 0); // not known; a preselected provider exists
    EXPECT_EQ(doc.m_pProviderList[2].flags, ProviderRecord::kSelected | ProviderRecord::kOption);
    // B is preselected but not selected, so A alone counts.
    EXPECT_EQ(doc.m_nSelectedProviders, 1);
}

TEST_F(TableImageTest, ReorganisingSelectsExactlyTheProvidersWithBlocks) {
    CTarifloadDoc doc(Environment(), true);
    EXPECT_EQ(doc.ReorgProviderList(), 1);
    ASSERT_EQ(doc.OnNewLCRTable(Image({{0x33, 0xD0, "T"}, {0x70, 0xD0, "A"}}, {ChargeBlock(0x70, 0xD0)}), false), 0);
    // Both records are put out of step with the blocks. Reorganising has to set the selection
    // again from the blocks and leave the option and preselection bits alone.
    doc.m_pProviderList[0].flags |= ProviderRecord::kOption;
    doc.m_pProviderList[1].flags = 0;
    EXPECT_EQ(doc.ReorgProviderList(), 1);
    EXPECT_EQ(doc.m_pProviderList[0].flags, ProviderRecord::kPreselected | ProviderRecord::kOption);
    EXPECT_EQ(doc.m_pProviderList[1].flags, ProviderRecord::kSelected);
    EXPECT_EQ(doc.m_nSelectedProviders, 1);
}

// Only the image shrinks. The provider list keeps all three records, so the user's flags for the
// dropped ones are not lost.
TEST_F(TableImageTest, OptimisingDropsTheProvidersWithoutBlocksFromTheImage) {
    CTarifloadDoc doc(Environment(), true);
    const ByteVector image = Image({{0x33, 0xD0, "T"}, {0x70, 0xD0, "A"}, {0x19, 0xD0, "B"}},
                                   {ChargeBlock(0x70, 0xD0)});
    ASSERT_EQ(doc.OnNewLCRTable(image, false), 0);
    // Copied before the call, because the zone pointer leads into the table that is about to be
    // rebuilt.
    const ByteVector zones(doc.m_pZoneTable, doc.m_pZoneTable + doc.m_nZoneTableLength);
    EXPECT_EQ(doc.OptimizeLCRTable(), 1);
    EXPECT_TRUE(doc.m_bTableOptimized);
    ByteVector expected = Image({{0x70, 0xD0, "A"}}, {ChargeBlock(0x70, 0xD0)});
    EXPECT_EQ(doc.m_pLcrTable, expected);
    // Two provider records of 12 bytes each are gone.
    EXPECT_EQ(doc.m_nLcrTableLength, int(image.size() - 24));
    EXPECT_EQ(ByteVector(doc.m_pZoneTable, doc.m_pZoneTable + doc.m_nZoneTableLength), zones);
    // With one record left, the offsets are those of an image made with one provider: fix numbers
    // at 19, zones at 21, first block at 29.
    EXPECT_EQ(doc.m_pFixNumberTable, doc.m_pLcrTable.data() + 19);
    EXPECT_EQ(doc.m_ppChargeBlocks[0], doc.m_pLcrTable.data() + 29);
    EXPECT_EQ(doc.m_nProviders, 3); // the list stays
    // Once per image.
    EXPECT_EQ(doc.OptimizeLCRTable(), 1);
    EXPECT_EQ(doc.m_pLcrTable, expected);
}

TEST_F(TableImageTest, OptimisingAnImageWhoseProvidersAllHaveBlocksChangesOnlyTheFlag) {
    CTarifloadDoc doc(Environment(), true);
    // Without a table the call still reports success, but the flag stays off, so an image that
    // arrives later can still be optimised.
    EXPECT_EQ(doc.OptimizeLCRTable(), 1);
    EXPECT_FALSE(doc.m_bTableOptimized);
    const ByteVector image = Image({{0x70, 0xD0, "A"}}, {ChargeBlock(0x70, 0xD0)});
    ASSERT_EQ(doc.OnNewLCRTable(image, false), 0);
    EXPECT_EQ(doc.OptimizeLCRTable(), 1);
    EXPECT_EQ(doc.m_pLcrTable, image);
    EXPECT_TRUE(doc.m_bTableOptimized);
    // Taking an image clears the flag even when its bytes are the same as before.
    ASSERT_EQ(doc.OnNewLCRTable(image, false), 0);
    EXPECT_FALSE(doc.m_bTableOptimized);
}

TEST_F(TableImageTest, TheDocumentCanTakeItsOwnImageAgain) {
    CTarifloadDoc doc(Environment(), true);
    const ByteVector image = Image({{0x70, 0xD0, "A"}}, {ChargeBlock(0x70, 0xD0)});
    ASSERT_EQ(doc.OnNewLCRTable(image, false), 0);
    doc.OptimizeLCRTable();
    // The document is given its own table as input, so the image has to survive the moment the old
    // table is replaced. Taking over the data of the document itself is the same case one level
    // up.
    EXPECT_EQ(doc.OnNewLCRTable(doc.m_pLcrTable, false), 0);
    EXPECT_EQ(doc.m_pLcrTable, image);
    EXPECT_FALSE(doc.m_bTableOptimized);
    EXPECT_EQ(doc.OnNewLCRData(doc, false), 0);
    EXPECT_EQ(doc.m_pLcrTable, image);
    EXPECT_EQ(doc.m_nSelectedProviders, 1);
}

TEST_F(TableImageTest, TheEstimateCountsTheSelectedProviders) {
    CTarifloadDoc doc(Environment(), true);
    std::uint32_t size = 0;
    // Only the number of selected providers matters here; there is no table. It is 2230 for none
    // and 6373 for three, 1381 more for each provider.
    EXPECT_EQ(doc.GetEstimatedLCRTableSize(&size), 0);
    EXPECT_EQ(size, 2230u);
    doc.m_nSelectedProviders = 3;
    doc.GetEstimatedLCRTableSize(&size);
    EXPECT_EQ(size, 6373u);
}

TEST_F(TableImageTest, ObsoleteChargeDataGoesAndOnlyExistingBlocksStay) {
    CTarifloadDoc doc(Environment(), true);
    EXPECT_EQ(doc.DeleteObsoleteChargeData(), 1);
    const ByteVector a = ChargeBlock(0x70, 0xD0), b = ChargeBlock(0x19, 0xD0);
    ASSERT_EQ(doc.OnNewLCRTable(Image({{0x33, 0xD0, "T"}, {0x70, 0xD0, "A"}, {0x19, 0xD0, "B"}}, {a, b}), false), 0);
    // The distance from the start of the table to the first block. It stays valid when blocks are
    // deleted, unlike the pointers it is worked out from.
    const std::size_t blocks = std::size_t(doc.m_ppChargeBlocks[0] - doc.m_pLcrTable.data());
    // T is selected but has no block: the two blocks that exist stay.
    doc.m_pProviderList[0].flags |= ProviderRecord::kSelected;
    // The count follows the flags set by hand: T, A and B. It is one more than there are blocks,
    // so it cannot serve as the number of blocks to keep.
    doc.m_nSelectedProviders = 3;
    EXPECT_EQ(doc.DeleteObsoleteChargeData(), 1);
    EXPECT_EQ(doc.m_nChargeBlocks, 2);
    EXPECT_EQ(doc.m_nLcrTableLength, int(blocks + 2 * kChargeBlockSize));
    // B is no longer selected: its block goes.
    doc.m_pProviderList[0].flags &= ~ProviderRecord::kSelected;
    doc.m_pProviderList[2].flags &= ~ProviderRecord::kSelected;
    doc.m_nSelectedProviders = 1;
    // Some current item, so that the reset to -1 after a block has gone can be seen.
    doc.m_lCurrentItem = 0x20004;
    EXPECT_EQ(doc.DeleteObsoleteChargeData(), 1);
    EXPECT_EQ(doc.m_nChargeBlocks, 1);
    EXPECT_EQ(doc.m_nLcrTableLength, int(blocks + kChargeBlockSize));
    EXPECT_EQ(doc.m_pLcrTable.size(), blocks + kChargeBlockSize);
    ASSERT_EQ(doc.m_ppChargeBlocks.size(), 1u);
    EXPECT_EQ(ByteVector(doc.m_ppChargeBlocks[0], doc.m_ppChargeBlocks[0] + kChargeBlockSize), a);
    EXPECT_EQ(doc.m_lCurrentItem, -1);
}

TEST_F(TableImageTest, TheCountryStepRefusesMoreThanThreeHundredCodes) {
    CTarifloadDoc doc(Environment(), true);
    // The result is the number of bytes the section takes up, so 0 is free to mean a refusal.
    EXPECT_EQ(doc.OnNewInternationalNumTable(InternationalSection(300)), int(InternationalSection(300).size()));
    EXPECT_EQ(doc.OnNewInternationalNumTable(InternationalSection(301)), 0);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{TlangdeTable().text(kTextTableRefused)});
    // The section stops before its end mark.
    EXPECT_EQ(doc.OnNewInternationalNumTable(Hex("00 1C 4")), 0);
}

} // namespace
} // namespace lcr::test
