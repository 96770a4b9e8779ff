/*
 * Turns the document into a flat list of tree items in which parents come before their children,
 * so a view can insert them in one pass. The settings and the data folder come first and need no
 * table image; providers, custom providers, regions and fixed numbers follow only when the
 * document has them. Each item's data says what selecting it leads to, and it is the same number
 * the detail view later takes apart.
 */
#include "lcr/shell/tree_items.h"

#include "lcr/core/custom_provider.h"
#include "lcr/core/phone_set_interface.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/view/item_data.h"
#include "platform/strings.h"
#include "platform/text.h"

namespace lcr {

std::vector<TreeItem> BuildTreeItems(const CTarifloadDoc &doc, const platform::StringTable &texts,
                                     std::uint32_t features, bool firstUpdate) {
    std::vector<TreeItem> items;
    const int selected = firstUpdate ? kImageItem : kImageSelected;
    // Returns the new item's position, which callers pass on as the parent of the items below it.
    // An item with a picture of its own keeps it when selected.
    auto add = [&](std::string text, std::uint32_t data, int parent, int image = kImageItem) {
        items.push_back({std::move(text), data, parent, image, image == kImageItem ? selected : image});
        return int(items.size()) - 1;
    };
    if (features & kFeatureRouter)
        add(texts.text(kTextBaseSettings), kPageBaseSettings, -1);
    const int settings = add(texts.text(kTextLcrSettings), kPageSettings, -1);
    add(texts.text(kTextProviderSelection), kPageProviderSelection, settings);
    add(texts.text(kTextDataTransfer), kPageDataTransfer, settings);
    const int data = add(texts.text(kTextLcrData), kFolderItem, -1);
    if (firstUpdate || doc.m_pLcrTable.empty())
        return items;

    // The folder is made only when something will go into it.
    if (doc.m_nChargeBlocks > 0 || doc.m_pCustomProviders) {
        const int providers = add(texts.text(kTextProviders), kFolderItem, data);
        for (int block = 0; block < doc.m_nChargeBlocks; ++block) {
            std::string name;
            doc.GetProviderInfo(block, &name, nullptr);
            // Counted from 1, so that the upper half of the data is not zero: block 0 gives
            // 0x00010004, whereas a plain page item such as 7 has no number there.
            const unsigned item = unsigned(block + 1);
            const int provider = add(platform::cp1252ToUtf8(name), MakeItemData(kPageProviderInfo, item), providers);
            add(texts.text(kTextChargesFirst), MakeItemData(kPageProviderCharge, item), provider);
            add(texts.text(kTextChargesSecond), MakeItemData(kPageProviderCharge, item) | kSecondTableBit, provider);
        }
        for (const CCustomProvider *custom = doc.m_pCustomProviders; custom; custom = custom->Next()) {
            // The name is the data's start, up to its zero.
            std::string name;
            // The size is tested before the byte is read, so a name without a zero ends with the
            // data.
            for (std::size_t at = 0; at < custom->Size() && custom->Data()[at]; ++at)
                name.push_back(char(custom->Data()[at]));
            // Carries the provider's own value instead of a position, because the detail view
            // searches the document's list by it.
            add(platform::cp1252ToUtf8(name), MakeItemData(kCustomProviderItem, custom->m_dwValue), providers,
                kImageCustomProvider);
        }
    }
    if (doc.m_nZoneTableLength > 0)
        add(texts.text(kTextRegions), MakeItemData(kPageRegions, 1), data);
    if (doc.m_nFixNumberTableLength > 0)
        add(texts.text(kTextFixNumbers), kPageFixNumbers, data);
    return items;
}

} // namespace lcr
