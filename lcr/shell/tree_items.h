#pragma once
// The items of Tarifload's tree, made anew from the document at every update: their texts,
// item data, parents and pictures. The tree view only inserts what this gives.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class StringTable;
}

namespace lcr {

class CTarifloadDoc;

// Picture indexes of the tree's image list (icons 133, 134, 103).
enum TreeImage { kImageItem = 0, kImageSelected = 1, kImageCustomProvider = 2 };

enum TreeText : unsigned {
    kTextBaseSettings = 149,
    kTextLcrSettings = 150,
    kTextProviderSelection = 151,
    kTextDataTransfer = 154,
    kTextLcrData = 155,
    kTextProviders = 156,
    kTextChargesFirst = 157,
    kTextChargesSecond = 158,
    kTextRegions = 159,
    kTextFixNumbers = 160,
};

struct TreeItem {
    std::string text; // UTF-8
    std::uint32_t data;
    int parent;       // index of the parent item, -1 at the root
    int image = kImageItem;
    int selectedImage = kImageSelected;
};

// `firstUpdate`: only the items that need no table image, and image 0 also when selected.
std::vector<TreeItem> BuildTreeItems(const CTarifloadDoc &doc, const platform::StringTable &texts,
                                     std::uint32_t features, bool firstUpdate);

} // namespace lcr
