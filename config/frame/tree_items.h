#pragma once
// The object tree of an edition: which pages it lists, in which order, with which
// text and picture, and which is selected at start.

#include <cstdint>
#include <vector>

#include "data/edition_context.h"

struct TreeItem {
    std::uint32_t id;  // object id of the page; 0 for the root
    unsigned textId;   // string resource
    int image;         // index into the tree's pictures
};

// The root's children, root first, in the order shown.
std::vector<TreeItem> TreeItemsFor(const EditionContext &context);
// The page selected at start; 0 when the edition names none that its tree holds.
std::uint32_t StartSelection(const EditionSettings &edition, const std::vector<TreeItem> &items);
