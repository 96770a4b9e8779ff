/*
 * Pins down the drawing and clicking rules of the report lists with plain numbers: the state word
 * a click leaves, the image index and colours a state gives, and the span of a cell's highlight.
 * The tests call free functions and compare results, so they need neither a widget nor an
 * application object.
 */
#include <gtest/gtest.h>

#include "lcr/lists/list_rules.h"

namespace lcr {
namespace {

TEST(ListRules, ClickToggleTurnsLockedImagesIntoPlainOnes) {
    struct Case {
        unsigned from, to;
    };
    // The low bits 0x0003 show that a toggle leaves them alone: 0x9003 becomes 0x2003, losing bit
    // 0x8000 while image 1 turns into image 2.
    for (const Case c : {Case{0x1000, 0x2000}, Case{0x2000, 0x1000}, Case{0x9000, 0x2000}, Case{0xA000, 0x1000}})
        EXPECT_EQ(ToggledStateImage(c.from | 0x0003), c.to | 0x0003) << std::hex << c.from;
}

TEST(ListRules, StateImagesDrawLockedOnesAsTheirPlainImage) {
    EXPECT_EQ(StateImageIndex(0x0000), -1);
    EXPECT_EQ(StateImageIndex(0x1000), 0);
    EXPECT_EQ(StateImageIndex(0x2000), 1);
    EXPECT_EQ(StateImageIndex(0x9000), 0);
    EXPECT_EQ(StateImageIndex(0xA000), 1);
}

TEST(ListRules, RowColoursFollowSelectionFocusAndTheGreyBit) {
    struct Case {
        bool selected, focus;
        unsigned state;
        ListColour background, text;
    };
    const Case cases[] = {
        {true, true, 0x2000, ListColour::Highlight, ListColour::HighlightText},
        {true, false, 0x2000, ListColour::ButtonFace, ListColour::WindowText},
        {false, true, 0x2000, ListColour::Window, ListColour::WindowText},
        {false, false, 0x9000, ListColour::Window, ListColour::GreyText},
        {true, true, 0xA000, ListColour::Highlight, ListColour::HighlightText},
    };
    for (const Case &c : cases) {
        const CellColours colours = RowColours(c.selected, c.focus, c.state);
        EXPECT_EQ(colours.background, c.background) << c.selected << c.focus << std::hex << c.state;
        EXPECT_EQ(colours.text, c.text);
    }
    // With the second argument false, the third decides whether a selected row is drawn selected.
    EXPECT_TRUE(DrawnSelected(true, false, true));
    EXPECT_FALSE(DrawnSelected(true, false, false));
    EXPECT_TRUE(DrawnSelected(true, true, false));
    // A cell list highlights only the current column.
    EXPECT_EQ(CellColoursOf(true, true, false, 0).background, ListColour::Window);
    EXPECT_EQ(CellColoursOf(true, false, true, 0).background, ListColour::ButtonFace);
}

TEST(ListRules, TheCellHighlightSpansTheCurrentColumn) {
    const std::vector<int> widths = {40, 60, 60};
    // Columns 0 and 1 take 40 + 60 = 100, so column 2 spans 108 to 168 after the shift of 2 to the
    // left; column 0 is not shifted.
    EXPECT_EQ(CellHighlight(10, widths, 2).left, 10 - 2 + 100);
    EXPECT_EQ(CellHighlight(10, widths, 2).right, 10 - 2 + 160);
    EXPECT_EQ(CellHighlight(10, widths, 0).left, 10);
    EXPECT_EQ(CellHighlight(10, widths, 0).right, 50);
}

} // namespace
} // namespace lcr
