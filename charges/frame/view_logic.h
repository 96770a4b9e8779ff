#pragma once
// What the record view shows, without a screen: the shown columns, the header items,
// the rows a display limit allows, the cut of a cell text to its column, and where
// the toolbars dock.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace charges {

class CGebDoc;

inline constexpr int kColumnCount = 15;

// The column word of the view: the displayed list's presence once records were read,
// else all columns with the euro output or the standard seven.
std::uint32_t ShownColumnWord(const CGebDoc &doc, bool showEuro);

// Columns n with bit 8 + n set, in order (at most 15, at most 14 without euro).
std::vector<int> ShownColumns(std::uint32_t word, bool showEuro);
// The column of the n-th header item; -1 when there is none.
int ColumnOfHeaderItem(std::uint32_t headerWord, int item);

bool IsRightAligned(int column);

struct RowCounts {
    int shownRows = 0;      // records drawn as rows
    int hiddenRecords = 0;  // records beyond the display limit
    int rowCount = 1;       // rows of the list, the extra row included
};
RowCounts CountRows(std::size_t records, int displayLimit);

// The extra row's text (UTF-8) for a list that shows no more records.
std::string ExtraRowText(bool allFiltered, int hiddenRecords);

// A cell's text cut to fit `room` pixels as `width` measures it: the last character
// becomes "...", then characters go in front of the dots, then the dots themselves.
std::string CutToWidth(std::string text, int room, const std::function<int(const std::string &)> &width);

// The padding of a cell for a row height.
inline int CellPadding(int rowHeight) { return rowHeight * 2 / 5; }

// Toolbar rows: the general bar at the top, the sort bar beside it when the client
// width holds both (or the general bar is hidden), the summary bar beside the sort
// bar when what is left holds it. Widths of hidden bars are ignored.
struct ToolbarWidths {
    int client = 0;
    int general = 0, sort = 0, summary = 0;
    bool generalShown = true, sortShown = true, summaryShown = true;
};
struct DockRows {
    bool sortBesideGeneral = false;
    bool summaryBesideSort = false;
};
DockRows DockToolbars(const ToolbarWidths &widths);

// "ControlBars": bit 0 general toolbar, 1 sort toolbar, 2 summary toolbar, 3 status bar.
struct BarVisibility {
    bool general = true, sort = true, summary = true, status = true;
};
BarVisibility BarsOf(int controlBars);
int ControlBarsOf(const BarVisibility &bars);

} // namespace charges
