/*
 * Gives a new section its starting values and translates service ids to slot numbers.
 */
#include "link/linkdrv/shared_section.h"

#include <cstring>

namespace linkdrv {

bool initialiseSection(LinkSharedSection &section)
{
    if (section.magic == kSectionMagic && section.layoutSize == sizeof(LinkSharedSection))
        return false;
    std::memset(static_cast<void *>(&section), 0, sizeof section);
    // The zero fill is not enough here: newestIndex 0 would mean one waiting entry, while -1 means
    // none.
    for (auto &slot : section.slots)
        slot.newestIndex = -1;
    section.linkState = kLinkRequestPending;
    section.layoutSize = sizeof(LinkSharedSection);
    // Set after the other fields, as it marks them as ready.
    section.magic = kSectionMagic;
    return true;
}

int slotOf(std::uint32_t service)
{
    switch (service) {
    case 0x20: return 1;
    case 0x30: return 2;
    case 0x40: return 3;
    case 0x42: return 4;
    case 0x80: return 5;
    default: return 0;
    }
}

} // namespace linkdrv
