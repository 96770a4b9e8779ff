#pragma once
// What a list page shows of its list: the columns, the rows with their texts and item
// data, the space kept free below the list and the info text there. The pages differ
// only in these; the widget shows whatever its logic gives.

#include <cstdint>
#include <vector>

#include "config/editors/list_rows.h"

class CData;
class CData_All;
class CData_LstData;

namespace lists {

class ListPageLogic {
public:
    ListPageLogic(CData_All &data, std::uint32_t listId);
    virtual ~ListPageLogic() = default;

    std::uint32_t ListId() const { return m_listId; }
    // The list, looked up again each time (a sort or a pass may replace it); null when
    // the id names none.
    CData_LstData *List();

    // At most 10 columns: those of the list's first record, or of a new record of the
    // list's type when it is empty.
    virtual std::vector<editors::ListColumn> Columns();
    // The rows in list order; at least one (an empty one when nothing is shown).
    virtual std::vector<editors::ListRow> Rows();
    // Pixels kept free below the list (less on compact lists).
    int SpaceBelow() const;
    // The string resource shown below the list; 0 for none.
    virtual int InfoTextId() const { return 0; }

protected:
    virtual int Reserve() const { return 35; }
    // The columns of a new record of the type of `id`.
    static std::vector<editors::ListColumn> ColumnsOfNew(std::uint32_t id);
    CData *Find(std::uint32_t id);

    CData_All &m_data;

private:
    std::uint32_t m_listId;
};

// The team lists (kinds 16 and 18) with the note on teams.
class AvaTeamListLogic : public ListPageLogic {
public:
    using ListPageLogic::ListPageLogic;
    int InfoTextId() const override { return 625; }

protected:
    int Reserve() const override { return 75; }
};

// The plain rule serves the phone book.
using DialNameListLogic = ListPageLogic;

} // namespace lists
