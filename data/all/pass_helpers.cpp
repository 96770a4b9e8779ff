#include "data/all/pass_helpers.h"

#include "data/trace.h"

namespace all {

ListRebuild::ListRebuild(std::unique_ptr<CData_LstData> &list, unsigned capacity)
    : m_list(list), m_new(std::make_unique<CData_LstData>(capacity))
{
    m_new->SetId(m_list->GetId());
}

CData *ListRebuild::Take(std::uint32_t id)
{
    // Moving the record over is the deep copy of the old list's record without the copy.
    std::unique_ptr<CData> old = m_list->Remove(id);
    if (!old)
        return nullptr;
    return Add(std::move(old));
}

CData *ListRebuild::Add(std::unique_ptr<CData> record)
{
    CData *added = m_new->Add(std::move(record));
    if (!added)
        Trace("Rebuild() List full!");
    return added;
}

void ListRebuild::Commit()
{
    m_list = std::move(m_new);
}

int NumberValue(std::string_view number)
{
    int value = 0;
    for (char c : number) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value >= kNumberValues)
            return -1;
    }
    return value;
}

void Trace(std::string_view text)
{
    data::Trace("CData_All", text);
}

} // namespace all
