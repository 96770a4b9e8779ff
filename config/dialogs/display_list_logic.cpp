#include "config/dialogs/display_list_logic.h"

#include "data/all/cdata_all.h"
#include "data/object_id.h"

namespace dialogs {

DisplayListLogic::DisplayListLogic(CData_All &data, std::uint32_t id) : m_data(data), m_id(id)
{
    GetObject();
}

bool DisplayListLogic::GetObject()
{
    m_list = ObjectId::IsList(m_id) ? dynamic_cast<CData_LstData *>(m_data.GetData(m_id)) : nullptr;
    return m_list != nullptr;
}

void DisplayListLogic::Load()
{
    if (!GetObject())
        return;
    columns = editors::ColumnsOfList(*m_list, m_id);
    count = std::to_string(m_list->GetCount());
    rows = editors::RowsOfList(*m_list);
}

} // namespace dialogs
