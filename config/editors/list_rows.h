#pragma once
// The rows a list page shows: per record its cell texts (two blanks before each) and its
// object id as item data. A page always has one row, an empty one when nothing is shown.

#include <cstdint>
#include <string>
#include <vector>

class CData;
class CData_LstData;

namespace editors {

struct ListRow {
    std::vector<std::string> cells;
    std::uint32_t id = 0;
};

// A column of a list: its title (PABX bytes) and width in characters.
struct ListColumn {
    std::string title;
    int width = 0;
};
// The columns of a list's records: those of its first record, or of a new empty record
// of the type of `listId` when the list is empty; column c while its width is above 0,
// at most 10.
std::vector<ListColumn> ColumnsOfList(CData_LstData &list, std::uint32_t listId);

// The cells of one record: column c while the record's width of c is above 0, at most 10.
std::vector<std::string> RecordCells(const CData &record);
// The common row rule: one row per record in list order; an empty list gives one empty row.
std::vector<ListRow> RowsOfList(CData_LstData &list);

} // namespace editors
