/*
 * Works out columns, rows, cell texts and toolbar places as plain values, touching no widget and
 * keeping no state between calls. Columns travel as a word with bit 8 + n for column n:
 * ShownColumnWord picks it, ShownColumns lists its columns and ColumnOfHeaderItem maps a position
 * back. The hidden count from CountRows is the number ExtraRowText puts in its text.
 */
#include "charges/frame/view_logic.h"

#include "charges/doc/geb_doc.h"
#include "charges/records/charge_strings.h"

namespace charges {

std::uint32_t ShownColumnWord(const CGebDoc &doc, bool showEuro) {
    if (!doc.IsEmpty())
        return doc.Displayed().Presence();
    // 0x341E00 has bits 9 to 12, 18, 20 and 21 set, so columns 1 to 4, 10, 12 and 13.
    return showEuro ? 0x7FFF00u : 0x341E00u;
}

std::vector<int> ShownColumns(std::uint32_t word, bool showEuro) {
    std::vector<int> columns;
    // Without euro, column 14 is dropped even when its bit 22 is set.
    const int count = showEuro ? kColumnCount : kColumnCount - 1;
    for (int n = 0; n < count; ++n)
        if (word & (1u << (8 + n)))
            columns.push_back(n);
    return columns;
}

int ColumnOfHeaderItem(std::uint32_t headerWord, int item) {
    if (item < 0)
        return -1;
    // The item counts down at set bits only: in 0x341E00 item 4 passes columns 1 to 4 and gives
    // 10, and item 7 gives -1.
    for (int n = 0; n < kColumnCount; ++n)
        if ((headerWord & (1u << (8 + n))) && item-- == 0)
            return n;
    return -1;
}

bool IsRightAligned(int column) { return column >= 12 && column <= 14; }

// The extra row takes one place of the limit: 250 records at limit 100 give 99 shown, 151 hidden
// and 100 rows.
RowCounts CountRows(std::size_t records, int displayLimit) {
    RowCounts counts;
    const std::size_t limit = displayLimit > 0 ? static_cast<std::size_t>(displayLimit) : 1;
    if (records > limit) {
        counts.hiddenRecords = static_cast<int>(records - limit + 1);
        counts.shownRows = static_cast<int>(limit - 1);
    } else {
        counts.shownRows = static_cast<int>(records);
    }
    counts.rowCount = counts.shownRows + (counts.hiddenRecords > 0 ? 1 : 0);
    // An empty list still has one row, for the extra text.
    if (counts.shownRows == 0)
        counts.rowCount = 1;
    return counts;
}

std::string ExtraRowText(bool allFiltered, int hiddenRecords) {
    if (allFiltered)
        return ChargeTexts().text(44423);
    if (hiddenRecords > 0) {
        std::string text = ChargeTexts().text(44420);
        if (const std::size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(hiddenRecords));
        return text;
    }
    return ChargeTexts().text(44422);
}

std::string CutToWidth(std::string text, int room, const std::function<int(const std::string &)> &width) {
    if (text.empty() || width(text) <= room)
        return text;
    // Characters in front of the dots, while at least one is left.
    std::string stem = text.substr(0, text.size() - 1);
    while (!stem.empty()) {
        const std::string candidate = stem + "...";
        if (width(candidate) <= room)
            return candidate;
        stem.pop_back();
    }
    // Not even one character with dots: the dots go too, then the character.
    for (const std::string &candidate : {text.substr(0, 1) + "..", text.substr(0, 1) + ".", text.substr(0, 1)})
        if (width(candidate) <= room)
            return candidate;
    return {};
}

DockRows DockToolbars(const ToolbarWidths &w) {
    DockRows rows;
    const int general = w.generalShown ? w.general : 0;
    const int sort = w.sortShown ? w.sort : 0;
    // Client 800, general 500 and sort 400 do not fit, so sort starts a new row with 400 left, and
    // a summary of 300 goes beside it.
    rows.sortBesideGeneral = !w.generalShown || w.client - general - sort >= 0;
    const int leftAfterSort = rows.sortBesideGeneral ? w.client - general - sort : w.client - sort;
    rows.summaryBesideSort = leftAfterSort - (w.summaryShown ? w.summary : 0) >= 0;
    return rows;
}

BarVisibility BarsOf(int controlBars) {
    return {(controlBars & 1) != 0, (controlBars & 2) != 0, (controlBars & 4) != 0, (controlBars & 8) != 0};
}

int ControlBarsOf(const BarVisibility &bars) {
    return (bars.general ? 1 : 0) | (bars.sort ? 2 : 0) | (bars.summary ? 4 : 0) | (bars.status ? 8 : 0);
}

} // namespace charges
