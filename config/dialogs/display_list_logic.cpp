/*
 * Takes columns, count and rows from the logic of a list page; a missing list leaves the three
 * fields unchanged.
 */
#include "config/dialogs/display_list_logic.h"

#include "data/cdata_lstdata.h"

namespace dialogs {

DisplayListLogic::DisplayListLogic(CData_All &data, std::uint32_t id) : m_page(data, id) {}

bool DisplayListLogic::GetObject()
{
    return m_page.List() != nullptr;
}

void DisplayListLogic::Load()
{
    CData_LstData *list = m_page.List();
    if (!list)
        return;
    columns = m_page.Columns();
    count = std::to_string(list->GetCount());
    rows = m_page.Rows();
}

} // namespace dialogs
