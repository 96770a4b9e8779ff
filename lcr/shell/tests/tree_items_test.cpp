// The tree's items: which come in each variant, their data and pictures.
#include <gtest/gtest.h>

#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"
#include "lcr/shell/tree_items.h"
#include "lcr/view/item_data.h"
#include "lcr_fixtures.h"

namespace lcr {
namespace {

class TreeItemsTest : public test::LcrDocTest {
protected:
    // Reduces the items to their data in tree order, so that one comparison checks both which
    // items come and where.
    std::vector<std::uint32_t> Data(const CTarifloadDoc &doc, std::uint32_t features, bool first = false) {
        std::vector<std::uint32_t> data;
        for (const TreeItem &item : BuildTreeItems(doc, TlangdeTable(), features, first))
            data.push_back(item.data);
        return data;
    }
};

TEST_F(TreeItemsTest, WithoutAnImageOnlyTheSettingsTransferAndTheEmptyFolder) {
    CTarifloadDoc doc(Environment());
    // The numbers are page indexes: 0 settings, 2 provider selection, 3 data transfer. The router
    // bit 0x1000 puts 1, the base settings, in front.
    EXPECT_EQ(Data(doc, 0x600), (std::vector<std::uint32_t>{0, 2, 3, kFolderItem}));
    EXPECT_EQ(Data(doc, 0x1600), (std::vector<std::uint32_t>{1, 0, 2, 3, kFolderItem}));
    const auto items = BuildTreeItems(doc, TlangdeTable(), 0x600, false);
    // Parents are positions in the list, not item data: both pages hang under the settings at
    // position 0, and the folder is at the root.
    EXPECT_EQ(items[1].parent, 0);
    EXPECT_EQ(items[2].parent, 0);
    EXPECT_EQ(items[3].parent, -1);
    EXPECT_EQ(items[0].text, TlangdeTable().text(kTextLcrSettings));
}

TEST_F(TreeItemsTest, ImageBringsProvidersChargesCustomProvidersRegionsAndFixedNumbers) {
    CTarifloadDoc doc(Environment());
    // Two providers but only one charge block: provider items come from the blocks, so "Fon" gets
    // none.
    ASSERT_EQ(doc.OnNewLCRTable(test::Image({{0x33, 0xD0, "Netz"}, {0x44, 0xD0, "Fon"}},
                                            {test::ChargeBlock(0x33, 0xD0)}),
                                false),
              0);
    // The name is "AB", ended by the first zero; the bytes 55 D0, low byte first, are the value
    // 0xD055 that appears in the item data 0xD0550009.
    ASSERT_EQ(doc.OnNewCustomProviderData(nullptr, test::Hex("41 42 00 00 55 D0 00")), 0);
    const auto items = BuildTreeItems(doc, TlangdeTable(), 0x600, false);
    std::vector<std::uint32_t> data;
    for (const TreeItem &item : items)
        data.push_back(item.data);
    // Positions 3 and 4 are both folders, the data and the providers within it; 5 is the provider,
    // 6 and 7 its two charge tables, 8 the custom provider.
    EXPECT_EQ(data, (std::vector<std::uint32_t>{0, 2, 3, kFolderItem, kFolderItem, 0x00010004, 0x00010005, 0x80010005,
                                                0xD0550009, 0x00010006, 7}));
    EXPECT_EQ(items[5].text, "Netz");
    EXPECT_EQ(items[5].parent, 4);
    EXPECT_EQ(items[6].parent, 5);
    EXPECT_EQ(items[8].text, "AB");
    EXPECT_EQ(items[8].image, kImageCustomProvider);
    EXPECT_EQ(items[8].selectedImage, kImageCustomProvider);
    EXPECT_EQ(items[5].selectedImage, kImageSelected);
    // The first update: only what needs no image, no selected picture.
    const auto first = BuildTreeItems(doc, TlangdeTable(), 0x600, true);
    // Four items although the document now holds an image: the flag alone cuts the list short.
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].selectedImage, kImageItem);
}

TEST(ItemDataTest, FolderIsNeitherPageNorItemNorCustomProvider) {
    EXPECT_FALSE(ShowsPage(kFolderItem));
    EXPECT_FALSE(HasItemIndex(kFolderItem));
    EXPECT_FALSE(IsCustomProviderItem(kFolderItem));
    EXPECT_TRUE(IsCustomProviderItem(0xD0330009u));
    EXPECT_EQ(ItemIndexOf(0xD0330009u), 0xD033u);
    EXPECT_TRUE(HasItemIndex(0x80010005u));
    // The second table bit is not part of the number: 0x8001 in the upper half still means charge
    // item 1.
    EXPECT_EQ(ChargeItemOf(0x80010005u), 1u);
    EXPECT_TRUE(IsSecondTableItem(0x80010005u));
    EXPECT_FALSE(HasItemIndex(7));
    EXPECT_FALSE(ShowsPage(0xD0330009u));
}

} // namespace
} // namespace lcr
