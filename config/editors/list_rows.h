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

// One column of a list page: its title (PABX bytes) and width in widths of "M".
struct ListColumn {
    std::string title;
    int width = 0;
};

// The cells of one record: column c while the record's width of c is above 0, at most 10.
std::vector<std::string> RecordCells(const CData &record);
// The columns of a record, at most 10, while their width is above 0.
std::vector<ListColumn> RecordColumns(const CData &record);
// The common row rule: one row per record in list order; an empty list gives one empty row.
std::vector<ListRow> RowsOfList(CData_LstData &list);
// The records of a list in list order, so that look-ups in the same list (which move
// its one cursor) cannot disturb a walk.
std::vector<CData *> RecordsOf(CData_LstData &list);
// A page without rows still shows one empty row.
void KeepOneRow(std::vector<ListRow> &rows);

} // namespace editors
