/*
 * Turns the records of a list into the cells, column heads and rows that a list page shows.
 * RowsOfList collects the records through RecordsOf before it reads any cell, and then passes the
 * rows through KeepOneRow. The cell loop and the column loop stop at the same condition, so the
 * cells of a record line up with its heads.
 */
#include "config/editors/list_rows.h"

#include "data/cdata.h"
#include "data/cdata_lstdata.h"

namespace editors {

namespace {
constexpr int kMaxColumns = 10;
}

std::vector<std::string> RecordCells(const CData &record)
{
    std::vector<std::string> cells;
    // The first column of width 0 ends the row, even if a wider one follows.
    for (int c = 0; c < kMaxColumns && record.GetColumnWidth(c) > 0; ++c)
        cells.push_back("  " + record.GetColumnText(c));
    return cells;
}

std::vector<ListColumn> RecordColumns(const CData &record)
{
    std::vector<ListColumn> columns;
    for (int c = 0; c < kMaxColumns && record.GetColumnWidth(c) > 0; ++c)
        columns.push_back({record.GetColumnTitle(c), record.GetColumnWidth(c)});
    return columns;
}

std::vector<ListRow> RowsOfList(CData_LstData &list)
{
    std::vector<ListRow> rows;
    for (CData *record : RecordsOf(list))
        rows.push_back({RecordCells(*record), record->GetId()});
    KeepOneRow(rows);
    return rows;
}

std::vector<CData *> RecordsOf(CData_LstData &list)
{
    std::vector<CData *> records;
    for (CData *record = list.GetFirst(); record; record = list.GetNext())
        records.push_back(record);
    return records;
}

void KeepOneRow(std::vector<ListRow> &rows)
{
    if (rows.empty())
        rows.push_back({{"", "", ""}, 0});
}

} // namespace editors
