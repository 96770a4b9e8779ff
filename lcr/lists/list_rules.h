#pragma once
// The drawing and click rules of Tarifload's owner-drawn report lists, apart from
// any widget: state images, colours of a row or cell, the current cell's extent.

#include <vector>

namespace lcr {

// State image bits of a row (the list keeps the image number in bits 12..15).
inline constexpr unsigned kListStateMask = 0xF000;
inline constexpr unsigned kListGreyBit = 0x8000; // images 9..15: grey text

// A click on the state image: 1 becomes 2, 2 becomes 1, 9 becomes 2, 10 becomes 1.
unsigned ToggledStateImage(unsigned state);
// The image of the state image list drawn for a state, -1 for none (9 and 10 are
// drawn as 1 and 2).
int StateImageIndex(unsigned state);

enum class ListColour { Window, WindowText, Highlight, HighlightText, ButtonFace, GreyText };

struct CellColours {
    ListColour background;
    ListColour text;
};

// Whether a row is drawn as selected: its selection shows while the list has the
// focus or always shows it.
bool DrawnSelected(bool selectedState, bool focus, bool showSelectionAlways);

// A whole row's colours in a row list.
CellColours RowColours(bool selected, bool focus, unsigned state);
// A cell's colours in a cell list: only the current column of a selected row is
// highlighted.
CellColours CellColoursOf(bool selected, bool focus, bool currentColumn, unsigned state);

struct HorizontalSpan {
    int left = 0;
    int right = 0;
};
// The current column's cell of a cell list: from the label's left edge (2 pixels
// further left past column 0) over the earlier columns' widths, as wide as the column.
HorizontalSpan CellHighlight(int labelLeft, const std::vector<int> &widths, int currentColumn);

} // namespace lcr
