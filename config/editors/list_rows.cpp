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
    for (int c = 0; c < kMaxColumns && record.GetColumnWidth(c) > 0; ++c)
        cells.push_back("  " + record.GetColumnText(c));
    return cells;
}

std::vector<ListRow> RowsOfList(CData_LstData &list)
{
    std::vector<ListRow> rows;
    for (CData *record = list.GetFirst(); record; record = list.GetNext())
        rows.push_back({RecordCells(*record), record->GetId()});
    if (rows.empty())
        rows.push_back({{"", "", ""}, 0});
    return rows;
}

} // namespace editors
