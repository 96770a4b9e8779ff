/*
 * Resolves a list id to its list afresh on every call and turns that list into columns and rows.
 * Columns come from the first record, or from a temporary record when the list is empty. An id
 * that names no list gives no columns but still one row.
 */
#include "config/lists/list_page_logic.h"

#include <memory>

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/object_id.h"

namespace lists {

ListPageLogic::ListPageLogic(CData_All &data, std::uint32_t listId) : m_data(data), m_listId(listId) {}

CData_LstData *ListPageLogic::List()
{
    if (!ObjectId::IsList(m_listId))
        return nullptr;
    return dynamic_cast<CData_LstData *>(m_data.GetData(m_listId));
}

CData *ListPageLogic::Find(std::uint32_t id) { return m_data.GetData(id & ~ObjectId::kListBit); }

std::vector<editors::ListColumn> ListPageLogic::ColumnsOfNew(std::uint32_t id)
{
    // Clearing the list bit turns a list id into the id of a record type. The record lives only
    // for this call, and a null result gives no columns.
    std::unique_ptr<CData> fresh = CData_All::NewData(id & ~ObjectId::kListBit);
    return fresh ? editors::RecordColumns(*fresh) : std::vector<editors::ListColumn>{};
}

std::vector<editors::ListColumn> ListPageLogic::Columns()
{
    CData_LstData *list = List();
    if (!list)
        return {};
    if (const CData *first = list->GetFirst())
        return editors::RecordColumns(*first);
    return ColumnsOfNew(m_listId);
}

std::vector<editors::ListRow> ListPageLogic::Rows()
{
    CData_LstData *list = List();
    if (!list) {
        std::vector<editors::ListRow> rows;
        editors::KeepOneRow(rows);
        return rows;
    }
    return editors::RowsOfList(*list);
}

int ListPageLogic::SpaceBelow() const
{
    return EditionContext::Current().props.m_fListCompact ? 20 : Reserve();
}

} // namespace lists
