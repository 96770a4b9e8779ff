#include "config/editors/list_rows.h"

#include <memory>

#include "data/all/cdata_all.h"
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

std::vector<ListColumn> ColumnsOfList(CData_LstData &list, std::uint32_t listId)
{
    std::unique_ptr<CData> fresh;
    const CData *source = list.GetFirst();
    if (!source) {
        fresh = CData_All::NewData(listId & 0x7F000000u);
        source = fresh.get();
    }
    std::vector<ListColumn> columns;
    for (int c = 0; source && c < kMaxColumns && source->GetColumnWidth(c) > 0; ++c)
        columns.push_back({source->GetColumnTitle(c), source->GetColumnWidth(c)});
    return columns;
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
