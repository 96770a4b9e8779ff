#pragma once
// The 32-bit value each tree item carries: the page index in the low word, an item
// index (a charge block's number plus one, a custom provider's code) in the high word.
// All tests are on the unsigned value, and a folder's all-ones comes first, so that a
// folder never reads as a page, an item or a custom provider.

#include <cstdint>

namespace lcr {

enum PageIndex : unsigned {
    kPageSettings = 0,
    kPageBaseSettings = 1,
    kPageProviderSelection = 2,
    kPageDataTransfer = 3,
    kPageProviderInfo = 4,
    kPageProviderCharge = 5,
    kPageRegions = 6,
    kPageFixNumbers = 7,
    kPageCount = 8,
};

// The low word of a custom provider's item: it has no page, it opens its dialog.
inline constexpr unsigned kCustomProviderItem = 9;
// A folder item, and "no page shown".
inline constexpr std::uint32_t kFolderItem = 0xFFFFFFFFu;
// Marks the second charge table of a provider (the tree's second child).
inline constexpr std::uint32_t kSecondTableBit = 0x80000000u;

constexpr bool IsFolderItem(std::uint32_t data) { return data == kFolderItem; }
constexpr unsigned PageOfItem(std::uint32_t data) { return data & 0xFFFFu; }
// The whole high word: a custom provider's code.
constexpr unsigned ItemIndexOf(std::uint32_t data) { return data >> 16; }
// A charge item's block number plus one, and whether it is the block's second table.
constexpr unsigned ChargeItemOf(std::uint32_t data) { return (data >> 16) & 0x7FFFu; }
constexpr bool IsSecondTableItem(std::uint32_t data) { return !IsFolderItem(data) && (data & kSecondTableBit) != 0; }
constexpr bool HasItemIndex(std::uint32_t data) { return !IsFolderItem(data) && (data >> 16) != 0; }
constexpr bool ShowsPage(std::uint32_t data) { return !IsFolderItem(data) && PageOfItem(data) < kPageCount; }
constexpr bool IsCustomProviderItem(std::uint32_t data) {
    return !IsFolderItem(data) && PageOfItem(data) == kCustomProviderItem;
}
constexpr std::uint32_t MakeItemData(unsigned page, unsigned item) { return (std::uint32_t(item) << 16) | page; }

} // namespace lcr
