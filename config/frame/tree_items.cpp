/*
 * Turns the edition flags into the list of tree entries and picks the entry selected at start from
 * that list. Entries are appended in display order, so moving a block here moves its pages on
 * screen. StartSelection searches the finished list, so TreeItemsFor has to run first.
 */
#include "config/frame/tree_items.h"

#include <algorithm>

std::vector<TreeItem> TreeItemsFor(const EditionContext &context) {
    const EditionSettings &e = context.edition;
    std::vector<TreeItem> items{{0, 57344, 19}};
    if (e.m_fEditionCfg) {
        // The slots property changes only the text, 612 or 626; the id and picture stay the same.
        items.push_back({0x02000000, context.props.m_fModulSlots ? 612u : 626u, 2});
        const TreeItem cfg[] = {
            {0x87000000, 623, 3},  {0x88000000, 622, 4},  {0x89000000, 602, 1},  {0x8F000000, 603, 6},
            {0x90000000, 581, 7},  {0x8E000000, 606, 8},  {0x91000000, 605, 9},  {0x95000000, 607, 10},
            {0x98000000, 608, 12}, {0x99000000, 617, 13}, {0x9A000000, 618, 14}, {0x9B000000, 621, 15},
            {0x04000000, 609, 16}, {0x03000000, 610, 17}, {0x05000000, 614, 17},
        };
        items.insert(items.end(), std::begin(cfg), std::end(cfg));
    }
    // The call-forwarding edition picks the external number to forward on its page.
    if (e.m_fEditionAws && !e.m_fEditionCfg)
        items.push_back({0x8E000000, 606, 8});
    if (e.m_fEditionDialInd)
        items.push_back({0x9C000000, 615, 1});
    if (e.m_fEditionDialName)
        items.push_back({0xA3000000, 619, 1});
    if (e.m_fEditionLcr) {
        items.push_back({0x1E000000, 620, 11});
        items.push_back({0x1F000000, 483, 13});
        items.push_back({0x20000000, 484, 12});
    }
    // Added without a condition, so an edition with no flag set still gets this entry below the
    // root.
    items.push_back({0x71000000, 611, 18});
    return items;
}

std::uint32_t StartSelection(const EditionSettings &e, const std::vector<TreeItem> &items) {
    auto has = [&](std::uint32_t id) {
        return std::any_of(items.begin(), items.end(), [id](const TreeItem &i) { return i.id == id; });
    };
    // A later match overwrites an earlier one: with m_fEditionCfg and m_fEditionDialName both set,
    // start becomes 0x02000000 and then 0xA3000000. Without a match it stays 0, the root's id.
    std::uint32_t start = 0;
    if (e.m_fEditionCfg && has(0x02000000))
        start = 0x02000000;
    if (e.m_fEditionDialName && has(0xA3000000))
        start = 0xA3000000;
    if (e.m_fEditionLcr && has(0x98000000))
        start = 0x98000000;
    return start;
}
