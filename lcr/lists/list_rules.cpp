/*
 * Works out colours, check images and cell extents from plain values: the image number in bits 12
 * to 15 of a row's state, its selection and focus, and the column widths.
 */
#include "lcr/lists/list_rules.h"

namespace lcr {

unsigned ToggledStateImage(unsigned state) {
    // Bit 12 alone decides: odd images become 2, even ones and 0 become 1. The bits below the
    // image stay.
    return (state & ~kListStateMask) | (((state & 0x1000) + 0x1000) & kListStateMask);
}

int StateImageIndex(unsigned state) {
    // Leaving out bit 15 maps 0x9000 to 0 like 0x1000, while 0x8000 gives -1.
    const unsigned image = (state & 0x7000) >> 12;
    return image == 0 ? -1 : int(image) - 1;
}

bool DrawnSelected(bool selectedState, bool focus, bool showSelectionAlways) {
    return selectedState && (focus || showSelectionAlways);
}

CellColours RowColours(bool selected, bool focus, unsigned state) {
    // Selection outranks grey text.
    if (selected)
        return focus ? CellColours{ListColour::Highlight, ListColour::HighlightText}
                     : CellColours{ListColour::ButtonFace, ListColour::WindowText};
    return {ListColour::Window, (state & kListGreyBit) ? ListColour::GreyText : ListColour::WindowText};
}

CellColours CellColoursOf(bool selected, bool focus, bool currentColumn, unsigned state) {
    if (selected && currentColumn)
        return RowColours(true, focus, state);
    return RowColours(false, focus, state);
}

HorizontalSpan CellHighlight(int labelLeft, const std::vector<int> &widths, int currentColumn) {
    HorizontalSpan span;
    span.left = labelLeft - (currentColumn > 0 ? 2 : 0);
    // With label edge 4, widths 50 and 30 and column 1, the span runs from 52 to 82.
    for (int c = 0; c < currentColumn && c < int(widths.size()); ++c)
        span.left += widths[std::size_t(c)];
    const int width = currentColumn >= 0 && currentColumn < int(widths.size()) ? widths[std::size_t(currentColumn)] : 0;
    span.right = span.left + width;
    return span;
}

} // namespace lcr
