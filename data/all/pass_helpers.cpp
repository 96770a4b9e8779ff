/*
 * Rebuilds a list record by record and turns internal numbers into table indexes. A rebuild
 * empties the list into m_old, moves wanted records to m_new, and replaces the list on Commit;
 * without Commit the destructor returns what was not taken. m_oldIds matches m_old place by place,
 * so an id can still be looked up after its record has moved out.
 */
#include "data/all/pass_helpers.h"

#include <algorithm>

#include "data/trace.h"

namespace all {

ListRebuild::ListRebuild(std::unique_ptr<CData_LstData> &list, unsigned capacity)
    : m_list(list), m_new(std::make_unique<CData_LstData>(capacity))
{
    m_new->SetId(m_list->GetId());
    m_old = m_list->RemoveAll();
    m_oldIds.reserve(m_old.size());
    for (const auto &record : m_old)
        m_oldIds.push_back(record->GetId());
}

ListRebuild::~ListRebuild()
{
    if (m_committed)
        return;
    for (auto &record : m_old)
        if (record)
            m_list->Add(std::move(record));
}

std::size_t ListRebuild::PlaceOf(std::uint32_t id)
{
    // The last place is tried again, then the one behind it, before the binary search, which needs
    // ascending ids.
    for (std::size_t p = m_lastPlace; p < m_lastPlace + 2 && p < m_oldIds.size(); ++p)
        if (m_oldIds[p] == id)
            return m_lastPlace = p;
    const auto at = std::lower_bound(m_oldIds.begin(), m_oldIds.end(), id);
    if (at == m_oldIds.end() || *at != id)
        return m_old.size();
    return m_lastPlace = static_cast<std::size_t>(at - m_oldIds.begin());
}

CData *ListRebuild::Take(std::uint32_t id)
{
    // Moving the record over is the deep copy of the old list's record without the copy.
    const std::size_t place = PlaceOf(id);
    if (place == m_old.size() || !m_old[place])
        return nullptr;
    return Add(std::move(m_old[place]));
}

CData *ListRebuild::Old(std::uint32_t id)
{
    const std::size_t place = PlaceOf(id);
    return place == m_old.size() ? nullptr : m_old[place].get();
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
    m_old.clear();
    m_committed = true;
}

int NumberValue(std::string_view number)
{
    int value = 0;
    for (char c : number) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Checking after each digit prevents overflow: "12345" already stops at 1234.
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
